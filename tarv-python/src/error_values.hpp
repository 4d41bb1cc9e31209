// Native parse and preprocessor errors to their Python-side values (owned copies), and the
// reports of those values.
#pragma once
#include <string_view>

#include "interface.hpp"
#include "tarv_parser/error.hpp"
#include "tarv_parser/preprocessor/error.hpp"
#include "tarv_parser/report/error_report_rows.hpp"

namespace tarv_python {

VerboseErrorValue verbose_error_value(const tarv_parser::error::VerboseError& native,
                                      FileNames& names);

// Throws the internal-error exception for the two outcomes that never leave the preprocessor.
// Generated from the error table: each kind's fields through the converter below.
PreprocessorErrorValue preprocessor_error_value(
    const tarv_parser::preprocessor::error::PreprocessorError& native, FileNames& names);

// One conversion per native field type of the error kinds.
struct ErrorFieldConverter {
  FileNames& names;
  SpanValue operator()(const tarv_syntax::metadata::Span& s) const { return span_value(s, names); }
  TokenValue operator()(const tarv_parser::lexer::tokens::Token& t) const { return token_value(t); }
  std::string operator()(const std::string& s) const { return s; }
  std::uint32_t operator()(std::uint32_t n) const { return n; }
  // What Python shows of a failed read: the phrase of its category.
  std::string operator()(tarv_parser::preprocessor::error::IoErrorKind k) const {
    return std::string(tarv_parser::preprocessor::error::io_error_phrase(k));
  }
  VerboseErrorValue operator()(const tarv_parser::error::VerboseError& e) const {
    return verbose_error_value(e, names);
  }
};

// ---- reports

// The report of a parse error value under `code`. Its expectations are compared and worded as
// values (a label's own text, a token's text), so a hand-made error reports what it holds. At
// the end of the input the size of the span's file is read; failing that is the error.
tarv_parser::report::OsResult<ReportValue> parse_error_report(const VerboseErrorValue& err,
                                                              std::string_view code);

// The report of a preprocessor error value. Generated from the error table: each kind through
// its report template with the builder and filler below.
tarv_parser::report::OsResult<ReportValue> preprocessor_error_report(const PreprocessorErrorValue& err);

// What the report templates need of a value's fields.
struct ReportFieldFiller {
  std::string operator()(const TokenValue& t) const { return native_token(t).display(); }
  std::string_view operator()(const std::string& s) const { return s; }
  std::string operator()(std::uint32_t n) const { return std::to_string(n); }
  std::string_view text(const TokenValue& t) const { return t.text.view(); }
  bool is(const TokenValue& t, tarv_parser::lexer::tokens::TokenKind k) const {
    return t.kind == static_cast<std::uint32_t>(k);
  }
};

struct ReportValueBuilder {
  using Result = tarv_parser::report::OsResult<ReportValue>;
  ReportValue r;
  void report(Severity kind, const SpanValue& span, std::string_view code, std::string message) {
    r.kind = kind;
    r.span = span;
    r.code = std::string(code);
    r.msg = std::move(message);
  }
  void label(const SpanValue& span, Severity kind, std::string text) {
    r.labels.push_back({span, kind, std::move(text)});
  }
  Result done() { return std::move(r); }
  Result parse_error(const VerboseErrorValue& err, std::string_view code) {
    return parse_error_report(err, code);
  }
};

}  // namespace tarv_python
