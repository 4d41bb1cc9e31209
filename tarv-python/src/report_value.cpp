// Report values to native reports and back, and their sources and text.
#include "report_value.hpp"

#include <string_view>

namespace tarv_python {

namespace tr = tarv_parser::report;

// The included sources are not carried over: they reach the drawing only through report_sources,
// so printing needs both functions run on the same value.
tr::ErrorReport native_report(const ReportValue& v, tarv_parser::preprocessor::cache::PreprocessorCache& cache) {
  tr::ErrorReport r;
  r.kind = v.kind;
  r.span = native_span(v.span, cache);
  r.code = v.code;
  r.message = v.msg;
  r.labels.reserve(v.labels.size());
  for (const ReportLabelValue& l : v.labels) r.labels.push_back({native_span(l.span, cache), l.kind, l.msg});
  return r;
}

// Labels keep their order. With `includes` left empty, report_sources on the result has only files
// on disk to draw from.
ReportValue report_value(const tr::ErrorReport& native) {
  ReportValue v;
  v.kind = native.kind;
  v.span = span_value(native.span);
  v.code = native.code;
  v.msg = native.message;
  v.labels.reserve(native.labels.size());
  for (const tr::ReportLabel& l : native.labels) v.labels.push_back({span_value(l.span), l.kind, l.message});
  return v;
}

tr::OsResult<tarv_parser::diagnostic::Sources> report_sources(const ReportValue& v) {
  // Views into the labels' own spans, so `v` must stay unchanged until the gathering ends. Repeats
  // are passed on: two labels in b.h give b.h twice.
  std::vector<std::string_view> label_files;
  label_files.reserve(v.labels.size());
  for (const ReportLabelValue& l : v.labels) label_files.push_back(l.span.file.view());
  return tr::gather_sources(v.includes, v.span.file.view(), label_files);
}

std::string render_report(const ReportValue& v, const tarv_parser::diagnostic::Sources& sources, bool colour,
                          tarv_parser::diagnostic::Sink& problems) {
  // Declared before the report so that it is destroyed after it: the link chains of the report's
  // spans are kept here.
  tarv_parser::preprocessor::cache::PreprocessorCache cache;
  const tr::Report report = native_report(v, cache).to_report();
  return tarv_parser::diagnostic::render(report.diagnostic(), sources, colour, problems);
}

}  // namespace tarv_python
