// VerboseError and Expectation: conversions from the native errors, and the `report` methods
// of VerboseError and PreprocessorError. Their classes, fields, constructors and equality are
// generated from the interface table, and the conversion and report dispatch of
// PreprocessorError from the error table.
#include "error_values.hpp"

#include <unordered_set>


namespace tarv_python {

namespace {

using tarv_parser::error::Expectation;

ExpectationValue expectation_value(const Expectation& e) {
  switch (e.kind) {
    case Expectation::Kind::Token: return {ExpectationValue::Token{token_value(e.token())}};
    case Expectation::Kind::Label: return {ExpectationValue::Label{std::string(e.label())}};
    case Expectation::Kind::EOI: break;
  }
  return {ExpectationValue::EOI{}};
}

}  // namespace

VerboseErrorValue verbose_error_value(const tarv_parser::error::VerboseError& native,
                                      FileNames& names) {
  VerboseErrorValue v;
  if (native.found) v.found = token_value(*native.found);
  v.span = span_value(native.span, names);
  v.expected.reserve(native.expected.size());
  for (const Expectation& e : native.expected) v.expected.push_back(expectation_value(e));
  return v;
}

namespace {

namespace tr = tarv_parser::report;

// What makes two expectations the same: a token's kind (and text, for the kinds that carry
// one), a label's text, or the end of input.
std::string expectation_key(const ExpectationValue& e) {
  if (const auto* t = std::get_if<ExpectationValue::Token>(&e.value)) {
    std::string key = "T" + std::to_string(t->token.kind);
    if (TokenValue::carries_text(t->token.kind)) {
      key += ':';
      key += t->token.text.view();
    }
    return key;
  }
  if (const auto* l = std::get_if<ExpectationValue::Label>(&e.value)) return "L" + l->label;
  return "E";
}

std::string expectation_text(const ExpectationValue& e) {
  if (const auto* t = std::get_if<ExpectationValue::Token>(&e.value)) return native_token(t->token).display();
  if (const auto* l = std::get_if<ExpectationValue::Label>(&e.value)) return l->label;
  return std::string(tr::kEndOfInput);
}

binding::Ref report_to_python(const ModuleState& st, tr::OsResult<ReportValue>&& r) {
  if (auto* e = std::get_if<tr::OsError>(&r)) {
    PyErr_SetString(PyExc_OSError, e->message.c_str());
    return {};
  }
  return to_python(st, std::move(std::get<ReportValue>(r)));
}

}  // namespace

tr::OsResult<ReportValue> parse_error_report(const VerboseErrorValue& err, std::string_view code) {
  std::unordered_set<std::string> seen;
  std::vector<std::string> texts;
  for (const ExpectationValue& e : err.expected) {
    if (seen.insert(expectation_key(e)).second) texts.push_back(expectation_text(e));
  }
  std::optional<std::string> found;
  if (err.found) found = native_token(*err.found).display();
  tarv_parser::preprocessor::cache::PreprocessorCache cache;
  auto native = tr::parse_error_report_of(native_span(err.span, cache), found, tr::join_expected(texts), code);
  if (auto* e = std::get_if<tr::OsError>(&native)) return std::move(*e);
  return report_value(std::get<tr::ErrorReport>(native));
}

}  // namespace tarv_python

namespace tarv_python::iface {

binding::Ref VerboseError_report(const ModuleState& st, const VerboseErrorValue& self) {
  return report_to_python(st, parse_error_report(self, tarv_parser::report::rows::kParseErrorCode));
}

binding::Ref PreprocessorError_report(const ModuleState& st, const PreprocessorErrorValue& self) {
  return report_to_python(st, preprocessor_error_report(self));
}

}  // namespace tarv_python::iface
