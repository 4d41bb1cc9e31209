// Error helpers: I/O categories of C library error numbers, and the depth-limit errors.
#include "tarv_parser/preprocessor/error.hpp"

#include <cerrno>

namespace tarv_parser::preprocessor::error {

// Sorts C library error numbers into I/O error kinds, and builds and recognises errors that carry
// an expectation. A number without a case becomes Uncategorized, and EPERM and EACCES share one
// kind. verbose makes an error with exactly one expectation, which is the shape is_depth_limit
// looks for.
IoErrorKind io_error_kind_from_errno(int err) noexcept {
  switch (err) {
    case ENOENT: return IoErrorKind::NotFound;
    case EPERM:
    case EACCES: return IoErrorKind::PermissionDenied;
    case ENOTDIR: return IoErrorKind::NotADirectory;
    case EISDIR: return IoErrorKind::IsADirectory;
    case ELOOP: return IoErrorKind::FilesystemLoop;
    case ENAMETOOLONG: return IoErrorKind::InvalidFilename;
    case EINTR: return IoErrorKind::Interrupted;
    case ENOMEM: return IoErrorKind::OutOfMemory;
    case EINVAL: return IoErrorKind::InvalidInput;
    case EFBIG: return IoErrorKind::FileTooLarge;
    case EBUSY: return IoErrorKind::ResourceBusy;
    case ETXTBSY: return IoErrorKind::ExecutableFileBusy;
    case EAGAIN: return IoErrorKind::WouldBlock;
    default: return IoErrorKind::Uncategorized;
  }
}

// Depth limits have no kind of their own: they are told apart by label text, so an error with a
// second expectation no longer counts as one.
bool PreprocessorError::is_depth_limit() const noexcept {
  const auto* v = get_if<VerboseError>();
  if (v == nullptr || v->err.expected.size() != 1) return false;
  const auto& e = v->err.expected.front();
  if (e.kind != tarv_parser::error::Expectation::Kind::Label) return false;
  return e.label() == kMacroDepthLabel || e.label() == kNestingDepthLabel ||
         e.label() == kExpansionBudgetLabel;
}

PreprocessorError verbose(const Token* found, const Span& span,
                          tarv_parser::error::Expectation expectation) {
  PreprocessorError::VerboseError v;
  // A null token leaves the found field unset, as when the input ended.
  if (found != nullptr) v.err.found = *found;
  v.err.span = span;
  v.err.expected.push_back(expectation);
  return PreprocessorError(std::move(v));
}

}  // namespace tarv_parser::preprocessor::error
