// VerboseError and Expectation: conversions from the native errors. Their classes, fields,
// constructors and equality are generated from the interface table, and the conversion of
// PreprocessorError from the error table.
#include "error_values.hpp"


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

}  // namespace tarv_python
