// Block-comment and string scanners. They run over the same source text as the
// lexer, from just past the opening delimiter, and never read past its end.
#include "callbacks.hpp"

#include <cstring>

#include "char_classes.hpp"

namespace tarv_parser::lexer::callbacks {

namespace {

// The four string forms differ only in their closing delimiter and in what a
// line break and a backslash before a line break mean.
struct StringForm {
  std::string_view close;
  bool line_break_is_content;   // the triple-quoted string spans lines as written
  bool has_line_continuation;   // a backslash before a line break is content
  std::string_view message;
};

constexpr StringForm kQuoted{"\"", false, true, kUnterminatedString};
constexpr StringForm kTripleQuoted{"\"\"\"", true, false, kUnterminatedMultilineString};
constexpr StringForm kPreprocessor{"`\"", false, true, kUnterminatedPreprocessorString};
constexpr StringForm kPreprocessorTriple{"`\"\"\"", false, true, kUnterminatedPreprocessorMultilineString};

// True for bytes that may begin a unit other than "one ordinary character":
// the closing delimiter's first byte, a backslash, or a line break's first byte.
struct StopSet {
  bool stop[256] = {};
  constexpr explicit StopSet(char first) {
    stop[static_cast<unsigned char>(first)] = true;
    stop[static_cast<unsigned char>('\\')] = true;
    stop[static_cast<unsigned char>('\n')] = true;
    stop[static_cast<unsigned char>('\r')] = true;
    stop[0xC2] = true;
    stop[0xE2] = true;
  }
};
constexpr StopSet kStopQuote('"');
constexpr StopSet kStopGrave('`');

ScanResult scan_string(std::string_view src, std::uint32_t pos, const StringForm& form) noexcept {
  const char* const base = src.data();
  const auto size = static_cast<std::uint32_t>(src.size());
  const StopSet& stops = form.close[0] == '"' ? kStopQuote : kStopGrave;
  std::uint32_t i = pos;
  for (;;) {
    // Ordinary characters in bulk; the NUL after the text is not a stop byte,
    // so the end of the text is checked after the loop.
    while (i < size && !stops.stop[static_cast<unsigned char>(base[i])]) ++i;
    if (i >= size) return {false, 0, size, form.message};
    const char* p = base + i;
    if (src.compare(i, form.close.size(), form.close) == 0) {
      return {true, i, i + static_cast<std::uint32_t>(form.close.size()), {}};
    }
    if (*p == '\\') {
      const auto next = static_cast<unsigned char>(p[1]);
      if (i + 1 < size && chars::is_escapable(next)) {
        i += 2;
        continue;
      }
      const std::uint32_t lb = i + 1 < size ? chars::line_break_len(p + 1) : 0;
      if (form.has_line_continuation && lb != 0) {
        i += 1 + lb;
        continue;
      }
      return {false, 0, i, form.message};
    }
    if (const std::uint32_t lb = chars::line_break_len(p); lb != 0) {
      if (!form.line_break_is_content) return {false, 0, i, form.message};
      i += lb;
      continue;
    }
    ++i;  // a grave accent or quote that closes nothing, or a non-ASCII byte
  }
}

}  // namespace

ScanResult block_comment(std::string_view src, std::uint32_t pos) noexcept {
  const char* const base = src.data();
  const auto size = static_cast<std::uint32_t>(src.size());
  std::uint32_t i = pos;
  while (i < size) {
    const void* star = std::memchr(base + i, '*', size - i);
    if (star == nullptr) break;
    i = static_cast<std::uint32_t>(static_cast<const char*>(star) - base);
    if (i + 1 < size && base[i + 1] == '/') return {true, i, i + 2, {}};
    ++i;
  }
  return {false, 0, size, kUnterminatedBlockComment};
}

ScanResult string_literal(std::string_view src, std::uint32_t pos) noexcept {
  return scan_string(src, pos, kQuoted);
}
ScanResult multiline_string_literal(std::string_view src, std::uint32_t pos) noexcept {
  return scan_string(src, pos, kTripleQuoted);
}
ScanResult preprocessor_string_literal(std::string_view src, std::uint32_t pos) noexcept {
  return scan_string(src, pos, kPreprocessor);
}
ScanResult preprocessor_multiline_string_literal(std::string_view src, std::uint32_t pos) noexcept {
  return scan_string(src, pos, kPreprocessorTriple);
}

}  // namespace tarv_parser::lexer::callbacks
