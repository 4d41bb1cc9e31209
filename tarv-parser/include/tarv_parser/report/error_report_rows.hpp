// The report of each error kind as a template over the error's fields, so that every copy of an
// error with the same field names (the native errors, the Python binding's values) reports the
// same way from tables/error_reports.tsv. A report goes to a builder `b`:
//   b.report(Severity kind, const S& span, std::string_view code, std::string message)
//   b.label(const S& span, Severity kind, std::string text)     (in drawing order)
//   b.done() -> B::Result
//   b.parse_error(const V& err, std::string_view code) -> B::Result   (kinds reported as a parse error)
// and a field becomes text through a filler `f`: f(field) is a slot's text (a token's display
// text, a name as it is, a count in decimal, an include failure's phrase), f.text(token) a
// token's own text, and f.is(token, TokenKind) tests a token's kind.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include "tarv_parser/lexer/tokens.hpp"
#include "tarv_parser/report/report.hpp"

namespace tarv_parser::report::rows {

inline std::string cat(std::initializer_list<std::string_view> parts) {
  std::size_t n = 0;
  for (std::string_view p : parts) n += p.size();
  std::string s;
  s.reserve(n);
  for (std::string_view p : parts) s += p;
  return s;
}

#include "tarv_parser/report/error_report_rows.inc"

}  // namespace tarv_parser::report::rows
