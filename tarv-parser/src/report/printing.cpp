// Printing a report in one call.
#include "tarv_parser/report/printing.hpp"

#include <string_view>
#include <vector>

namespace tarv_parser::report {

// Gathers the texts for the report's own file and the file of each label before drawing. If one
// cannot be read, its OsError is returned and nothing is rendered.
OsResult<std::string> printed_text(const ErrorReport& report, std::span<const IncludedSource> included,
                                   bool colour, diagnostic::Sink& problems) {
  std::vector<std::string_view> label_files;
  label_files.reserve(report.labels.size());
  // Repeated names are fine here, since gather_sources loads a name once.
  for (const ReportLabel& l : report.labels) label_files.push_back(l.span.file);
  auto sources = gather_sources(included, report.span.file, label_files);
  if (auto* e = std::get_if<OsError>(&sources)) return std::move(*e);
  return diagnostic::render(report.to_report().diagnostic(), std::get<diagnostic::Sources>(sources), colour, problems);
}

}  // namespace tarv_parser::report
