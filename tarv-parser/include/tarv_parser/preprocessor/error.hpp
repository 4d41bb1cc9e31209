// PreprocessorError: what a directive or macro use got wrong, as a value recorded in the state.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "tarv_parser/error.hpp"
#include "tarv_parser/spanned_token.hpp"

namespace tarv_parser::preprocessor::error {

// Unit and precision of a `timescale: magnitude codes 0..2 stand for 1, 10, 100;
// unit codes 0..5 for fs, ps, ns, us, ms, s.
struct Timescale {
  std::uint8_t unit_magnitude = 0;
  std::uint8_t unit = 0;
  std::uint8_t precision_magnitude = 0;
  std::uint8_t precision_unit = 0;
  friend bool operator==(const Timescale&, const Timescale&) = default;
};

// Category of a failed `include read; the numbering follows the fixed list of
// phrases below, which the Python surface shows as `read_err`.
enum class IoErrorKind : std::uint8_t {
  NotFound, PermissionDenied, ConnectionRefused, ConnectionReset, HostUnreachable,
  NetworkUnreachable, ConnectionAborted, NotConnected, AddrInUse, AddrNotAvailable,
  NetworkDown, BrokenPipe, AlreadyExists, WouldBlock, NotADirectory, IsADirectory,
  DirectoryNotEmpty, ReadOnlyFilesystem, FilesystemLoop, StaleNetworkFileHandle,
  InvalidInput, InvalidData, TimedOut, WriteZero, StorageFull, NotSeekable,
  QuotaExceeded, FileTooLarge, ResourceBusy, ExecutableFileBusy, Deadlock,
  CrossesDevices, TooManyLinks, InvalidFilename, ArgumentListTooLong, Interrupted,
  Unsupported, UnexpectedEof, OutOfMemory, InProgress, Other, Uncategorized,
};

inline constexpr std::string_view kIoErrorPhrases[] = {
    "entity not found", "permission denied", "connection refused", "connection reset",
    "host unreachable", "network unreachable", "connection aborted", "not connected",
    "address in use", "address not available", "network down", "broken pipe",
    "entity already exists", "operation would block", "not a directory", "is a directory",
    "directory not empty", "read-only filesystem or storage medium",
    "filesystem loop or indirection limit (e.g. symlink loop)", "stale network file handle",
    "invalid input parameter", "invalid data", "timed out", "write zero", "no storage space",
    "seek on unseekable file", "quota exceeded", "file too large", "resource busy",
    "executable file busy", "deadlock", "cross-device link or rename", "too many links",
    "invalid filename", "argument list too long", "operation interrupted", "unsupported",
    "unexpected end of file", "out of memory", "in progress", "other error",
    "uncategorized error",
};
static_assert(std::size(kIoErrorPhrases) == static_cast<std::size_t>(IoErrorKind::Uncategorized) + 1);

inline std::string_view io_error_phrase(IoErrorKind k) noexcept {
  return kIoErrorPhrases[static_cast<std::size_t>(k)];
}

// The category of a C library error number met while opening or reading a file.
IoErrorKind io_error_kind_from_errno(int err) noexcept;

// The kinds, their names and warning flags, from tables/preprocessor_errors.tsv.
#include "tarv_parser/preprocessor/error_kinds.inc"

// Labels of the errors that end preprocessing when input nests beyond what the
// engine follows (self-expanding macros, hostile nesting of directives and arguments).
inline constexpr std::string_view kMacroDepthLabel = "a macro expansion nested less than 1024 deep";
inline constexpr std::string_view kNestingDepthLabel =
    "directives and macro arguments nested less than 512 deep";
inline constexpr std::string_view kExpansionBudgetLabel =
    "less macro expansion: the call's budget of expanded tokens and links is spent";
inline constexpr std::string_view kExpressionDepthLabel =
    "a preprocessor macro expression nested less than 256 deep";

// One tagged union; the alternative's index is the kind number. Texts are owned copies.
struct PreprocessorError {
  // One struct per kind with its fields, and the union `Value` of them all, whose alternative
  // index is the kind number; from tables/preprocessor_errors.tsv.
#include "tarv_parser/preprocessor/error_structs.inc"

  Value value;

  template <typename T>
  PreprocessorError(T v) : value(std::move(v)) {}  // NOLINT: implicit by design

  PreprocessorErrorKind kind() const noexcept {
    return static_cast<PreprocessorErrorKind>(value.index());
  }
  std::string_view name() const noexcept { return kPreprocessorErrorNames[value.index()]; }
  bool is_warning() const noexcept { return kPreprocessorErrorIsWarning[value.index()]; }
  template <typename T> const T* get_if() const noexcept { return std::get_if<T>(&value); }

  // True for the errors that end preprocessing because input nests too deep.
  bool is_depth_limit() const noexcept;
};

// A VerboseError-kind error: `found` (or none at the end of input), where, and one expectation.
PreprocessorError verbose(const Token* found, const Span& span,
                          tarv_parser::error::Expectation expectation);

}  // namespace tarv_parser::preprocessor::error
