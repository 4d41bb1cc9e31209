// Python-side token values: a kind plus, for the text-carrying kinds, an owned text.
#pragma once
#include <cstdint>
#include <string>

#include "node.hpp"
#include "tarv_parser/lexer/tokens.hpp"
#include "tarv_parser/spanned_token.hpp"

namespace tarv_python {

struct TokenValue {
  std::uint32_t kind = 0;
  TextRef text;  // used by the text-carrying kinds only

  static bool carries_text(std::uint32_t kind) noexcept {
    return kind >= tarv_parser::lexer::tokens::kFirstTextKind &&
           kind <= tarv_parser::lexer::tokens::kLastTextKind;
  }
  friend bool operator==(const TokenValue& a, const TokenValue& b) noexcept {
    return a.kind == b.kind && (!carries_text(a.kind) || a.text == b.text);
  }
};

struct SpannedTokenValue {
  TokenValue token;
  SpanValue span;
  friend bool operator==(const SpannedTokenValue& a, const SpannedTokenValue& b) {
    return a.token == b.token && a.span == b.span;
  }
};

// Native token to value (text copied), and value to native token (text borrowed from `v`).
TokenValue token_value(const tarv_parser::lexer::tokens::Token& native);
// The same with the text taken from `buffer`, which holds it at `text_offset`.
TokenValue token_value(const tarv_parser::lexer::tokens::Token& native, const SharedText& buffer,
                       std::uint32_t text_offset);
tarv_parser::lexer::tokens::Token native_token(const TokenValue& v) noexcept;

}  // namespace tarv_python
