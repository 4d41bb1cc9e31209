// The reports of preprocessor and parse errors, filled in from the generated table.
#include <bitset>
#include "tarv_parser/report/error_reports.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "tarv_parser/preprocessor/preprocessor.hpp"
#include "tarv_parser/report/error_report_rows.hpp"

namespace tarv_parser::report {

namespace {

using error::Expectation;
using lexer::tokens::Token;
using lexer::tokens::TokenKind;
using PE = preprocessor::error::PreprocessorError;

// Field texts for the report templates.
struct NativeFiller {
  std::string operator()(const Token& t) const { return t.display(); }
  std::string_view operator()(const std::string& s) const { return s; }
  std::string operator()(std::uint32_t n) const { return std::to_string(n); }
  std::string_view operator()(preprocessor::error::IoErrorKind k) const {
    return preprocessor::error::io_error_phrase(k);
  }
  std::string_view text(const Token& t) const { return t.text(); }
  bool is(const Token& t, TokenKind k) const { return t.kind == k; }
};

// Collects one report piece by piece. The result type can carry an OsError because parse_error may
// have to look at the file on disk to find the end of input.
struct NativeBuilder {
  using Result = OsResult<ErrorReport>;
  ErrorReport r;
  void report(Severity kind, const Span& span, std::string_view code, std::string message) {
    r.kind = kind;
    r.span = span;
    r.code = std::string(code);
    r.message = std::move(message);
  }
  void label(const Span& span, Severity kind, std::string text) {
    r.labels.push_back({span, kind, std::move(text)});
  }
  // Moves the report out, so the builder is spent after this call.
  Result done() { return std::move(r); }
  Result parse_error(const error::VerboseError& err, std::string_view code) {
    return report_with_code(err, code);
  }
};

std::string expectation_text(const Expectation& e) {
  switch (e.kind) {
    case Expectation::Kind::Token: return e.token().display();
    case Expectation::Kind::Label: return std::string(e.label());
    case Expectation::Kind::EOI: return std::string(kEndOfInput);
  }
  // Reached only if the kind holds a value outside the enumerators; the switch has no default, so
  // every path still returns a text.
  return std::string(kEndOfInput);
}

// The span just past the last byte of the error span's file, keeping its links.
OsResult<Span> end_of_input_span(const Span& span) {
  const std::string path(span.file);
  // A std::string may hold a NUL, but c_str() would end there for stat, which would then measure a
  // different file.
  if (path.find('\0') != std::string::npos) return OsError{EINVAL, "file name contained an unexpected NUL byte"};
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return OsError::from_errno(errno);
  // Offsets are 32-bit; no span can point past a file this large.
  if (static_cast<std::uintmax_t>(st.st_size) > std::numeric_limits<std::uint32_t>::max()) {
    return OsError::from_errno(EFBIG);
  }
  Span s = span;
  // Start and end both become the file size, which makes an empty range: a 120-byte file gives 120
  // to 120.
  s.start = s.end = static_cast<std::uint32_t>(st.st_size);
  return s;
}

#include "tarv_parser/report/error_reports.inc"

// Outcomes that never leave the preprocessor have no report.
[[noreturn]] OsResult<ErrorReport> report_of(const PE::EndOfLine&) {
  // This overload exists because std::visit needs one for every alternative of the variant.
  // Reaching it means an internal outcome escaped, so it throws instead of returning a report.
  throw preprocessor::InternalError("Unexpected internal error encountered during preprocessing");
}
[[noreturn]] OsResult<ErrorReport> report_of(const PE::EndOfArgument&) {
  throw preprocessor::InternalError("Unexpected internal error encountered during preprocessing");
}

// The 2 stands for EndOfLine and EndOfArgument. A new error kind without a row in the table stops
// the build here.
static_assert(kReportedKinds + 2 == std::variant_size_v<PE::Value>,
              "every preprocessor error kind but the two internal outcomes has a report row");

}  // namespace

OsError OsError::from_errno(int err) {
  // The number is kept beside the text, so ENOENT reads like "No such file or directory (os error
  // 2)".
  return {err, std::string(std::strerror(err)) + " (os error " + std::to_string(err) + ")"};
}

// Labels are added in their stored order. Each one may grow into several, since with_label also
// adds a label per expansion link and a note for the include chain.
Report ErrorReport::to_report() const {
  Report r = Report::new_(renderer_kind(kind), span, code, message);
  for (const ReportLabel& l : labels) r.with_label(l.span, renderer_kind(l.kind), l.message);
  return r;
}

// One text stands alone, two give "a, or b", three give "a, b, or c". The empty case must return
// first, because back() on an empty span is undefined.
std::string join_expected(std::span<const std::string> texts) {
  if (texts.empty()) return "something else";
  std::string s;
  for (std::size_t i = 0; i + 1 < texts.size(); ++i) s += texts[i] + ", ";
  if (texts.size() > 1) s += "or ";
  return s + texts.back();
}

// Lists each expectation once, in order of first appearance: a, b, a becomes "a, or b". Duplicates
// are found by index(), which has to stay below kIndexCount, as bitset::test throws beyond it.
std::string expected_text(const error::ExpectationList& expected) {
  std::bitset<Expectation::kIndexCount> seen;
  std::vector<std::string> texts;
  for (const Expectation& e : expected) {
    if (seen.test(e.index())) continue;
    seen.set(e.index());
    texts.push_back(expectation_text(e));
  }
  return join_expected(texts);
}

// An empty `found` means the input ran out. The error then moves from the given span to the end of
// that span's file, and if the file cannot be measured the OsError is returned in place of a
// report.
OsResult<ErrorReport> parse_error_report_of(const Span& span, const std::optional<std::string>& found,
                                            std::string_view expected, std::string_view code) {
  Span primary = span;
  if (!found) {
    auto end = end_of_input_span(span);
    if (auto* e = std::get_if<OsError>(&end)) return *e;
    primary = std::get<Span>(end);
  }
  const std::string_view found_text = found ? std::string_view(*found) : kEndOfInput;
  ErrorReport r{rows::kParseErrorKind, primary, std::string(code),
                rows::parse_error_message(found_text, expected), {}};
  // The label uses the same primary span as the report itself, so both move together when the
  // input ended early.
  r.labels.push_back({primary, rows::kParseErrorLabelKind, rows::parse_error_label(found_text, expected)});
  return r;
}

// Turns the found token and the expectation list into display texts. The code comes from the
// caller, so a parse error met inside another stage can carry a different one.
OsResult<ErrorReport> report_with_code(const error::VerboseError& err, std::string_view code) {
  std::optional<std::string> found;
  if (err.found) found = err.found->display();
  return parse_error_report_of(err.span, found, expected_text(err.expected), code);
}

OsResult<ErrorReport> parse_error_report(const error::VerboseError& err) {
  return report_with_code(err, rows::kParseErrorCode);
}

// The variant's active alternative picks the report_of overload. The two internal outcomes throw
// InternalError from here.
OsResult<ErrorReport> preprocessor_error_report(const PE& err) {
  return std::visit([](const auto& e) { return report_of(e); }, err.value);
}

}  // namespace tarv_parser::report
