// UTF-8 decoding and terminal display widths.
#include "tarv_parser/diagnostic/text.hpp"

#include <algorithm>
#include <iterator>

namespace tarv_parser::diagnostic {

namespace {

// Both ends are inclusive. The tables must stay sorted and free of overlaps, because in() searches
// them by halving.
struct Range {
  char32_t lo, hi;
};

// Finds the first range starting after cp; only the one before it can hold cp. In kBidiControls,
// 0x2010 stops at 0x202A and steps back to 0x200E-0x200F, whose end is too low.
bool in(const Range* begin, const Range* end, char32_t cp) noexcept {
  const Range* r = std::upper_bound(begin, end, cp, [](char32_t c, const Range& x) { return c < x.lo; });
  return r != begin && cp <= (r - 1)->hi;
}

// Combining marks and zero-width characters that draw over their neighbour.
constexpr Range kZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0900, 0x0902},
    {0x093A, 0x093A}, {0x093C, 0x093C}, {0x0941, 0x0948}, {0x094D, 0x094D}, {0x0E31, 0x0E31},
    {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200D},
    {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF},
    {0xE0100, 0xE01EF},
};

// East Asian wide and full-width characters, and the emoji shown two columns wide.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4},
    {0x17000, 0x18AFF}, {0x1B000, 0x1B16F}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F251}, {0x1F300, 0x1F64F},
    {0x1F680, 0x1F6FF}, {0x1F900, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD},
};

// These change the direction in which neighbouring text is displayed, so is_hazard() reports them.
constexpr Range kBidiControls[] = {
    {0x061C, 0x061C}, {0x200E, 0x200F}, {0x202A, 0x202E}, {0x2066, 0x2069},
};

constexpr std::string_view kSpaces = "                ";

}  // namespace

// Decodes the character at `at`, which must lie inside the text. On failure cp is U+FFFD and len
// is 1, so a caller adding len moves on and tries again at the next byte.
bool decode_utf8(std::string_view text, std::size_t at, char32_t& cp, std::uint32_t& len) noexcept {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char c = byte(at);
  len = 1;
  if (c < 0x80) {
    cp = c;
    return true;
  }
  std::uint32_t n;
  // Bounds for the second byte only. Raising lo for E0 and F0 refuses overlong forms, and lowering
  // hi for F4 refuses values above U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 1;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 2;
    cp = c & 0x0F;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 3;
    cp = c & 0x07;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    cp = 0xFFFD;
    return false;
  }
  // The sequence needs n + 1 bytes: with 2 left, a three-byte character is cut short.
  if (text.size() - at <= n) {
    cp = 0xFFFD;
    return false;
  }
  for (std::uint32_t i = 1; i <= n; ++i) {
    const unsigned char d = byte(at + i);
    const unsigned char min = i == 1 ? lo : 0x80, max = i == 1 ? hi : 0xBF;
    if (d < min || d > max) {
      cp = 0xFFFD;
      return false;
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (d & 0x3F);
  }
  len = n + 1;
  return true;
}

bool valid_utf8(std::string_view text) noexcept {
  char32_t cp;
  std::uint32_t len;
  for (std::size_t i = 0; i < text.size(); i += len) {
    // Skips the decoder for ASCII, which is valid as it stands.
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      len = 1;
      continue;
    }
    if (!decode_utf8(text, i, cp, len)) return false;
  }
  return true;
}

std::uint32_t char_width(char32_t cp) noexcept {
  // A shortcut for common text; neither table starts below 0x300, so a new lower range would need
  // this bound moved. Control characters also get 1 here, so callers that draw text replace them
  // first.
  if (cp < 0x300) return 1;
  if (in(std::begin(kZeroWidth), std::end(kZeroWidth), cp)) return 0;
  if (in(std::begin(kWide), std::end(kWide), cp)) return 2;
  return 1;
}

// True for characters that could move the cursor, start an escape sequence or reorder the line.
// Tab and newline are among them, so callers giving those a meaning of their own must test for
// them first.
bool is_hazard(char32_t cp) noexcept {
  if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return true;
  if (cp == 0x2028 || cp == 0x2029) return true;  // line and paragraph separators
  return in(std::begin(kBidiControls), std::end(kBidiControls), cp);
}

// Appends text fit for one terminal row: hazards, newlines included, and undecodable bytes become
// kReplacement. A tab becomes a fixed number of spaces, as the column where the text will land is
// not known here; LineLayout aligns tabs to stops instead.
void append_printable(std::string& out, std::string_view text, std::uint32_t tab_width) {
  tab_width = std::clamp<std::uint32_t>(tab_width, 1, kSpaces.size());
  char32_t cp;
  std::uint32_t len;
  for (std::size_t i = 0; i < text.size(); i += len) {
    const bool ok = decode_utf8(text, i, cp, len);
    if (ok && cp == '\t') {
      out.append(kSpaces.substr(0, tab_width));
    } else if (!ok || is_hazard(cp)) {
      out.append(kReplacement);
    } else {
      out.append(text.substr(i, len));
    }
  }
}

}  // namespace tarv_parser::diagnostic
