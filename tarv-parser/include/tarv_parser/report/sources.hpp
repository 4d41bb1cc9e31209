// The source texts a report is drawn from: texts handed in by name first, then
// the files of the report's span and of its labels, read from disk.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "tarv_parser/diagnostic/render.hpp"
#include "tarv_parser/report/os_error.hpp"

namespace tarv_parser::report {

struct IncludedSource {
  std::string name;
  std::string text;
  friend bool operator==(const IncludedSource&, const IncludedSource&) = default;
};

// Reads a whole file as UTF-8. Only regular files are read: a FIFO or a device
// could block or never end. A relative name is opened against the working directory.
OsResult<std::string> read_source_file(std::string_view name);

// The texts for one printing: `included` in order, then the file of `report_file`
// and of each of `label_files` not already present, each read once. Names are
// compared as exact strings. The first file that cannot be read ends the
// gathering with its error. Where a name was included twice, the later text wins.
OsResult<diagnostic::Sources> gather_sources(std::span<const IncludedSource> included,
                                             std::string_view report_file,
                                             std::span<const std::string_view> label_files);

}  // namespace tarv_parser::report
