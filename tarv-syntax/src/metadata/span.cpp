// Position order of spans across include and expansion chains.
#include "tarv_syntax/metadata/span.hpp"

#include <algorithm>

namespace tarv_syntax::metadata {

namespace {

// Include chains are a handful of links deep, so walking them twice beats
// allocating; levels are compared without building the lists.
std::uint32_t include_depth(const Span* s) noexcept {
  std::uint32_t n = 0;
  for (; s; s = s->included_from) ++n;
  return n;
}

// Entry i (outermost first) of the include list of `s`, whose list has `depth` entries.
std::uint32_t include_entry(const Span* s, std::uint32_t depth, std::uint32_t i) noexcept {
  for (std::uint32_t k = depth - 1; k > i; --k) s = s->included_from;
  return s->start;
}

}  // namespace

std::vector<std::uint32_t> Span::include_indeces() const {
  std::vector<std::uint32_t> out;
  for (const Span* s = this; s; s = s->included_from) out.push_back(s->start);
  std::reverse(out.begin(), out.end());
  return out;
}

std::vector<std::vector<std::uint32_t>> Span::indeces_to_compare() const {
  std::vector<std::vector<std::uint32_t>> out;
  for (const Span* s = this; s; s = s->expanded_from) out.push_back(s->include_indeces());
  return out;
}

SpanOrder Span::compare(const Span& a, const Span& b) {
  const Span* x = &a;
  const Span* y = &b;
  for (; x && y; x = x->expanded_from, y = y->expanded_from) {
    const std::uint32_t dx = include_depth(x), dy = include_depth(y);
    const std::uint32_t shared = std::min(dx, dy);
    for (std::uint32_t i = 0; i < shared; ++i) {
      const std::uint32_t ex = include_entry(x, dx, i), ey = include_entry(y, dy, i);
      if (ex != ey) return ex < ey ? SpanOrder::Earlier : SpanOrder::Later;
    }
    if (dx != dy) return dx < dy ? SpanOrder::Earlier : SpanOrder::Later;
  }
  if (x) return SpanOrder::Later;  // a has more levels
  if (y) return SpanOrder::Earlier;
  return SpanOrder::Same;
}

}  // namespace tarv_syntax::metadata
