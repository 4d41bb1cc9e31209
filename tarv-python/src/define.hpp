// Python Define values to the native macro definitions of one preprocessing call.
#pragma once
#include <vector>

#include "interface.hpp"
#include "tarv_parser/preprocessor/cache.hpp"
#include "tarv_parser/preprocessor/state.hpp"

namespace tarv_python {

// The native definition borrows the name and token texts from `d`, and keeps the spans its
// body tokens link to in `cache`: both must outlive the preprocessor state that holds it.
tarv_parser::preprocessor::state::Define define_to_native(
    const DefineValue& d, tarv_parser::preprocessor::cache::PreprocessorCache& cache);

std::vector<tarv_parser::preprocessor::state::Define> defines_to_native(
    const std::vector<DefineValue>& defines,
    tarv_parser::preprocessor::cache::PreprocessorCache& cache);

}  // namespace tarv_python
