// Span and Bytes: span values with their link chains, conversions to and from native spans,
// the Python properties, and reading a span's text back from its file.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "interface.hpp"

namespace tarv_python {

using tarv_syntax::metadata::Span;

namespace {

// Deletes a tree of spans without recursion or allocation: a node with an `included_from`
// subtree is rotated so that the subtree moves up, until the front node has at most an
// `expanded_from` link, which is then followed like a list.
void delete_tree(SpanValue* node) noexcept {
  while (node != nullptr) {
    if (SpanValue* left = node->included_from.release()) {
      node->included_from.reset(left->expanded_from.release());
      left->expanded_from.reset(node);
      node = left;
    } else {
      SpanValue* next = node->expanded_from.release();
      delete node;
      node = next;
    }
  }
}

// Copies the links under `src` into `dst` (whose own fields are already set), iteratively.
template <class Src, class Make>
void copy_links(const Src* src, SpanValue* dst, Make make) {
  std::vector<std::pair<const Src*, SpanValue*>> work;
  work.emplace_back(src, dst);
  while (!work.empty()) {
    auto [s, d] = work.back();
    work.pop_back();
    if (s->expanded_from) {
      d->expanded_from = std::make_unique<SpanValue>(make(*s->expanded_from));
      work.emplace_back(&*s->expanded_from, d->expanded_from.get());
    }
    if (s->included_from) {
      d->included_from = std::make_unique<SpanValue>(make(*s->included_from));
      work.emplace_back(&*s->included_from, d->included_from.get());
    }
  }
}

SpanValue shallow(const SpanValue& s) { return SpanValue(s.file, s.start, s.end); }
SpanValue shallow_native(const Span& s) { return SpanValue(SharedText(s.file), s.start, s.end); }

}  // namespace

SpanValue::SpanValue(const SpanValue& o) : file(o.file), start(o.start), end(o.end) {
  if (o.has_links()) copy_links(&o, this, shallow);
}

SpanValue& SpanValue::operator=(const SpanValue& o) {
  if (this != &o) *this = SpanValue(o);
  return *this;
}

SpanValue& SpanValue::operator=(SpanValue&& o) noexcept {
  if (this != &o) {
    clear_links();
    file = std::move(o.file);
    start = o.start;
    end = o.end;
    expanded_from = std::move(o.expanded_from);
    included_from = std::move(o.included_from);
  }
  return *this;
}

SpanValue::~SpanValue() { clear_links(); }

void SpanValue::clear_links() noexcept {
  delete_tree(expanded_from.release());
  delete_tree(included_from.release());
}

bool operator==(const SpanValue& a, const SpanValue& b) {
  auto same_here = [](const SpanValue& x, const SpanValue& y) {
    return x.start == y.start && x.end == y.end && x.file == y.file &&
           !x.expanded_from == !y.expanded_from && !x.included_from == !y.included_from;
  };
  if (!same_here(a, b)) return false;
  if (!a.has_links()) return true;
  std::vector<std::pair<const SpanValue*, const SpanValue*>> work{{&a, &b}};
  while (!work.empty()) {
    auto [x, y] = work.back();
    work.pop_back();
    // Expanded-from chains are compared before included-from ones.
    if (x->included_from) {
      if (!same_here(*x->included_from, *y->included_from)) return false;
      work.emplace_back(x->included_from.get(), y->included_from.get());
    }
    if (x->expanded_from) {
      if (!same_here(*x->expanded_from, *y->expanded_from)) return false;
      work.emplace_back(x->expanded_from.get(), y->expanded_from.get());
    }
  }
  return true;
}

SpanValue span_value(const Span& native, const SharedText& file) {
  SpanValue v(file, native.start, native.end);
  if (native.expanded_from || native.included_from) copy_links(&native, &v, shallow_native);
  return v;
}

SpanValue span_value(const Span& native) { return span_value(native, SharedText(native.file)); }

Span native_span(const SpanValue& v, tarv_parser::preprocessor::cache::PreprocessorCache& cache) {
  struct Frame {
    const SpanValue* value;
    Span out;
    int stage;  // 0: expanded_from next, 1: included_from next, 2: done
  };
  auto frame = [](const SpanValue* s) {
    return Frame{s, Span{s->file.view(), s->start, s->end, nullptr, nullptr}, 0};
  };
  if (!v.has_links()) return frame(&v).out;
  std::vector<Frame> stack{frame(&v)};
  while (true) {
    Frame& f = stack.back();
    const SpanValue* child = nullptr;
    if (f.stage == 0) {
      f.stage = 1;
      child = f.value->expanded_from.get();
    } else if (f.stage == 1) {
      f.stage = 2;
      child = f.value->included_from.get();
    } else {
      Span done = f.out;
      stack.pop_back();
      if (stack.empty()) return done;
      Frame& parent = stack.back();
      const Span* kept = &cache.retain_span(done);
      (parent.stage == 1 ? parent.out.expanded_from : parent.out.included_from) = kept;
      continue;
    }
    if (child != nullptr) stack.push_back(frame(child));
  }
}

// ---------------------------------------------------------------- reading a span's text

namespace {

void raise_os(const std::string& msg) { PyErr_SetString(PyExc_OSError, msg.c_str()); }

void raise_errno(int err) {
  raise_os(std::string(std::strerror(err)) + " (os error " + std::to_string(err) + ")");
}

class Fd {
 public:
  explicit Fd(int fd) noexcept : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const noexcept { return fd_; }

