// PreprocessorError: what a directive or macro use got wrong, as a value recorded in the state.
#pragma once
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

enum class PreprocessorErrorKind : std::uint8_t {
  Endif, NoEndif, Elsif, Else, EndKeywords, NoEndKeywords, InvalidDefineParameter,
  InvalidDefineArgument, InvalidVersionSpecifier, IncompleteDirective, IncompleteDefine,
  UndefinedMacro, DuplicateMacroParameter, NoDefaultAfterDefault, NoMacroArguments,
  TooManyMacroArguments, MissingMacroArgument, InvalidIdentifierFormation,
  InvalidRelativeTimescales, IncompleteMacroWithToken, Include, IncludeDepth, VerboseError,
  NotPreviouslyDefinedMacro, RedefinedMacro, EndOfLine, EndOfArgument,
};

inline constexpr std::string_view kPreprocessorErrorNames[] = {
    "Endif", "NoEndif", "Elsif", "Else", "EndKeywords", "NoEndKeywords",
    "InvalidDefineParameter", "InvalidDefineArgument", "InvalidVersionSpecifier",
    "IncompleteDirective", "IncompleteDefine", "UndefinedMacro", "DuplicateMacroParameter",
    "NoDefaultAfterDefault", "NoMacroArguments", "TooManyMacroArguments",
    "MissingMacroArgument", "InvalidIdentifierFormation", "InvalidRelativeTimescales",
    "IncompleteMacroWithToken", "Include", "IncludeDepth", "VerboseError",
    "NotPreviouslyDefinedMacro", "RedefinedMacro", "EndOfLine", "EndOfArgument",
};

// Labels of the errors that end preprocessing when input nests beyond what the
// engine follows (self-expanding macros, hostile nesting of directives and arguments).
inline constexpr std::string_view kMacroDepthLabel = "a macro expansion nested less than 1024 deep";
inline constexpr std::string_view kNestingDepthLabel =
    "directives and macro arguments nested less than 512 deep";
inline constexpr std::string_view kExpansionBudgetLabel =
    "less macro expansion: the call's budget of expanded tokens and links is spent";
inline constexpr std::string_view kExpressionDepthLabel =
    "a preprocessor macro expression nested less than 256 deep";

// One tagged union; the alternative's index is the kind number, so the variant
// order below must follow PreprocessorErrorKind. Texts are owned copies.
struct PreprocessorError {
  struct Endif { Span endif_span; };
  struct NoEndif { Token cond_token; Span cond_token_span; };
  struct Elsif { Span elsif_span; };
  struct Else { Span else_span; };
  struct EndKeywords { Span end_keywords_span; };
  struct NoEndKeywords { Span begin_keywords_span; };
  struct InvalidDefineParameter { Token other_token; Span other_span; };
  struct InvalidDefineArgument { Token other_token; Span other_span; };
  struct InvalidVersionSpecifier { Token invalid_version; Span invalid_version_span; };
  struct IncompleteDirective { Span directive_span; };
  struct IncompleteDefine { Token other_token; Span other_span; };
  struct UndefinedMacro { std::string undefined_name; Span undefined_span; };
  struct DuplicateMacroParameter {
    std::string define_name;
    std::string param_name;
    Span dup_span;
    Span prev_span;
  };
  struct NoDefaultAfterDefault {
    std::string default_param;
    Span default_param_span;
    std::string non_default_param;
    Span non_default_param_span;
  };
  struct NoMacroArguments { std::string macro_name; Span define_span; Span use_span; };
  struct TooManyMacroArguments {
    std::string macro_name;
    Span define_span;
    Span use_span;
    std::uint32_t expected;
    std::uint32_t found;
  };
  struct MissingMacroArgument { Span define_span; Span use_span; std::string param_name; };
  struct InvalidIdentifierFormation { std::string param_name; Span arg_span; };
  struct InvalidRelativeTimescales { Span timescale_span; Timescale timescale; };
  struct IncompleteMacroWithToken { Token error_token; Span error_span; };
  struct Include { std::string include_path; Span include_path_span; IoErrorKind read_err; };
  struct IncludeDepth { Span include_span; };
  struct VerboseError { tarv_parser::error::VerboseError err; };
  struct NotPreviouslyDefinedMacro { std::string macro_name; Span macro_span; };
  struct RedefinedMacro { std::string macro_name; Span redef_span; Span prev_def_span; };
  struct EndOfLine { Span span; };
  struct EndOfArgument { SpannedToken token; };

  using Value = std::variant<Endif, NoEndif, Elsif, Else, EndKeywords, NoEndKeywords,
                             InvalidDefineParameter, InvalidDefineArgument,
                             InvalidVersionSpecifier, IncompleteDirective, IncompleteDefine,
                             UndefinedMacro, DuplicateMacroParameter, NoDefaultAfterDefault,
                             NoMacroArguments, TooManyMacroArguments, MissingMacroArgument,
                             InvalidIdentifierFormation, InvalidRelativeTimescales,
                             IncompleteMacroWithToken, Include, IncludeDepth, VerboseError,
                             NotPreviouslyDefinedMacro, RedefinedMacro, EndOfLine,
                             EndOfArgument>;
  Value value;

  template <typename T>
  PreprocessorError(T v) : value(std::move(v)) {}  // NOLINT: implicit by design

  PreprocessorErrorKind kind() const noexcept {
    return static_cast<PreprocessorErrorKind>(value.index());
  }
  std::string_view name() const noexcept { return kPreprocessorErrorNames[value.index()]; }
  bool is_warning() const noexcept {
    return kind() == PreprocessorErrorKind::NotPreviouslyDefinedMacro ||
           kind() == PreprocessorErrorKind::RedefinedMacro;
  }
  template <typename T> const T* get_if() const noexcept { return std::get_if<T>(&value); }

  // True for the errors that end preprocessing because input nests too deep.
  bool is_depth_limit() const noexcept;
};

// A VerboseError-kind error: `found` (or none at the end of input), where, and one expectation.
PreprocessorError verbose(const Token* found, const Span& span,
                          tarv_parser::error::Expectation expectation);

}  // namespace tarv_parser::preprocessor::error
