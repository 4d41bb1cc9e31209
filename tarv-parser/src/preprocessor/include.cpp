// `include: finding a file under the include paths, reading it once, and preprocessing it in place.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "handlers.hpp"

namespace tarv_parser::preprocessor::include {

using tarv_parser::error::Expectation;
using E::IoErrorKind;

namespace {

constexpr std::string_view kIncludePathLabel = "an include path";

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(std::string_view s) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    // Skip ASCII eight bytes at a time where aligned runs allow.
    while (end - p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      if ((w & 0x8080808080808080ull) != 0) break;
      p += 8;
    }
    if (p >= end) break;
    unsigned c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int n;
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      n = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (end - p <= n) return false;
    if (p[1] < lo || p[1] > hi) return false;
    for (int i = 2; i <= n; ++i) {
      if (p[i] < 0x80 || p[i] > 0xBF) return false;
    }
    p += n + 1;
  }
  return true;
}

// Reads a regular file whole. Anything else (a directory, a FIFO, a device) is
// refused before a byte is read: reading /dev/zero or a FIFO would never end.
bool read_regular_file(const std::string& path, std::string& text, IoErrorKind& why) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    why = E::io_error_kind_from_errno(errno);
    return false;
  }
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = E::io_error_kind_from_errno(errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    why = IoErrorKind::IsADirectory;
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    why = IoErrorKind::Unsupported;
    return false;
  }
  // Offsets are 32-bit: a text of 4 GiB or more cannot be spanned.
  if (static_cast<std::uintmax_t>(st.st_size) >= std::numeric_limits<std::uint32_t>::max()) {
    why = IoErrorKind::FileTooLarge;
    return false;
  }
  text.clear();
  text.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      why = E::io_error_kind_from_errno(errno);
      return false;
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
      why = IoErrorKind::FileTooLarge;
      return false;
    }
  }
  if (!valid_utf8(text)) {
    why = IoErrorKind::InvalidData;
    return false;
  }
  return true;
}

// Finds and reads the file once per call; the path and text live in the cache.
Result retain_include_file(std::string_view name, const Span& name_span, PreprocessorState& state,
                           PreprocessorCache& cache, std::string_view& path,
                           std::string_view& text) {
  // No file name holds a NUL byte; the C library would stop reading the path there and
  // open another file.
  if (name.find('\0') != std::string_view::npos) {
    return PE::Include{std::string(name), name_span, IoErrorKind::NotFound};
  }
  auto found = state.get_file_path(name);
  if (!found) return PE::Include{std::string(name), name_span, IoErrorKind::NotFound};
  std::string joined = found->string();
  auto known = state.included_files.find(joined);
  if (known != state.included_files.end()) {
    path = known->first;
    text = known->second;
    return std::nullopt;
  }
  std::string contents;
  IoErrorKind why = IoErrorKind::Uncategorized;
  if (!read_regular_file(joined, contents, why)) {
    return PE::Include{std::string(name), name_span, why};
  }
  path = cache.retain_string(std::move(joined));
  text = cache.retain_string(std::move(contents));
  state.included_files.emplace(path, text);
  return std::nullopt;
}

}  // namespace

Result preprocess_include(TokenIterator& it, Tokens& out, PreprocessorState& state,
                          PreprocessorCache& cache, const Span& directive) {
  if (state.include_depth >= kMaxIncludeDepth) return PE::IncludeDepth{directive};
  std::optional<SpannedToken> tok;
  if (Result r = preprocess_single(it, state, cache, tok)) return r;
  if (!tok) return PE::IncompleteDirective{directive};

  std::string_view name;
  Span name_span;
  std::string built;  // the angle-bracket name when no source text holds the brackets
  if (is(*tok, TokenKind::StringLiteral)) {
    name = tok->token.text();
    name_span = tok->span;
  } else if (is(*tok, TokenKind::Lt)) {
    const SpannedToken lt = *tok;
    std::vector<SpannedToken> inner;
    for (;;) {
      if (Result r = preprocess_single(it, state, cache, tok)) return r;
      if (!tok || is(*tok, TokenKind::Newline)) {
        return E::verbose(&lt.token, lt.span, Expectation::of_label(kIncludePathLabel));
      }
      if (is(*tok, TokenKind::Gt)) break;
      inner.push_back(*tok);
    }
    const SpannedToken& gt = *tok;
    name_span = Span{lt.span.file, lt.span.start, gt.span.end, lt.span.expanded_from,
                     lt.span.included_from};
    std::optional<std::string_view> slice;
    if (gt.span.file == lt.span.file && lt.span.end <= gt.span.start) {
      slice = state.get_slice(Span{lt.span.file, lt.span.end, gt.span.start, nullptr, nullptr});
    }
    if (slice) {
      name = *slice;
    } else {
      // The brackets came out of a macro or a token list: the name is their tokens' texts.
      for (const auto& t : inner) built += t.token.has_text() ? t.token.text() : t.token.as_str();
      name = built;
    }
  } else {
    return E::verbose(&tok->token, tok->span, Expectation::of_label(kIncludePathLabel));
  }

  std::string_view path;
  std::string_view text;
  if (Result r = retain_include_file(name, name_span, state, cache, path, text)) return r;

  TextTokenSource source(text, path, &directive);
  TokenIterator inner(source);
  inner.seed_last(SpannedToken{Token::of(TokenKind::DirInclude), directive});
  ++state.include_depth;
  Result r = preprocess_helper(inner, out, state, cache);
  --state.include_depth;
  return r;
}

}  // namespace tarv_parser::preprocessor::include
