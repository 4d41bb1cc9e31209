// Native parse and preprocessor errors to their Python-side values (owned copies).
#pragma once
#include "interface.hpp"
#include "tarv_parser/error.hpp"
#include "tarv_parser/preprocessor/error.hpp"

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

}  // namespace tarv_python
