// Loading the texts a report is drawn from.
#include "tarv_parser/report/sources.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <optional>
#include <unordered_set>
#include <vector>

#include "tarv_parser/diagnostic/text.hpp"
#include "tarv_parser/preprocessor/error.hpp"

namespace tarv_parser::report {

OsResult<std::string> read_source_file(std::string_view name) {
  const std::string path(name);
  // open would stop at the NUL and read a file other than the one named.
  if (path.find('\0') != std::string::npos) return OsError{EINVAL, "file name contained an unexpected NUL byte"};
  // Non-blocking, so that opening a FIFO without a writer returns at once.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return OsError::from_errno(errno);
  // Closes the descriptor on every return below. The returned error is built before the destructor
  // runs, so close cannot disturb the errno it was made from.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  // Asks about the open descriptor, not the path, so the checks apply to the very file that is
  // read.
  if (::fstat(fd, &st) != 0) return OsError::from_errno(errno);
  if (S_ISDIR(st.st_mode)) return OsError::from_errno(EISDIR);
  if (!S_ISREG(st.st_mode)) {
    // Code 0 because no system call failed; the same holds for the UTF-8 error below.
    return OsError{0, std::string(preprocessor::error::io_error_phrase(preprocessor::error::IoErrorKind::Unsupported))};
  }
  // Spans hold 32-bit offsets, so a larger text could not be pointed into.
  if (static_cast<std::uintmax_t>(st.st_size) >= std::numeric_limits<std::uint32_t>::max()) {
    return OsError::from_errno(EFBIG);
  }
  std::string text;
  // The size is only a hint for the allocation. The loop reads until read returns 0, so a file
  // that changes length meanwhile is still taken as found.
  text.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      // A signal interrupted the read before any data arrived, so it is simply tried again.
      if (errno == EINTR) continue;
      return OsError::from_errno(errno);
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    // Checked again per block, since the file may have grown after fstat.
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) return OsError::from_errno(EFBIG);
  }
  // Checked on the whole text, because a multi-byte character may be split between two blocks.
  if (!diagnostic::valid_utf8(text)) return OsError{0, "stream did not contain valid UTF-8"};
  return text;
}

OsResult<diagnostic::Sources> gather_sources(std::span<const IncludedSource> included,
                                             std::string_view report_file,
                                             std::span<const std::string_view> label_files) {
  // Holds views, not copies, so the names passed in must stay alive until the function returns.
  std::unordered_set<std::string_view> present;
  for (const IncludedSource& s : included) present.insert(s.name);
  std::vector<std::pair<std::string_view, std::string>> read;
  auto load = [&](std::string_view name) -> std::optional<OsError> {
    // A failed insert means the text was supplied in `included` or already read. Supplied text
    // therefore wins over the file on disk, and no name is read twice.
    if (!present.insert(name).second) return std::nullopt;
    auto text = read_source_file(name);
    if (auto* e = std::get_if<OsError>(&text)) return std::move(*e);
    read.emplace_back(name, std::move(std::get<std::string>(text)));
    return std::nullopt;
  };
  if (auto e = load(report_file)) return std::move(*e);
  // The first file that fails ends the gathering, and texts read so far are dropped.
  for (std::string_view f : label_files) {
    if (auto e = load(f)) return std::move(*e);
  }
  diagnostic::Sources sources;
  for (const IncludedSource& s : included) sources.insert(s.name, s.text);
  // These names cannot collide with the included ones, as load skipped every name already present.
  for (auto& [name, text] : read) sources.insert(std::string(name), std::move(text));
  return sources;
}

}  // namespace tarv_parser::report
