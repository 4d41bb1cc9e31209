// VerboseError, Expectation and PreprocessorError: conversions from the native errors. Their
// classes, fields, constructors and equality are generated from the interface table.
#include "error_values.hpp"

#include <stdexcept>
#include <type_traits>

namespace tarv_python {

namespace {

namespace pe = tarv_parser::preprocessor::error;
using tarv_parser::error::Expectation;
using E = PreprocessorErrorValue;

// One converter per native field type, so each kind below reads as a list of its fields.
struct Convert {
  FileNames& names;
  SpanValue operator()(const tarv_syntax::metadata::Span& s) const { return span_value(s, names); }
  TokenValue operator()(const tarv_parser::lexer::tokens::Token& t) const { return token_value(t); }
  std::string operator()(const std::string& s) const { return s; }
  std::uint32_t operator()(std::uint32_t n) const { return n; }
  std::string operator()(pe::IoErrorKind k) const { return std::string(pe::io_error_phrase(k)); }
  VerboseErrorValue operator()(const tarv_parser::error::VerboseError& e) const {
    return verbose_error_value(e, names);
  }
};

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

static_assert(std::variant_size_v<decltype(PreprocessorErrorValue::value)> + 2 ==
              std::variant_size_v<tarv_parser::preprocessor::error::PreprocessorError::Value>);

PreprocessorErrorValue preprocessor_error_value(const pe::PreprocessorError& native,
                                                FileNames& names) {
  const Convert c{names};
  return std::visit(
      [&](const auto& e) -> E {
        using T = std::decay_t<decltype(e)>;
        using N = pe::PreprocessorError;
        if constexpr (std::is_same_v<T, N::Endif>) {
          return {E::Endif{c(e.endif_span)}};
        } else if constexpr (std::is_same_v<T, N::NoEndif>) {
          return {E::NoEndif{c(e.cond_token), c(e.cond_token_span)}};
        } else if constexpr (std::is_same_v<T, N::Elsif>) {
          return {E::Elsif{c(e.elsif_span)}};
        } else if constexpr (std::is_same_v<T, N::Else>) {
          return {E::Else{c(e.else_span)}};
        } else if constexpr (std::is_same_v<T, N::EndKeywords>) {
          return {E::EndKeywords{c(e.end_keywords_span)}};
        } else if constexpr (std::is_same_v<T, N::NoEndKeywords>) {
          return {E::NoEndKeywords{c(e.begin_keywords_span)}};
        } else if constexpr (std::is_same_v<T, N::InvalidDefineParameter>) {
          return {E::InvalidDefineParameter{c(e.other_token), c(e.other_span)}};
        } else if constexpr (std::is_same_v<T, N::InvalidDefineArgument>) {
          return {E::InvalidDefineArgument{c(e.other_token), c(e.other_span)}};
        } else if constexpr (std::is_same_v<T, N::InvalidVersionSpecifier>) {
          return {E::InvalidVersionSpecifier{c(e.invalid_version), c(e.invalid_version_span)}};
        } else if constexpr (std::is_same_v<T, N::IncompleteDirective>) {
          return {E::IncompleteDirective{c(e.directive_span)}};
        } else if constexpr (std::is_same_v<T, N::IncompleteDefine>) {
          return {E::IncompleteDefine{c(e.other_token), c(e.other_span)}};
        } else if constexpr (std::is_same_v<T, N::UndefinedMacro>) {
          return {E::UndefinedMacro{c(e.undefined_name), c(e.undefined_span)}};
        } else if constexpr (std::is_same_v<T, N::DuplicateMacroParameter>) {
          return {E::DuplicateMacroParameter{c(e.define_name), c(e.param_name), c(e.dup_span),
                                             c(e.prev_span)}};
        } else if constexpr (std::is_same_v<T, N::NoDefaultAfterDefault>) {
          return {E::NoDefaultAfterDefault{c(e.default_param), c(e.default_param_span),
                                           c(e.non_default_param), c(e.non_default_param_span)}};
        } else if constexpr (std::is_same_v<T, N::NoMacroArguments>) {
          return {E::NoMacroArguments{c(e.macro_name), c(e.define_span), c(e.use_span)}};
        } else if constexpr (std::is_same_v<T, N::TooManyMacroArguments>) {
          return {E::TooManyMacroArguments{c(e.macro_name), c(e.define_span), c(e.use_span),
                                           c(e.expected), c(e.found)}};
        } else if constexpr (std::is_same_v<T, N::MissingMacroArgument>) {
          return {E::MissingMacroArgument{c(e.define_span), c(e.use_span), c(e.param_name)}};
        } else if constexpr (std::is_same_v<T, N::InvalidIdentifierFormation>) {
          return {E::InvalidIdentifierFormation{c(e.param_name), c(e.arg_span)}};
        } else if constexpr (std::is_same_v<T, N::InvalidRelativeTimescales>) {
          // Python shows where the directive is; the rejected unit and precision stay native.
          return {E::InvalidRelativeTimescales{c(e.timescale_span)}};
        } else if constexpr (std::is_same_v<T, N::IncompleteMacroWithToken>) {
          return {E::IncompleteMacroWithToken{c(e.error_token), c(e.error_span)}};
        } else if constexpr (std::is_same_v<T, N::Include>) {
          return {E::Include{c(e.include_path), c(e.include_path_span), c(e.read_err)}};
        } else if constexpr (std::is_same_v<T, N::IncludeDepth>) {
          return {E::IncludeDepth{c(e.include_span)}};
        } else if constexpr (std::is_same_v<T, N::VerboseError>) {
          return {E::VerboseError{c(e.err)}};
        } else if constexpr (std::is_same_v<T, N::NotPreviouslyDefinedMacro>) {
          return {E::NotPreviouslyDefinedMacro{c(e.macro_name), c(e.macro_span)}};
        } else if constexpr (std::is_same_v<T, N::RedefinedMacro>) {
          return {E::RedefinedMacro{c(e.macro_name), c(e.redef_span), c(e.prev_def_span)}};
        } else {
          static_assert(std::is_same_v<T, N::EndOfLine> || std::is_same_v<T, N::EndOfArgument>);
          throw std::logic_error("Unexpected internal error encountered during preprocessing");
        }
      },
      native.value);
}

}  // namespace tarv_python
