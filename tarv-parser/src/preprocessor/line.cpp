// `line: renumbers the following lines and renames their file for `__LINE__ and `__FILE__.
#include "handlers.hpp"

namespace tarv_parser::preprocessor::line {

using tarv_parser::error::Expectation;

// The three operands are read in turn, and the entry is stored only after all of them pass, so a
// rejected directive leaves no trace in the state. preprocess_single hands back a Newline like any
// other token, so an operand missing at the end of a line fails its kind test, while
// IncompleteDirective is kept for the end of the input.
Result preprocess_line(TokenIterator& it, PreprocessorState& state, PreprocessorCache& cache,
                       const Span& directive) {
  std::optional<SpannedToken> number;
  if (Result r = preprocess_single(it, state, cache, number)) return r;
  if (!number) return PE::IncompleteDirective{directive};
  if (!is(*number, TokenKind::UnsignedNumber)) {
    return E::verbose(&number->token, number->span, Expectation::of_label("a line number"));
  }
  std::optional<SpannedToken> file;
  if (Result r = preprocess_single(it, state, cache, file)) return r;
  if (!file) return PE::IncompleteDirective{directive};
  if (!is(*file, TokenKind::StringLiteral)) {
    return E::verbose(&file->token, file->span, Expectation::of_label("a file name"));
  }
  std::optional<SpannedToken> level;
  if (Result r = preprocess_single(it, state, cache, level)) return r;
  if (!level) return PE::IncompleteDirective{directive};
  std::string_view lv = level->token.text();
  // The length is tested before lv[0] is read, so an empty text is not indexed. 0, 1 and 2 pass; 3
  // and 02 do not. The level is only checked, not stored.
  if (!is(*level, TokenKind::UnsignedNumber) || lv.size() != 1 || lv[0] < '0' || lv[0] > '2') {
    return E::verbose(&level->token, level->span, Expectation::of_label("a line number"));
  }
  // A number with underscores or beyond 32 bits cannot number a line.
  if (!state.add_line_directive(file->token.text(), number->token.text(), directive)) {
    return E::verbose(&number->token, number->span, Expectation::of_label("a line number"));
  }
  return std::nullopt;
}

}  // namespace tarv_parser::preprocessor::line
