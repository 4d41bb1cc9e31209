// Fuzzes preprocessing of one text with a small include directory and two outside definitions;
// checks that every output span lies inside its file's text.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tarv_parser/preprocessor/preprocessor.hpp"

namespace {

namespace fs = std::filesystem;
namespace pp = tarv_parser::preprocessor;

fs::path g_include_dir;

void write(const fs::path& p, const std::string& body) { std::ofstream(p, std::ios::binary) << body; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string tmpl = (fs::temp_directory_path() / "tarv_pp_fuzz_XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
  g_include_dir = tmpl;
  write(g_include_dir / "a.svh", "`define A(x, y=1) x+y\n`define S `\"s `A`\"\nwire a;\n");
  write(g_include_dir / "b.svh", "`include \"a.svh\"\n`ifdef A b `else nb `endif\n");
  write(g_include_dir / "self.svh", "s `include \"self.svh\"\n");
  write(g_include_dir / "end.svh", "`endif `else `end_keywords\n");
  write(g_include_dir / "bad.svh", std::string("\xff\xfe"));
  fs::create_directories(g_include_dir / "dir");
  // Removed at a normal end (-max_total_time, -runs); libFuzzer's exit after a crash skips this.
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(g_include_dir, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // NUL-terminated copy
  pp::PreprocessorCache cache;
  std::vector<tarv_parser::SpannedToken> body = {
      {tarv_parser::Token::with_text(tarv_parser::TokenKind::SimpleIdentifier, "ext"), {}}};
  std::vector<pp::state::Define> defines = {
      {pp::state::DefineBody::of_tokens(body), {"EXT", {}}},
      {pp::state::DefineBody::empty(), {"EMPTY", {}}},
  };
  pp::PreprocessorState state({g_include_dir}, std::move(defines));
  state.expansion_budget = std::uint64_t{1} << 20;  // keeps each run within the fuzzer's memory
  pp::TextTokenSource source(text, "fuzz.sv");
  std::optional<std::vector<tarv_parser::SpannedToken>> out;
  try {
    out = pp::preprocess(source, state, cache);
  } catch (const pp::InternalError& e) {
    std::fprintf(stderr, "internal error: %s\n", e.what());
    std::abort();
  }
  if (out) {
    for (const auto& t : *out) {
      const auto& s = t.span;
      auto it = state.included_files.find(s.file);
      if (it == state.included_files.end()) continue;
      if (s.start > s.end || s.end > it->second.size()) std::abort();
    }
  }
  return 0;
}
