// Preprocessing throughput: the sv-tests corpus file by file, and a generated macro-heavy text.
// Run: tarv_preprocessor_bench [--benchmark_filter=...]; TARV_CORPUS overrides the corpus directory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tarv_parser/preprocessor/preprocessor.hpp"

namespace {

namespace fs = std::filesystem;
namespace pp = tarv_parser::preprocessor;

struct SourceFile {
  fs::path path;
  std::string name;
  std::string text;
};

const std::vector<SourceFile>& corpus() {
  static const std::vector<SourceFile> files = [] {
    const char* env = std::getenv("TARV_CORPUS");
    const fs::path dir = env != nullptr ? env : TARV_CORPUS_DIR;
    std::vector<SourceFile> out;
    std::error_code ec;
    // A missing directory gives an empty list, which BM_Corpus reports as a skip.
    if (!fs::is_directory(dir, ec)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      const auto ext = e.path().extension();
      if (!e.is_regular_file() || (ext != ".sv" && ext != ".svh" && ext != ".v")) continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream buf;
      buf << in.rdbuf();
      out.push_back({e.path(), e.path().string(), buf.str()});
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    return out;
  }();
  return files;
}

// Cache and state are new for each call, so no macro definition or cached work passes from one
// text to the next. The result is the token count on success and the error count on failure;
// callers use it only to keep the work from being optimized away.
std::size_t preprocess_one(const std::string& text, const std::string& name,
                           std::vector<fs::path> paths) {
  pp::PreprocessorCache cache;
  pp::PreprocessorState state(std::move(paths), {});
  pp::TextTokenSource source(text, name);
  auto out = pp::preprocess(source, state, cache);
  return out ? out->size() : state.errors.size();
}

void BM_Corpus(benchmark::State& state) {
  const auto& files = corpus();
  if (files.empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  std::size_t bytes = 0;
  for (const auto& f : files) bytes += f.text.size();
  for (auto _ : state) {
    for (const auto& f : files) {
      // The file's own directory is the only include path it gets.
      benchmark::DoNotOptimize(preprocess_one(f.text, f.name, {f.path.parent_path()}));
    }
  }
  // Counts the corpus files' own text once per iteration; text pulled in by includes takes time
  // but adds no bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_Corpus)->Unit(benchmark::kMillisecond);

// Function-like macros with defaults, nested uses in arguments, pasted names,
// macro strings and conditionals: every line goes through expansion.
const std::string& macro_heavy() {
  static const std::string text = [] {
    std::string s;
    // The adjacent literals form one source line, since a line feed would end the macro body.
    s += "`define REG(name, width=8, rst='0) logic [width-1:0] name``_q; "
         "always_ff @(posedge clk) if (rst_n) name``_q <= name``_d; else name``_q <= rst;\n";
    s += "`define MSG(x) $display(`\"value of x is %0d`\", x)\n";
    s += "`define MAX(a, b) ((a) > (b) ? (a) : (b))\n";
    s += "`define WIDTH 16\n";
    for (int m = 0; m < 2000; ++m) {
      std::string i = std::to_string(m);
      s += "module m" + i + "(input clk, input rst_n);\n";
      // For m = 3 the width is `MAX(`WIDTH, 3), which becomes ((16) > (3) ? (16) : (3)), rst falls
      // back to '0, and name``_q pastes to a3_q. The next call gives only a name, so b3_q is 8
      // bits wide.
      s += "  `REG(a" + i + ", `MAX(`WIDTH, " + i + "))\n";
      s += "  `REG(b" + i + ")\n";
      // WIDTH is defined above, so the `ifdef branch is kept and the `else branch has to be
      // skipped in each module.
      s += "`ifdef WIDTH\n  initial `MSG(a" + i + "_q + `MAX(1, 2));\n`else\n  wire x;\n`endif\n";
      s += "endmodule\n";
    }
    return s;
  }();
  return text;
}

void BM_MacroHeavy(benchmark::State& state) {
  const std::string& text = macro_heavy();
  for (auto _ : state) benchmark::DoNotOptimize(preprocess_one(text, "macros.sv", {}));
  state.SetBytesProcessed(static_cast<std::int64_t>(text.size()) * state.iterations());
}
BENCHMARK(BM_MacroHeavy)->Unit(benchmark::kMillisecond);

// One `define with N formal parameters, the last repeating the first: the time per parameter
// should stay flat as N grows.
void BM_DefineManyParameters(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  std::string text = "`define M(p0";
  for (int i = 1; i < n; ++i) text += ", p" + std::to_string(i);
  // For n = 3 the line is `define M(p0, p1, p2, p0) x. The repeat comes last, so a check for
  // duplicates must get through all n distinct names before it meets one.
  text += ", p0) x\n";
  for (auto _ : state) benchmark::DoNotOptimize(preprocess_one(text, "params.sv", {}));
  // Items are the distinct parameters, so a steady items-per-second figure across the sizes means
  // linear cost.
  state.SetItemsProcessed(static_cast<std::int64_t>(n) * state.iterations());
}
BENCHMARK(BM_DefineManyParameters)->Arg(10'000)->Arg(40'000)->Arg(80'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
