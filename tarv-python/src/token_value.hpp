// Python-side token values: a kind plus, for the text-carrying kinds, its text; and spanned
// tokens, which share what they can with the other tokens of their call.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "span_value.hpp"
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

// What the spanned tokens of one call share: the buffer their texts lie in, and their span
// apart from its byte range (file name and both links). Never changed once made; a value that
// needs another is given a context of its own.
struct TokenContext {
  std::size_t refs = 1;  // plain count: values are only touched with the interpreter lock held
  SharedText texts;
  SpanValue where;  // start and end unused (0)
};

class ContextRef {
 public:
  ContextRef() noexcept = default;
  explicit ContextRef(TokenContext* adopted) noexcept : p_(adopted) {}
  ContextRef(const ContextRef& o) noexcept : p_(o.p_) {
    if (p_) ++p_->refs;
  }
  ContextRef(ContextRef&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  ContextRef& operator=(ContextRef o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~ContextRef() {
    if (p_ && --p_->refs == 0) delete p_;
  }
  static ContextRef make(SharedText texts, SpanValue where) {
    return ContextRef(new TokenContext{1, std::move(texts), std::move(where)});
  }
  const TokenContext* get() const noexcept { return p_; }

 private:
  TokenContext* p_ = nullptr;
};

// A token with its span, kept compact: a Python SpannedToken made by `lex` holds a reference to
// the call's one context, the kind, where its text lies in the context's buffer, and its byte
// range. token() and span() give the owned values that Python reads.
class SpannedTokenValue {
 public:
  SpannedTokenValue() noexcept = default;
  SpannedTokenValue(const TokenValue& token, const SpanValue& span);
  // A token of `context`, whose text (text-carrying kinds) lies in the context's buffer.
  SpannedTokenValue(ContextRef context, std::uint32_t kind, std::uint32_t text_offset,
                    std::uint32_t text_size, std::uint32_t start, std::uint32_t end) noexcept
      : context_(std::move(context)), kind_(kind), text_offset_(text_offset),
        text_size_(text_size), start_(start), end_(end) {}

  TokenValue token() const;
  SpanValue span() const;
  void set_token(const TokenValue& token);
  void set_span(const SpanValue& span);

  std::uint32_t kind() const noexcept { return kind_; }
  std::string_view text() const noexcept;  // empty for kinds without text
  // The native token and span, borrowing from this value and keeping linked spans in `cache`.
  tarv_parser::lexer::tokens::Token native_token() const noexcept;
  tarv_syntax::metadata::Span native_span(tarv_parser::preprocessor::cache::PreprocessorCache& cache) const;

  friend bool operator==(const SpannedTokenValue& a, const SpannedTokenValue& b);

 private:
  const SpanValue& where() const noexcept;
  ContextRef context_;
  std::uint32_t kind_ = 0;
  std::uint32_t text_offset_ = 0;
  std::uint32_t text_size_ = 0;
  std::uint32_t start_ = 0;
  std::uint32_t end_ = 0;
};

// Native token to value (text copied), and value to native token (text borrowed from `v`).
TokenValue token_value(const tarv_parser::lexer::tokens::Token& native);
// The same with the text taken from `buffer`, which holds it at `text_offset`.
TokenValue token_value(const tarv_parser::lexer::tokens::Token& native, const SharedText& buffer,
                       std::uint32_t text_offset);
tarv_parser::lexer::tokens::Token native_token(const TokenValue& v) noexcept;

// Native spanned tokens (a preprocessor's output) to values: their texts in one shared buffer,
// the tokens of one place (file name and links) sharing one context.
std::vector<SpannedTokenValue> spanned_token_values(
    const std::vector<tarv_parser::SpannedToken>& native, FileNames& names);

}  // namespace tarv_python
