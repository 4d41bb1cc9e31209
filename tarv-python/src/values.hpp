// Every Python-side value type of the module, for the generated interface header.
#pragma once
#include "binding.hpp"
#include "node_value.hpp"
#include "report_value.hpp"
#include "span_value.hpp"
#include "token_value.hpp"

namespace tarv_python {

// The span's text read from its file, or null with OSError set.
binding::Ref read_span_text(const SpanValue& span);

}  // namespace tarv_python
