// Packing preprocessed tokens into the parser's list, and reading them back.
#include "tarv_parser/parser/token_list.hpp"

#include <algorithm>
#include <functional>

namespace tarv_parser::parser {

namespace {

// Packs each token into a record of its kind, span offsets, an index into a shared origin table,
// and a form that says how to get its text back. Packer::add keeps one base address per origin, so
// text lying where its span says needs no pointer of its own; a token that fits no such form goes
// whole into a side list. token() reverses this by the form, rebuilding the pointer from base and
// offset or searching the side list.
std::uintptr_t address(const char* p) noexcept { return reinterpret_cast<std::uintptr_t>(p); }

constexpr std::uintptr_t kNoBase = ~std::uintptr_t{0};  // no text of the origin seen yet

}  // namespace

std::size_t detail::OriginKeyHash::operator()(const OriginKey& k) const noexcept {
  std::size_t h = std::hash<const void*>()(k.file) ^ (k.file_size * 0x9e3779b97f4a7c15ULL);
  h = h * 31 + std::hash<const void*>()(k.expanded_from);
  return h * 31 + std::hash<const void*>()(k.included_from);
}

TokenList::TokenList(std::span<const SpannedToken> tokens) {
  tokens_.reserve(tokens.size());
  Packer(*this).add(tokens);
}

void TokenList::Packer::add(std::span<const SpannedToken> tokens) {
  TokenList& l = list_;
  for (const SpannedToken& t : tokens) {
    const Span& s = t.span;
    const detail::OriginKey key{s.file.data(), s.file.size(), s.expanded_from, s.included_from};
    // A run of tokens from one origin skips the hash lookup; `any_` covers the first token, before
    // `last_` holds a real key.
    if (!any_ || !(key == last_)) {
      auto [it, added] = index_.try_emplace(key, static_cast<std::uint32_t>(l.origins_.size()));
      if (added) {
        l.origins_.push_back(Origin{s.file, s.expanded_from, s.included_from});
        l.text_bases_.push_back(kNoBase);
      }
      last_ = key;
      last_origin_ = it->second;
      any_ = true;
    }
    ParserToken p{};
    p.kind = t.token.kind;
    p.place = TokenPlace{s.start, s.end, last_origin_};
    // The form that gives back exactly this pointer and length; the first text of an origin
    // sets where its texts lie.
    std::uintptr_t& base = l.text_bases_[last_origin_];
    // May set the base, so each condition below calls it last, once the length has matched.
    const auto fits = [&](std::uintptr_t candidate) {
      if (candidate == kNoBase) return false;
      if (base == kNoBase) base = candidate;
      return base == candidate;
    };
    const bool ordered = s.end >= s.start;
    const std::uint32_t width = s.end - s.start;
    if (t.token.ptr == nullptr && t.token.len == 0) {
      p.form = TextForm::None;
    } else if (t.token.ptr != nullptr && ordered && t.token.len == width && fits(address(t.token.ptr) - s.start)) {
      // Offsets 10 to 15 with text at address 1010 give base 1000; token() adds the start back.
      p.form = TextForm::Located;
    } else if (t.token.ptr != nullptr && ordered && width >= 2 && t.token.len == width - 2 &&
               fits(address(t.token.ptr) - 1 - s.start)) {
      // The text leaves out one byte at each end of its span: offsets 20 to 27, length 5 and
      // address 1021 give base 1000 too.
      p.form = TextForm::Inset;
    } else {
      p.form = TextForm::Apart;
      // Indices are appended in rising order, which the binary search in token() relies on.
      l.apart_at_.push_back(static_cast<std::uint32_t>(l.tokens_.size()));
      l.apart_.push_back(t.token);
    }
    l.tokens_.push_back(p);
  }
}

Token TokenList::token(std::uint32_t i) const noexcept {
  const ParserToken& p = tokens_[i];
  // Can still be kNoBase for None and Apart tokens, whose cases do not use it.
  const std::uintptr_t base = text_bases_[p.place.origin];
  switch (p.form) {
    case TextForm::None:
      return Token::of(p.kind);
    case TextForm::Located:
      return Token{p.kind, p.place.end - p.place.start, reinterpret_cast<const char*>(base + p.place.start)};
    case TextForm::Inset:
      return Token{p.kind, p.place.end - p.place.start - 2, reinterpret_cast<const char*>(base + p.place.start + 1)};
    case TextForm::Apart:
      break;
  }
  const auto at = std::lower_bound(apart_at_.begin(), apart_at_.end(), i);
  return apart_[static_cast<std::size_t>(at - apart_at_.begin())];
}

std::vector<SpannedToken> TokenList::to_spanned() const {
  std::vector<SpannedToken> out;
  out.reserve(tokens_.size());
  for (std::uint32_t i = 0; i < tokens_.size(); ++i) out.push_back(full(i));
  return out;
}

std::size_t TokenList::bytes() const noexcept {
  return tokens_.capacity() * sizeof(ParserToken) + origins_.capacity() * sizeof(Origin) +
         text_bases_.capacity() * sizeof(std::uintptr_t) + apart_at_.capacity() * sizeof(std::uint32_t) +
         apart_.capacity() * sizeof(Token);
}

}  // namespace tarv_parser::parser