 private:
  int fd_;
};

// The first invalid UTF-8 sequence: where it starts and its length, 0 when the text ends
// inside a character. The lengths are those of the maximal invalid prefix.
struct Utf8Error {
  std::size_t valid_up_to;
  std::size_t error_len;
};

bool validate_utf8(const unsigned char* s, std::size_t n, Utf8Error& err) {
  auto cont = [](unsigned char c) { return (c & 0xC0) == 0x80; };
  std::size_t i = 0;
  while (i < n) {
    unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t start = i;
    auto fail = [&](std::size_t len) {
      err = {start, len};
      return false;
    };
    int width = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (width == 0) return fail(1);
    if (i + 1 >= n) return fail(0);
    unsigned char c1 = s[i + 1];
    bool ok1 = width == 2   ? cont(c1)
               : c == 0xE0 ? c1 >= 0xA0 && c1 <= 0xBF
               : c == 0xED ? c1 >= 0x80 && c1 <= 0x9F
               : c == 0xF0 ? c1 >= 0x90 && c1 <= 0xBF
               : c == 0xF4 ? c1 >= 0x80 && c1 <= 0x8F
                           : cont(c1);
    if (!ok1) return fail(1);
    for (int k = 2; k < width; ++k) {
      if (i + k >= n) return fail(0);
      if (!cont(s[i + k])) return fail(static_cast<std::size_t>(k));
    }
    i += static_cast<std::size_t>(width);
  }
  return true;
}

}  // namespace

binding::Ref read_span_text(const SpanValue& span) {
  // An inverted range is refused before anything is opened or allocated.
  if (span.end < span.start) {
    raise_os("invalid byte range: end " + std::to_string(span.end) + " is before start " +
             std::to_string(span.start));
    return {};
  }
  std::string path(span.file.view());
  if (path.find('\0') != std::string::npos) {
    raise_os("file name contained an unexpected NUL byte");
    return {};
  }
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    raise_errno(errno);
    return {};
  }
  if (::lseek(fd.get(), static_cast<off_t>(span.start), SEEK_SET) < 0) {
    raise_errno(errno);
    return {};
  }
  // Read in chunks so that a huge range over a short file fails before it allocates much.
  constexpr std::size_t kChunk = 1 << 16;
  std::size_t want = span.end - span.start;
  std::string buf;
  buf.reserve(want < kChunk ? want : kChunk);
  char chunk[kChunk];
  while (buf.size() < want) {
    std::size_t ask = want - buf.size() < kChunk ? want - buf.size() : kChunk;
    ssize_t got = ::read(fd.get(), chunk, ask);
    if (got < 0) {
      if (errno == EINTR) continue;
      raise_errno(errno);
      return {};
    }
    if (got == 0) {
      raise_os("failed to fill whole buffer");
      return {};
    }
    buf.append(chunk, static_cast<std::size_t>(got));
  }
  Utf8Error err{};
  if (!validate_utf8(reinterpret_cast<const unsigned char*>(buf.data()), buf.size(), err)) {
    if (err.error_len != 0) {
      raise_os("invalid utf-8 sequence of " + std::to_string(err.error_len) + " bytes from index " +
               std::to_string(err.valid_up_to));
    } else {
      raise_os("incomplete utf-8 byte sequence from index " + std::to_string(err.valid_up_to));
    }
    return {};
  }
  return binding::to_python(buf);
}

}  // namespace tarv_python

// ---------------------------------------------------------------- properties

namespace tarv_python::iface {

binding::Ref Bytes_get_start(const BytesValue& self) { return binding::to_python(self.start); }
void Bytes_set_start(BytesValue& self, std::uint32_t value) { self.start = value; }
binding::Ref Bytes_get_end(const BytesValue& self) { return binding::to_python(self.end); }
void Bytes_set_end(BytesValue& self, std::uint32_t value) { self.end = value; }

binding::Ref Span_get_bytes(const SpanValue& self) {
  return to_python(BytesValue{self.start, self.end});
}
void Span_set_bytes(SpanValue& self, BytesValue value) {
  self.start = value.start;
  self.end = value.end;
}
binding::Ref Span_get_file(const SpanValue& self) {
  std::string_view f = self.file.view();
  return binding::Ref::steal(PyUnicode_FromStringAndSize(f.data(), static_cast<Py_ssize_t>(f.size())));
}
void Span_set_file(SpanValue& self, std::string value) { self.file = SharedText(value); }
binding::Ref Span_get_text(const SpanValue& self) { return read_span_text(self); }

}  // namespace tarv_python::iface
