// PreprocessorCache: owns, for one call, what the native spans and tokens of that call point to.
#pragma once
#include <deque>
#include <string>
#include <string_view>

#include "tarv_syntax/metadata/span.hpp"

namespace tarv_parser::preprocessor::cache {

using tarv_syntax::metadata::Span;

class PreprocessorCache {
 public:
  PreprocessorCache() = default;
  PreprocessorCache(const PreprocessorCache&) = delete;
  PreprocessorCache& operator=(const PreprocessorCache&) = delete;

  // Keeps a span for the rest of the call; the reference never moves (deque
  // growth at the end keeps earlier elements in place).
  const Span& retain_span(Span span) { return spans_.emplace_back(span); }

  // Keeps a text (a file name, a file's contents, a token text) for the rest of the call.
  // std::string keeps a NUL after its last byte, which the lexer relies on.
  std::string_view retain_string(std::string text) {
    text.shrink_to_fit();
    return strings_.emplace_back(std::move(text));
  }

  std::size_t span_count() const noexcept { return spans_.size(); }
  std::size_t string_count() const noexcept { return strings_.size(); }

 private:
  std::deque<Span> spans_;
  std::deque<std::string> strings_;
};

}  // namespace tarv_parser::preprocessor::cache
