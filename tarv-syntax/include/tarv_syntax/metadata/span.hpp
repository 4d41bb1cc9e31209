// Span: where a token or node came from (file, byte range, expansion and include links),
// with the position order used to pick the furthest parse error and the merge that
// makes a syntax-tree part's span out of its pieces' spans.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace tarv_syntax::metadata {

enum class SpanOrder : std::uint8_t { Earlier, Later, Same };

// A small value that borrows everything it refers to: the file name and both
// linked spans belong to the caller's strings or the preprocessor cache, which
// outlive every span of a call. Copying copies the references, not the chains.
struct Span {
  std::string_view file;
  std::uint32_t start = 0;  // inclusive byte offset
  std::uint32_t end = 0;    // exclusive byte offset
  const Span* expanded_from = nullptr;
  const Span* included_from = nullptr;

  // Start offsets along the include chain, outermost first, ending with this span's start.
  std::vector<std::uint32_t> include_indeces() const;
  // This span's include list, then the include list of each span along the expansion chain.
  std::vector<std::vector<std::uint32_t>> indeces_to_compare() const;

  // Position order of `a` against `b`. Only start offsets take part. Positions
  // that agree on every entry they share while one has more entries (at one
  // level, or in the number of levels) are ordered shorter-first, which makes
  // this the lexicographic order of the compare lists: a total preorder whose
  // ties are exactly equal lists, so merging errors stays associative.
  static SpanOrder compare(const Span& a, const Span& b);
};

// Folds `next` into the accumulated span of a part: an accumulator without a
// file name is replaced whole; one in the same file widens to cover both
// ranges, keeping its file and links; a span of another file is ignored.
inline void merge_span(Span& acc, const Span& next) noexcept {
  if (acc.file.empty()) {
    acc = next;
  } else if (next.file == acc.file) {
    if (next.start < acc.start) acc.start = next.start;
    if (next.end > acc.end) acc.end = next.end;
  }
}

}  // namespace tarv_syntax::metadata
