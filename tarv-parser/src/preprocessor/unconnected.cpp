// `unconnected_drive and `nounconnected_drive: the pull of unconnected input ports.
#include "handlers.hpp"

namespace tarv_parser::preprocessor::unconnected {

Result preprocess_unconnected_drive(TokenIterator& it, PreprocessorState& state,
                                    const Span& directive) {
  SpannedToken t;
  // Read raw: a comment or a macro here is an operand like any other.
  if (!it.next(t)) return PE::IncompleteDirective{directive};
  if (is(t, TokenKind::Pull1)) {
    state.add_unconnected_drive(directive, 0);
  } else if (is(t, TokenKind::Pull0)) {
    state.add_unconnected_drive(directive, 1);
  } else {
    return E::verbose(&t.token, t.span,
                      tarv_parser::error::Expectation::of_label("a valid unconnected drive"));
  }
  return std::nullopt;
}

void preprocess_nounconnected_drive(PreprocessorState& state, const Span& directive) {
  state.add_unconnected_drive(directive, state::kDriveNone);
}

}  // namespace tarv_parser::preprocessor::unconnected
