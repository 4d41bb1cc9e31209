// PackedSpan and Metadata: the compact span form kept in the syntax tree, and the
// span of one matched token (keyword, punctuation, or a leaf's token).
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>

#include "tarv_syntax/metadata/span.hpp"

namespace tarv_syntax::metadata {

inline constexpr std::uint32_t kNoAnchor = std::numeric_limits<std::uint32_t>::max();

// A span as the tree stores it: the byte range, plus the index of the token
// whose span supplies the file name and both links. Every non-empty span of a
// tree part starts life as a token's span, and merging keeps the first piece's
// file and links, so an anchor token always exists; kNoAnchor is the empty span.
struct PackedSpan {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::uint32_t anchor = kNoAnchor;

  friend bool operator==(const PackedSpan&, const PackedSpan&) = default;
};

// Where a parser token stands: its byte range, and its origin (the file name and both links,
// which the tokens of one file, or of one macro expansion, share).
struct TokenPlace {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::uint32_t origin = 0;
};

struct Origin {
  std::string_view file;
  const Span* expanded_from = nullptr;
  const Span* included_from = nullptr;
};

// Where the anchor tokens' spans live: the parser's token list, read through a stride so that
// this library need not know the token type, and its table of origins.
class SpanSource {
 public:
  SpanSource() = default;
  template <class T>
  static SpanSource of(const T* items, std::size_t count, TokenPlace T::*member, const Origin* origins) noexcept {
    SpanSource s;
    s.base_ = count ? reinterpret_cast<const std::byte*>(&(items->*member)) : nullptr;
    s.stride_ = sizeof(T);
    s.count_ = static_cast<std::uint32_t>(count);
    s.origins_ = origins;
    return s;
  }
  const TokenPlace& place(std::uint32_t i) const noexcept {
    return *reinterpret_cast<const TokenPlace*>(base_ + std::size_t{i} * stride_);
  }
  const Origin& origin(std::uint32_t i) const noexcept { return origins_[place(i).origin]; }
  Span at(std::uint32_t i) const noexcept {
    const TokenPlace& p = place(i);
    const Origin& o = origins_[p.origin];
    return Span{o.file, p.start, p.end, o.expanded_from, o.included_from};
  }
  std::uint32_t size() const noexcept { return count_; }

  std::string_view file_of(const PackedSpan& p) const noexcept {
    return p.anchor == kNoAnchor ? std::string_view{} : origin(p.anchor).file;
  }
  // The full span: file and links from the anchor, range from the packed span.
  Span unpack(const PackedSpan& p) const noexcept {
    if (p.anchor == kNoAnchor) return Span{{}, p.start, p.end, nullptr, nullptr};
    const Origin& o = origin(p.anchor);
    return Span{o.file, p.start, p.end, o.expanded_from, o.included_from};
  }
  // merge_span on the packed form (same rule, same result once unpacked). Inline: a group runs
  // it for each of its parts.
  [[gnu::always_inline]] void merge(PackedSpan& acc, const PackedSpan& next) const noexcept {
    if (acc.anchor == kNoAnchor) {
      acc = next;
      return;
    }
    const std::uint32_t acc_origin = place(acc.anchor).origin;
    if (origins_[acc_origin].file.empty()) {
      acc = next;
      return;
    }
    if (next.anchor == kNoAnchor) return;
    const std::uint32_t next_origin = place(next.anchor).origin;
    if (next_origin != acc_origin) [[unlikely]]
      return merge_other_origin(acc, next, next_origin, acc_origin);  // a tail call: no frame here
    if (next.start < acc.start) acc.start = next.start;
    if (next.end > acc.end) acc.end = next.end;
  }
  // merge() of spans of two origins: merged only where both are of one file.
  [[gnu::noinline]] void merge_other_origin(PackedSpan& acc, const PackedSpan& next, std::uint32_t next_origin,
                                            std::uint32_t acc_origin) const noexcept {
    if (origins_[next_origin].file != origins_[acc_origin].file) return;
    if (next.start < acc.start) acc.start = next.start;
    if (next.end > acc.end) acc.end = next.end;
  }

 private:
  const std::byte* base_ = nullptr;
  std::size_t stride_ = 0;
  std::uint32_t count_ = 0;
  const Origin* origins_ = nullptr;
};

// The trivia that preceded a token; the parser never collects any, so the list
// is always empty and Metadata drops it.
struct NonTriviaTokens {};

// The span of a matched token inside a node: it widens the node's span and is
// never a child.
struct Metadata {
  PackedSpan span;

  // `token_index` is the token's place in the parser's token list; it anchors
  // the file and links of `span`.
  static Metadata make(std::uint32_t token_index, const TokenPlace& place) noexcept {
    return Metadata{PackedSpan{place.start, place.end, token_index}};
  }
};

}  // namespace tarv_syntax::metadata
