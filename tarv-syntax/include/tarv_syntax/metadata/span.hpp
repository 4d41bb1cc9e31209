// Span: where a token or node came from (file, byte range, expansion and include links).
#pragma once
#include <cstdint>
#include <string_view>

namespace tarv_syntax::metadata {

// A small value that borrows everything it refers to: the file name and both
// linked spans belong to the caller's strings or the preprocessor cache, which
// outlive every span of a call. Copying copies the references, not the chains.
struct Span {
  std::string_view file;
  std::uint32_t start = 0;  // inclusive byte offset
  std::uint32_t end = 0;    // exclusive byte offset
  const Span* expanded_from = nullptr;
  const Span* included_from = nullptr;
};

}  // namespace tarv_syntax::metadata
