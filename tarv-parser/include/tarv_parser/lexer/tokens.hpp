// Token: the kind number of a lexical unit plus, for the text-carrying kinds, a borrowed text.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "tarv_parser/lexer/token_kind.inc"

namespace tarv_parser::lexer::tokens {

// The nine keyword editions selectable with `begin_keywords, in number order.
enum class KeywordStandard : std::uint8_t {
  V1364_1995 = 0,
  V1364_2001 = 1,
  V1364_2001_noconfig = 2,
  V1364_2005 = 3,
  V1800_2005 = 4,
  V1800_2009 = 5,
  V1800_2012 = 6,
  V1800_2017 = 7,
  V1800_2023 = 8,
};

namespace detail {

// The editions (bit n for edition number n) under which kind number `n` is a
// keyword not yet reserved, which the preprocessor turns into an identifier.
// Per keyword block, the highest edition under which the word is still free.
constexpr std::uint16_t keyword_free_editions(std::uint32_t n) noexcept {
  if (n < 103 || n > 248) return 0;
  if (n <= 123) {
    const bool config = (n >= 104 && n <= 107) || (n >= 111 && n <= 115) || n == 123;
    return config ? 0b101 : 0b1;  // configuration words are free under 1364-2001-noconfig too
  }
  if (n == 124) return 0b111;
  if (n <= 221) return 0b1111;
  if (n <= 244) return 0b11111;
  return 0b111111;
}

// Looked up for every token the preprocessor passes on, so a table.
inline constexpr auto kKeywordFreeEditions = [] {
  struct Table { std::uint16_t m[kTokenKindCount] = {}; } t;
  for (std::uint32_t n = 0; n < kTokenKindCount; ++n) t.m[n] = keyword_free_editions(n);
  return t;
}();

}  // namespace detail

inline constexpr bool is_text_kind(TokenKind k) noexcept {
  auto n = static_cast<std::uint32_t>(k);
  return n >= kFirstTextKind && n <= kLastTextKind;
}

// The text is a view into whoever produced the token (the lexed source, a file
// text in the preprocessor cache, a Python-side string); that owner outlives it.
struct Token {
  TokenKind kind = TokenKind::Error;
  std::uint32_t len = 0;
  const char* ptr = nullptr;

  static constexpr Token of(TokenKind k) noexcept { return Token{k, 0, nullptr}; }
  static constexpr Token with_text(TokenKind k, std::string_view t) noexcept {
    return Token{k, static_cast<std::uint32_t>(t.size()), t.data()};
  }

  std::string_view text() const noexcept { return {ptr, len}; }
  bool has_text() const noexcept { return is_text_kind(kind); }
  std::uint32_t number() const noexcept { return static_cast<std::uint32_t>(kind); }

  // Canonical text of the kind; the token's own text plays no part.
  std::string_view as_str() const noexcept {
    auto n = number();
    return {kCanonicalBlob + kCanonicalStart[n], kCanonicalLen[n]};
  }
  std::string_view name() const noexcept { return kKindNames[number()]; }

  // Display text: the canonical text, or the kind's template around the text.
  std::string display() const;
  void display_to(std::string& out) const;

  // True when the keyword is not reserved under `standard` and must become an identifier.
  bool keyword_replace(KeywordStandard standard) const noexcept {
    return (detail::kKeywordFreeEditions.m[number()] >> static_cast<unsigned>(standard)) & 1u;
  }

  friend bool operator==(const Token& a, const Token& b) noexcept {
    if (a.kind != b.kind) return false;
    if (!is_text_kind(a.kind)) return true;
    return a.text() == b.text();
  }
};

inline constexpr std::string_view kKeywordStandardTexts[] = {
    "1364-1995", "1364-2001", "1364-2001-noconfig", "1364-2005", "1800-2005",
    "1800-2009", "1800-2012", "1800-2017", "1800-2023",
};

// The edition selected by a `begin_keywords version text, matched byte for byte.
bool keyword_standard_from_text(std::string_view text, KeywordStandard& out) noexcept;

}  // namespace tarv_parser::lexer::tokens
