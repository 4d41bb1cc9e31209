// Scanners that finish the tokens whose lexer pattern covers only the opening
// delimiter: block comments and the four string forms.
#pragma once
#include <cstdint>
#include <string_view>

namespace tarv_parser::lexer::callbacks {

// Outcome of one scan. On success the text is [text_start, text_end) and the
// token ends at token_end, past the closing delimiter. On failure token_end is
// where the scan stopped and `message` says what was left unterminated.
struct ScanResult {
  bool ok;
  std::uint32_t text_end;
  std::uint32_t token_end;
  std::string_view message;
};

inline constexpr std::string_view kUnterminatedBlockComment = "Unterminated block comment";
inline constexpr std::string_view kUnterminatedString = "Unterminated string literal";
inline constexpr std::string_view kUnterminatedMultilineString = "Unterminated multiline string literal";
inline constexpr std::string_view kUnterminatedPreprocessorString =
    "Unterminated preprocessor string literal";
inline constexpr std::string_view kUnterminatedPreprocessorMultilineString =
    "Unterminated preprocessor multiline string literal";

// The text of a line comment: the match without its two slashes. Never fails.
inline std::string_view oneline_comment(std::string_view src, std::uint32_t start, std::uint32_t end) noexcept {
  return src.substr(start + 2, end - start - 2);
}

// Each scanner starts at `pos`, just past the opening delimiter, in `src`
// (followed in memory by a NUL byte).
ScanResult block_comment(std::string_view src, std::uint32_t pos) noexcept;
ScanResult string_literal(std::string_view src, std::uint32_t pos) noexcept;
ScanResult multiline_string_literal(std::string_view src, std::uint32_t pos) noexcept;
ScanResult preprocessor_string_literal(std::string_view src, std::uint32_t pos) noexcept;
ScanResult preprocessor_multiline_string_literal(std::string_view src, std::uint32_t pos) noexcept;

}  // namespace tarv_parser::lexer::callbacks
