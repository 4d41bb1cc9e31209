// Byte-level character tests shared by the lexer driver and its callbacks.
// Every reader relies on the NUL byte that follows the source text in memory:
// a multi-byte test stops at the first mismatch, so it never reads past that NUL.
#pragma once
#include <cstdint>

namespace tarv_parser::lexer::chars {

inline constexpr bool is_continuation(unsigned char b) noexcept { return (b & 0xC0) == 0x80; }

// Length of the line break at `p` (line feed, CR LF, CR, U+0085, U+2028, U+2029), or 0.
inline std::uint32_t line_break_len(const char* p) noexcept {
  const auto b0 = static_cast<unsigned char>(p[0]);
  switch (b0) {
    case '\n': return 1;
    case '\r': return p[1] == '\n' ? 2 : 1;
    case 0xC2: return static_cast<unsigned char>(p[1]) == 0x85 ? 2 : 0;
    case 0xE2:
      if (static_cast<unsigned char>(p[1]) != 0x80) return 0;
      return (static_cast<unsigned char>(p[2]) | 1) == 0xA9 ? 3 : 0;
    default: return 0;
  }
}

// Length of the Unicode White_Space character at `p`, or 0.
inline std::uint32_t white_space_len(const char* p) noexcept {
  const auto b0 = static_cast<unsigned char>(p[0]);
  if (b0 < 0x80) return (b0 == ' ' || (b0 >= '\t' && b0 <= '\r')) ? 1 : 0;
  const auto b1 = static_cast<unsigned char>(p[1]);
  switch (b0) {
    case 0xC2: return (b1 == 0x85 || b1 == 0xA0) ? 2 : 0;
    case 0xE1: return (b1 == 0x9A && static_cast<unsigned char>(p[2]) == 0x80) ? 3 : 0;
    case 0xE2: {
      // p[2] only after p[1] matched: a matched p[1] is not the final NUL.
      if (b1 == 0x81) return static_cast<unsigned char>(p[2]) == 0x9F ? 3 : 0;
      if (b1 != 0x80) return 0;
      const auto b2 = static_cast<unsigned char>(p[2]);
      return (b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF ? 3 : 0;
    }
    case 0xE3: return (b1 == 0x80 && static_cast<unsigned char>(p[2]) == 0x80) ? 3 : 0;
    default: return 0;
  }
}

inline constexpr bool is_blank(unsigned char b) noexcept { return b == ' ' || b == '\t' || b == '\f'; }

// U+0020..U+007E: what may follow a backslash as an escape inside a string.
inline constexpr bool is_escapable(unsigned char b) noexcept { return b >= 0x20 && b <= 0x7E; }

}  // namespace tarv_parser::lexer::chars
