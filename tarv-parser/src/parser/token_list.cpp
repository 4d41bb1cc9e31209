// Packing preprocessed tokens into the parser's list, and reading them back.
#include "tarv_parser/parser/token_list.hpp"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace tarv_parser::parser {

namespace {

// Tokens of one origin share the file name's characters and both link pointers.
struct OriginKey {
  const char* file;
  std::size_t file_size;
  const Span* expanded_from;
  const Span* included_from;
  friend bool operator==(const OriginKey&, const OriginKey&) = default;
};

struct OriginKeyHash {
  std::size_t operator()(const OriginKey& k) const noexcept {
    std::size_t h = std::hash<const void*>()(k.file) ^ (k.file_size * 0x9e3779b97f4a7c15ULL);
    h = h * 31 + std::hash<const void*>()(k.expanded_from);
    return h * 31 + std::hash<const void*>()(k.included_from);
  }
};

std::uintptr_t address(const char* p) noexcept { return reinterpret_cast<std::uintptr_t>(p); }

constexpr std::uintptr_t kNoBase = ~std::uintptr_t{0};  // no text of the origin seen yet

}  // namespace

TokenList::TokenList(std::span<const SpannedToken> tokens) {
  tokens_.reserve(tokens.size());
  std::unordered_map<OriginKey, std::uint32_t, OriginKeyHash> index;
  OriginKey last{};
  std::uint32_t last_origin = 0;
  bool any = false;
  for (const SpannedToken& t : tokens) {
    const Span& s = t.span;
    const OriginKey key{s.file.data(), s.file.size(), s.expanded_from, s.included_from};
    if (!any || !(key == last)) {
      auto [it, added] = index.try_emplace(key, static_cast<std::uint32_t>(origins_.size()));
      if (added) {
        origins_.push_back(Origin{s.file, s.expanded_from, s.included_from});
        text_bases_.push_back(kNoBase);
      }
      last = key;
      last_origin = it->second;
      any = true;
    }
    ParserToken p{};
    p.kind = t.token.kind;
    p.place = TokenPlace{s.start, s.end, last_origin};
    // The form that gives back exactly this pointer and length; the first text of an origin
    // sets where its texts lie.
    std::uintptr_t& base = text_bases_[last_origin];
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
      p.form = TextForm::Located;
    } else if (t.token.ptr != nullptr && ordered && width >= 2 && t.token.len == width - 2 &&
               fits(address(t.token.ptr) - 1 - s.start)) {
      p.form = TextForm::Inset;
    } else {
      p.form = TextForm::Apart;
      apart_at_.push_back(static_cast<std::uint32_t>(tokens_.size()));
      apart_.push_back(t.token);
    }
    tokens_.push_back(p);
  }
}

Token TokenList::token(std::uint32_t i) const noexcept {
  const ParserToken& p = tokens_[i];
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
