// `default_nettype: the net type of implicit nets, or none.
#include <array>

#include "handlers.hpp"

namespace tarv_parser::preprocessor::implicit_nettype {

using tarv_parser::error::Expectation;

namespace {
// Net-type keywords by net type code; code 10 is the identifier none.
constexpr std::array<TokenKind, 10> kNetTypes = {
    TokenKind::Wire,  TokenKind::Tri,    TokenKind::Tri0,  TokenKind::Tri1,   TokenKind::Wand,
    TokenKind::Triand, TokenKind::Wor,   TokenKind::Trior, TokenKind::Trireg, TokenKind::Uwire,
};
}  // namespace

Result preprocess_default_nettype(TokenIterator& it, PreprocessorState& state,
                                  PreprocessorCache& cache, const Span& directive) {
  std::optional<SpannedToken> t;
  if (Result r = preprocess_single(it, state, cache, t)) return r;
  if (!t) return PE::IncompleteDirective{directive};
  // Matched by kind, so a net-type keyword counts whatever the keyword set.
  for (std::uint8_t code = 0; code < kNetTypes.size(); ++code) {
    if (is(*t, kNetTypes[code])) {
      state.add_default_nettype(directive, code);
      return std::nullopt;
    }
  }
  if (is(*t, TokenKind::SimpleIdentifier) && t->token.text() == "none") {
    state.add_default_nettype(directive, state::kNetTypeNone);
    return std::nullopt;
  }
  PreprocessorError::VerboseError v;
  v.err.found = t->token;
  v.err.span = t->span;
  for (TokenKind k : kNetTypes) v.err.push(Expectation::of_token(Token::of(k)));
  v.err.push(Expectation::of_label("'none'"));
  return v;
}

}  // namespace tarv_parser::preprocessor::implicit_nettype
