// What the reports of preprocessor and parse errors say: kind, primary span,
// code, message and labels. The codes and texts come from tables/error_reports.tsv.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarv_parser/error.hpp"
#include "tarv_parser/preprocessor/error.hpp"
#include "tarv_parser/report/os_error.hpp"
#include "tarv_parser/report/report.hpp"

namespace tarv_parser::report {

struct ReportLabel {
  Span span;  // with its expansion and include links
  Severity kind;
  std::string message;
};

// The contents of an error's report, before any source is read or drawn.
struct ErrorReport {
  Severity kind = Severity::Error;
  Span span;
  std::string code;
  std::string message;
  std::vector<ReportLabel> labels;

  // The native report: `Report::new_`, then `with_label` for each label in order.
  Report to_report() const;
};

// The report of a parse error, under `code`. At the end of the input it points
// just past the last byte of the error span's file, whose size is read from
// disk; failing to read it is the only way this fails.
OsResult<ErrorReport> report_with_code(const error::VerboseError& err, std::string_view code);
OsResult<ErrorReport> parse_error_report(const error::VerboseError& err);

// The report of a preprocessor error. Fails only for the `VerboseError` kind,
// as a parse error does. The two internal outcomes, which never leave the
// preprocessor, raise preprocessor::InternalError.
OsResult<ErrorReport> preprocessor_error_report(const preprocessor::error::PreprocessorError& err);

// The "expected" part of a parse error's message: the distinct expectations in
// order of first appearance, as "a", "a, or b", "a, b, or c"; "something else" for none.
std::string expected_text(const error::ExpectationList& expected);

// The same from the texts of the distinct expectations, already in order.
std::string join_expected(std::span<const std::string> texts);

// What a parse error's report says in place of a token at the end of the input, and of an
// expected end of input.
inline constexpr std::string_view kEndOfInput = "end of input";

// The report of a parse error given by its texts: where it was found, the found token's
// display text (absent at the end of the input) and the expected text. Copies of a parse
// error whose expectations carry texts of their own (the Python values) report through this.
OsResult<ErrorReport> parse_error_report_of(const Span& span, const std::optional<std::string>& found,
                                            std::string_view expected, std::string_view code);

}  // namespace tarv_parser::report
