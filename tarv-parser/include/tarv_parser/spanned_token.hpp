// SpannedToken and SpannedString: a token or a name paired with where it was found.
#pragma once
#include <string_view>

#include "tarv_parser/lexer/tokens.hpp"
#include "tarv_syntax/metadata/span.hpp"

namespace tarv_parser {

using tarv_syntax::metadata::Span;
using lexer::tokens::Token;
using lexer::tokens::TokenKind;

struct SpannedToken {
  Token token;
  Span span;

  // Equality with a bare token looks at the token only, never the span.
  friend bool operator==(const SpannedToken& a, const Token& b) noexcept { return a.token == b; }
};

struct SpannedString {
  std::string_view text;
  Span span;
};

}  // namespace tarv_parser
