// Printing a report: load its sources, build the native report, draw it.
#pragma once
#include <span>
#include <string>

#include "tarv_parser/diagnostic/render.hpp"
#include "tarv_parser/report/error_reports.hpp"
#include "tarv_parser/report/sources.hpp"

namespace tarv_parser::report {

// The text of `report` as printed: the sources are `included` first, then the
// files of the report's span and of its labels read from disk; the first file
// that cannot be read is returned as the error and nothing is drawn. Labels
// that cannot be drawn give their "Unable to fetch source" line on `problems`.
// Writing the text, and deciding `colour` for the stream, is the caller's.
OsResult<std::string> printed_text(const ErrorReport& report, std::span<const IncludedSource> included,
                                   bool colour, diagnostic::Sink& problems);

}  // namespace tarv_parser::report
