// Display text, keyword sets and the keyword-replacement rule of tokens.
#include "tarv_parser/lexer/tokens.hpp"

namespace tarv_parser::lexer::tokens {

void Token::display_to(std::string& out) const {
  if (!has_text()) {
    out += as_str();
    return;
  }
  auto i = number() - kFirstTextKind;
  out += kDisplayPrefix[i];
  out += text();
  out += kDisplaySuffix[i];
}

std::string Token::display() const {
  std::string s;
  display_to(s);
  return s;
}

bool Token::keyword_replace(KeywordStandard standard) const noexcept {
  auto n = number();
  auto s = static_cast<unsigned>(standard);
  // The highest edition number, per keyword block, under which the word is still not reserved.
  if (n < 103 || n > 248) return false;
  if (n <= 123) {
    bool config = (n >= 104 && n <= 107) || (n >= 111 && n <= 115) || n == 123;
    return config ? (s == 0 || s == 2) : s == 0;
  }
  if (n == 124) return s <= 2;
  if (n <= 221) return s <= 3;
  if (n <= 244) return s <= 4;
  return s <= 5;
}

bool keyword_standard_from_text(std::string_view text, KeywordStandard& out) noexcept {
  for (unsigned i = 0; i < std::size(kKeywordStandardTexts); ++i) {
    if (kKeywordStandardTexts[i] == text) {
      out = static_cast<KeywordStandard>(i);
      return true;
    }
  }
  return false;
}

}  // namespace tarv_parser::lexer::tokens
