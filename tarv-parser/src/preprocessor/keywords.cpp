// `begin_keywords / `end_keywords: runs the enclosed text under another keyword set.
#include "handlers.hpp"

namespace tarv_parser::preprocessor::keywords {

// The new set holds only for the nested run started here, which ends when the closing directive
// comes back as an EndKeywords result.
Result preprocess_keyword_standard(TokenIterator& it, Tokens& out, PreprocessorState& state,
                                   PreprocessorCache& cache, const Span& directive) {
  std::optional<SpannedToken> operand;
  if (Result r = preprocess_single(it, state, cache, operand)) return r;
  if (!operand) return PE::IncompleteDirective{directive};
  lexer::tokens::KeywordStandard selected;
  if (!is(*operand, TokenKind::StringLiteral) ||
      !lexer::tokens::keyword_standard_from_text(operand->token.text(), selected)) {
    return PE::InvalidVersionSpecifier{operand->token, operand->span};
  }
  const auto previous = state.keyword_standard;
  // The old set sits in a local, so nested pairs unwind in order, and it is restored before the
  // result is examined, so an error leaves the outer set in force too.
  state.keyword_standard = selected;
  Result r = preprocess_helper(it, out, state, cache);
  state.keyword_standard = previous;
  // An empty result means the input ran out before the closing directive.
  if (!r) return PE::NoEndKeywords{directive};
  if (r->kind() == E::PreprocessorErrorKind::EndKeywords) return std::nullopt;
  return r;
}

}  // namespace tarv_parser::preprocessor::keywords
