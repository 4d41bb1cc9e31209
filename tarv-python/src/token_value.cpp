// Token values: conversions to and from native tokens. Free of Python, like the span values, so
// that native tests and benchmarks can link them.
#include "token_value.hpp"

#include <limits>
#include <unordered_map>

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

namespace {

const SpanValue kNowhere{};

// A span without its byte range: what a context keeps.
SpanValue place_of(const SpanValue& span) {
  SpanValue w = span;
  w.start = w.end = 0;
  return w;
}

}  // namespace

SpannedTokenValue::SpannedTokenValue(const TokenValue& token, const SpanValue& span)
    : context_(ContextRef::make(token.text.buffer(), place_of(span))),
      kind_(token.kind),
      text_offset_(token.text.offset()),
      text_size_(token.text.size()),
      start_(span.start),
      end_(span.end) {}

const SpanValue& SpannedTokenValue::where() const noexcept {
  return context_.get() ? context_.get()->where : kNowhere;
}

std::string_view SpannedTokenValue::text() const noexcept {
  if (!TokenValue::carries_text(kind_) || !context_.get()) return {};
  return context_.get()->texts.view().substr(text_offset_, text_size_);
}

TokenValue SpannedTokenValue::token() const {
  if (!TokenValue::carries_text(kind_) || !context_.get()) return TokenValue{kind_, {}};
  return TokenValue{kind_, TextRef(context_.get()->texts, text_offset_, text_size_)};
}

SpanValue SpannedTokenValue::span() const {
  SpanValue s = where();  // file and both chains copied
  s.start = start_;
  s.end = end_;
  return s;
}

void SpannedTokenValue::set_token(const TokenValue& token) {
  context_ = ContextRef::make(token.text.buffer(), where());
  kind_ = token.kind;
  text_offset_ = token.text.offset();
  text_size_ = token.text.size();
}

void SpannedTokenValue::set_span(const SpanValue& span) {
  SharedText texts = context_.get() ? context_.get()->texts : SharedText();
  context_ = ContextRef::make(std::move(texts), place_of(span));
  start_ = span.start;
  end_ = span.end;
}

Token SpannedTokenValue::native_token() const noexcept {
  auto kind = static_cast<TokenKind>(kind_);
  return TokenValue::carries_text(kind_) ? Token::with_text(kind, text()) : Token::of(kind);
}

tarv_syntax::metadata::Span SpannedTokenValue::native_span(
    tarv_parser::preprocessor::cache::PreprocessorCache& cache) const {
  tarv_syntax::metadata::Span s = tarv_python::native_span(where(), cache);
  s.start = start_;
  s.end = end_;
  return s;
}

bool operator==(const SpannedTokenValue& a, const SpannedTokenValue& b) {
  if (a.kind_ != b.kind_ || a.start_ != b.start_ || a.end_ != b.end_) return false;
  if (TokenValue::carries_text(a.kind_) && a.text() != b.text()) return false;
  // Tokens of one call share their context, which then needs no comparing.
  return a.context_.get() == b.context_.get() || a.where() == b.where();
}

namespace {

// Where an output token outside any expansion stands, apart from its byte range: its file name
// and include link.
struct Place {
  const char* file;
  std::size_t size;
  const tarv_syntax::metadata::Span* included_from;
  friend bool operator==(const Place&, const Place&) = default;
};
struct PlaceHash {
  std::size_t operator()(const Place& p) const noexcept {
    std::size_t h = std::hash<const void*>()(p.file) ^ (p.size * 0x9E3779B97F4A7C15ull);
    return h ^ (std::hash<const void*>()(p.included_from) + 0x9E3779B9u + (h << 6) + (h >> 2));
  }
};

}  // namespace

std::vector<SpannedTokenValue> spanned_token_values(const std::vector<tarv_parser::SpannedToken>& out,
                                                    FileNames& names) {
  // The texts of all the tokens go into one buffer that their values share, rather than one
  // allocation each.
  std::size_t total = 0;
  for (const tarv_parser::SpannedToken& t : out) {
    if (t.token.has_text()) total += t.token.text().size();
  }
  const bool shared = total <= std::numeric_limits<std::uint32_t>::max();
  std::string texts;
  if (shared) {
    texts.reserve(total);
    for (const tarv_parser::SpannedToken& t : out) {
      if (t.token.has_text()) texts.append(t.token.text());
    }
  }
  const SharedText buffer = SharedText::adopt(std::move(texts));
  // Tokens of one place (file and include link: the main text, one inclusion of a file) share
  // one context; the links are the cache's, so their addresses tell places apart. A token of a
  // macro expansion has an expansion link of its own and so a context of its own.
  std::unordered_map<Place, ContextRef, PlaceHash> contexts;
  const ContextRef* last = nullptr;
  Place last_place{};
  ContextRef own;
  auto context_of = [&](const tarv_syntax::metadata::Span& s) -> const ContextRef& {
    const tarv_syntax::metadata::Span where{s.file, 0, 0, s.expanded_from, s.included_from};
    if (s.expanded_from != nullptr) {
      own = ContextRef::make(buffer, span_value(where, names));
      return own;
    }
    const Place place{s.file.data(), s.file.size(), s.included_from};
    if (last != nullptr && place == last_place) return *last;
    auto [it, made] = contexts.try_emplace(place);
    if (made) it->second = ContextRef::make(buffer, span_value(where, names));
    last = &it->second;
    last_place = place;
    return *last;
  };
  std::uint32_t offset = 0;
  std::vector<SpannedTokenValue> tokens;
  tokens.reserve(out.size());
  for (const tarv_parser::SpannedToken& t : out) {
    const auto size = static_cast<std::uint32_t>(t.token.has_text() ? t.token.text().size() : 0);
    if (shared) {
      tokens.emplace_back(context_of(t.span), t.token.number(), offset, size, t.span.start,
                          t.span.end);
    } else {
      tokens.emplace_back(token_value(t.token), span_value(t.span, names));
    }
    offset += size;
  }
  return tokens;
}

}  // namespace tarv_python
