// Native parse and preprocessor errors to their Python-side values (owned copies).
#pragma once
#include "interface.hpp"
#include "tarv_parser/error.hpp"
#include "tarv_parser/preprocessor/error.hpp"

namespace tarv_python {

VerboseErrorValue verbose_error_value(const tarv_parser::error::VerboseError& native,
                                      FileNames& names);

// Throws the internal-error exception for the two outcomes that never leave the preprocessor.
PreprocessorErrorValue preprocessor_error_value(
    const tarv_parser::preprocessor::error::PreprocessorError& native, FileNames& names);

}  // namespace tarv_python
