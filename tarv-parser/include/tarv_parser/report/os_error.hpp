// OsError: a failed file access, as the text the caller shows for it.
#pragma once
#include <string>
#include <variant>

namespace tarv_parser::report {

struct OsError {
  int code = 0;  // the C library's error number; 0 when the failure is not the system's
  std::string message;

  // The system's message for `err` with the number in parentheses: "No such file or directory (os error 2)".
  static OsError from_errno(int err);
  friend bool operator==(const OsError&, const OsError&) = default;
};

// A value, or the file access that kept it from being made.
template <typename T>
using OsResult = std::variant<T, OsError>;

}  // namespace tarv_parser::report
