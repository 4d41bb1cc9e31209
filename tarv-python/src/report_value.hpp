// Python-side report values: what a `Report` holds (kind, span, code, message, labels and the
// sources given with `include`), and the native report and printed text made from it. Free of
// Python so that native tests can reach it.
#pragma once
#include <string>
#include <vector>

#include "span_value.hpp"
#include "tarv_parser/diagnostic/render.hpp"
#include "tarv_parser/preprocessor/cache.hpp"
#include "tarv_parser/report/error_reports.hpp"
#include "tarv_parser/report/sources.hpp"

namespace tarv_python {

using tarv_parser::report::Severity;

struct ReportLabelValue {
  SpanValue span;  // with both link chains
  Severity kind = Severity::Error;
  std::string msg;
  friend bool operator==(const ReportLabelValue&, const ReportLabelValue&) = default;
};

// A report keeps names and spans only: the source texts are read again at each printing,
// apart from those given with `include`.
struct ReportValue {
  Severity kind = Severity::Error;
  SpanValue span;
  std::string code;
  std::string msg;
  std::vector<ReportLabelValue> labels;                        // in the order added
  std::vector<tarv_parser::report::IncludedSource> includes;  // in the order added
  friend bool operator==(const ReportValue&, const ReportValue&) = default;
};

// The native report of `v`: spans rebuilt with their link chains kept in `cache`, file names
// borrowed from `v`, so both must outlive the result.
tarv_parser::report::ErrorReport native_report(const ReportValue& v,
                                               tarv_parser::preprocessor::cache::PreprocessorCache& cache);

// A native report as a value (owned copies, no included sources).
ReportValue report_value(const tarv_parser::report::ErrorReport& native);

// The texts `v` is drawn from: its included sources, then the files of its span and labels
// read from disk. The first file that cannot be read is the error.
tarv_parser::report::OsResult<tarv_parser::diagnostic::Sources> report_sources(const ReportValue& v);

// The text of `v` drawn over `sources`; labels that cannot be drawn give their line on `problems`.
std::string render_report(const ReportValue& v, const tarv_parser::diagnostic::Sources& sources,
                          bool colour, tarv_parser::diagnostic::Sink& problems);

}  // namespace tarv_python
