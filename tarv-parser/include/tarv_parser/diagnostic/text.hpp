// Text measuring for terminal output: UTF-8 decoding and display widths.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tarv_parser::diagnostic {

// Decodes the character at `text[at]`. Gives its code point and byte length;
// an invalid or truncated sequence gives false and a length of 1, so that a
// caller steps over one bad byte at a time.
bool decode_utf8(std::string_view text, std::size_t at, char32_t& cp, std::uint32_t& len) noexcept;

bool valid_utf8(std::string_view text) noexcept;

// Columns a character takes in a terminal: 0 for combining marks, 2 for wide
// (East Asian and emoji) characters, 1 otherwise.
std::uint32_t char_width(char32_t cp) noexcept;

// Characters that must not reach a terminal as they are: controls (they move
// the cursor or start escape sequences) and bidirectional overrides (they
// reorder what is shown, so underlines would point at the wrong text).
bool is_hazard(char32_t cp) noexcept;

// Appends `text` fit for one terminal line: hazards and invalid bytes become
// U+FFFD, a tab becomes `tab_width` spaces. Newlines count as hazards here.
void append_printable(std::string& out, std::string_view text, std::uint32_t tab_width = 4);

inline constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace tarv_parser::diagnostic
