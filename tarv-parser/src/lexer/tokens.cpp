// Display text and the keyword-edition texts of tokens.
#include "tarv_parser/lexer/tokens.hpp"

namespace tarv_parser::lexer::tokens {

// Appends to `out` without clearing it, so what the caller already gathered stays in front.
void Token::display_to(std::string& out) const {
  if (!has_text()) {
    out += as_str();
    return;
  }
  // Rebased so that the kind numbered kFirstTextKind reads entry 0 of both tables.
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

// Exact, case-sensitive match; `out` is left untouched when false is returned.
bool keyword_standard_from_text(std::string_view text, KeywordStandard& out) noexcept {
  for (unsigned i = 0; i < std::size(kKeywordStandardTexts); ++i) {
    if (kKeywordStandardTexts[i] == text) {
      // The table index becomes the enum value, so the texts must stay in KeywordStandard's order.
      out = static_cast<KeywordStandard>(i);
      return true;
    }
  }
  return false;
}

}  // namespace tarv_parser::lexer::tokens
