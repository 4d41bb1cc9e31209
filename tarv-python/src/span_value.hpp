// Python-side span and byte-range values: owned copies of native spans, link chains included.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tarv_parser/preprocessor/cache.hpp"
#include "tarv_syntax/metadata/span.hpp"

namespace tarv_python {

// An immutable string whose copies share one buffer. Every token of a `lex` call carries the
// same file name, so copying a span costs a count increment instead of a string copy. Counts
// are plain integers: values are only touched while the interpreter lock is held.
class SharedText {
 public:
  SharedText() noexcept = default;
  explicit SharedText(std::string_view s) : rep_(s.empty() ? nullptr : new Rep{1, std::string(s)}) {}
  // Takes the string over without copying it (a call's whole source text, say).
  static SharedText adopt(std::string&& s) {
    SharedText t;
    if (!s.empty()) t.rep_ = new Rep{1, std::move(s)};
    return t;
  }
  SharedText(const SharedText& o) noexcept : rep_(o.rep_) {
    if (rep_) ++rep_->refs;
  }
  SharedText(SharedText&& o) noexcept : rep_(o.rep_) { o.rep_ = nullptr; }
  SharedText& operator=(SharedText o) noexcept {
    std::swap(rep_, o.rep_);
    return *this;
  }
  ~SharedText() {
    if (rep_) release(rep_);
  }
  std::string_view view() const noexcept { return rep_ ? std::string_view(rep_->text) : std::string_view(); }
  friend bool operator==(const SharedText& a, const SharedText& b) noexcept {
    return a.rep_ == b.rep_ || a.view() == b.view();
  }

 private:
  struct Rep {
    std::size_t refs;
    std::string text;
  };
  static void release(Rep* rep) noexcept;  // out of line: drops one count, frees at zero
  Rep* rep_ = nullptr;
};

// A token's text: a slice of an immutable buffer that many values may share. The tokens of one
// `lex` call all point into that call's copy of the source, those of one preprocessing result
// into one buffer of their texts, so a token value needs no allocation of its own; a token made
// alone (Token.SimpleIdentifier("x")) has a buffer of its own. Holding one token keeps its
// buffer alive.
class TextRef {
 public:
  TextRef() noexcept = default;
  TextRef(SharedText buffer, std::uint32_t offset, std::uint32_t size) noexcept
      : buffer_(std::move(buffer)), offset_(offset), size_(size) {}
  static TextRef copy_of(std::string_view s) {
    return TextRef(SharedText(s), 0, static_cast<std::uint32_t>(s.size()));
  }
  static TextRef own(std::string&& s) {
    auto n = static_cast<std::uint32_t>(s.size());
    return TextRef(SharedText::adopt(std::move(s)), 0, n);
  }
  std::string_view view() const noexcept { return buffer_.view().substr(offset_, size_); }
  const SharedText& buffer() const noexcept { return buffer_; }
  std::uint32_t offset() const noexcept { return offset_; }
  std::uint32_t size() const noexcept { return size_; }
  friend bool operator==(const TextRef& a, const TextRef& b) noexcept { return a.view() == b.view(); }

 private:
  SharedText buffer_;
  std::uint32_t offset_ = 0;
  std::uint32_t size_ = 0;
};

struct BytesValue {
  std::uint32_t start = 0;  // inclusive
  std::uint32_t end = 0;    // exclusive
  friend bool operator==(const BytesValue&, const BytesValue&) = default;
};

// A span that owns its file name and both link chains. The links form a tree (each linked span
// has links of its own); copying, comparing and freeing it walk it without recursion, so a
// very deep chain cannot overflow the native stack.
struct SpanValue {
  SharedText file;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::unique_ptr<SpanValue> expanded_from;
  std::unique_ptr<SpanValue> included_from;

  SpanValue() = default;
  SpanValue(SharedText f, std::uint32_t s, std::uint32_t e) noexcept
      : file(std::move(f)), start(s), end(e) {}
  SpanValue(const SpanValue& o);
  SpanValue(SpanValue&& o) noexcept = default;
  SpanValue& operator=(const SpanValue& o);
  SpanValue& operator=(SpanValue&& o) noexcept;
  ~SpanValue() {
    if (has_links()) clear_links();
  }

  bool has_links() const noexcept { return expanded_from || included_from; }
  // Frees both chains now, iteratively.
  void clear_links() noexcept;
};

bool operator==(const SpanValue& a, const SpanValue& b);

// Native span to value: the file name and every linked span copied. `file` may be given when
// the caller already holds a shared copy of the outermost file name.
SpanValue span_value(const tarv_syntax::metadata::Span& native);
SpanValue span_value(const tarv_syntax::metadata::Span& native, const SharedText& file);

// Shared copies of the file names met while converting many native spans: the spans of one call
// point into a handful of file-name buffers, so each buffer is copied once.
class FileNames {
 public:
  const SharedText& get(std::string_view name);

 private:
  struct Entry {
    const char* data;
    std::size_t size;
    SharedText text;
  };
  std::vector<Entry> entries_;  // most recently used first; few files per call
};

// Native span to value with shared file-name copies, for converting a whole token list.
SpanValue span_value(const tarv_syntax::metadata::Span& native, FileNames& names);

// Value to native span: the file name borrowed from `v`, every linked span kept by `cache`,
// deepest first.
tarv_syntax::metadata::Span native_span(const SpanValue& v,
                                        tarv_parser::preprocessor::cache::PreprocessorCache& cache);

}  // namespace tarv_python
