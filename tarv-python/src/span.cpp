// Span and Bytes: the Python properties, and reading a span's text back from its file.
// Python.h comes first: it fixes the large-file and feature macros the system headers read.
#include "interface.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tarv_parser/preprocessor/error.hpp"

namespace tarv_python {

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
  // Non-blocking, so that opening a FIFO cannot wait for a writer while the interpreter
  // lock is held; what is not a regular file is refused before a byte is read, as `include
  // refuses it (a FIFO could block for ever, a device could give bytes without end).
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) {
    raise_errno(errno);
    return {};
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    raise_errno(errno);
    return {};
  }
  if (S_ISDIR(st.st_mode)) {
    raise_errno(EISDIR);
    return {};
  }
  if (!S_ISREG(st.st_mode)) {
    namespace pe = tarv_parser::preprocessor::error;
    raise_os(std::string(pe::io_error_phrase(pe::IoErrorKind::Unsupported)));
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
  while (buf.size() < want) {
    std::size_t have = buf.size();
    std::size_t ask = want - have < kChunk ? want - have : kChunk;
    buf.resize(have + ask);
    ssize_t got = ::read(fd.get(), buf.data() + have, ask);
    buf.resize(have + (got > 0 ? static_cast<std::size_t>(got) : 0));
    if (got < 0) {
      if (errno == EINTR) continue;
      raise_errno(errno);
      return {};
    }
    if (got == 0) {
      raise_os("failed to fill whole buffer");
      return {};
    }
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

binding::Ref Bytes_get_start(const ModuleState&, const BytesValue& self) {
  return binding::to_python(self.start);
}
void Bytes_set_start(BytesValue& self, std::uint32_t value) { self.start = value; }
binding::Ref Bytes_get_end(const ModuleState&, const BytesValue& self) {
  return binding::to_python(self.end);
}
void Bytes_set_end(BytesValue& self, std::uint32_t value) { self.end = value; }

binding::Ref Span_get_bytes(const ModuleState& st, const SpanValue& self) {
  return to_python(st, BytesValue{self.start, self.end});
}
void Span_set_bytes(SpanValue& self, BytesValue value) {
  self.start = value.start;
  self.end = value.end;
}
binding::Ref Span_get_file(const ModuleState&, const SpanValue& self) {
  std::string_view f = self.file.view();
  return binding::Ref::steal(PyUnicode_FromStringAndSize(f.data(), static_cast<Py_ssize_t>(f.size())));
}
void Span_set_file(SpanValue& self, std::string value) { self.file = SharedText(value); }
binding::Ref Span_get_text(const ModuleState&, const SpanValue& self) {
  return read_span_text(self);
}

}  // namespace tarv_python::iface
