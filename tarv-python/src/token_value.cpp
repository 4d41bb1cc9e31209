// Token values: conversions to and from native tokens. Free of Python, like the span values, so
// that native tests and benchmarks can link them.
#include "token.hpp"

namespace tarv_python {

using tarv_parser::lexer::tokens::Token;
using tarv_parser::lexer::tokens::TokenKind;

TokenValue token_value(const Token& native) {
  TokenValue v{native.number(), {}};
  if (native.has_text()) v.text = TextRef::copy_of(native.text());
  return v;
}

TokenValue token_value(const Token& native, const SharedText& buffer, std::uint32_t text_offset) {
  TokenValue v{native.number(), {}};
  if (native.has_text()) {
    v.text = TextRef(buffer, text_offset, static_cast<std::uint32_t>(native.text().size()));
  }
  return v;
}

Token native_token(const TokenValue& v) noexcept {
  auto kind = static_cast<TokenKind>(v.kind);
  return TokenValue::carries_text(v.kind) ? Token::with_text(kind, v.text.view()) : Token::of(kind);
}

}  // namespace tarv_python
