// Shared helpers of the report tests: temporary directories and compact descriptions.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tarv_parser/diagnostic/render.hpp"

namespace report_test {

// A temporary directory, removed at the end of the test.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tarv_report_XXXXXX").string();
    path = ::mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string write(const std::string& rel, const std::string& body) const {
    auto p = path / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << body;
    return p.string();
  }
};

// Collects the problem lines a rendering writes.
struct Collect final : tarv_parser::diagnostic::Sink {
  std::string text;
  bool write(std::string_view t) override {
    text.append(t);
    return true;
  }
};

}  // namespace report_test
