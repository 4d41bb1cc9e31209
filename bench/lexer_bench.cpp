// Lexer throughput over the sv-tests corpus, and the inputs whose lookahead
// must stay linear (compare the times for N and 2N).
// Run: tarv_lexer_bench [--benchmark_filter=...]; TARV_CORPUS overrides the corpus directory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tarv_parser/lexer/lexer.hpp"

namespace {

using tarv_parser::lexer::LexItem;
using tarv_parser::lexer::Lexer;

// Every corpus file, in path order, joined by line feeds.
const std::string& corpus_text() {
  // Built on the first call and kept for the rest of the process. The library may call a benchmark
  // function several times while it settles on an iteration count; those calls reuse the text.
  static const std::string text = [] {
    const char* env = std::getenv("TARV_CORPUS");
    const std::filesystem::path dir = env != nullptr ? env : TARV_CORPUS_DIR;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // The error_code overload does not throw on a missing directory, so the text stays empty and
    // BM_LexCorpus skips.
    if (std::filesystem::is_directory(dir, ec)) {
      for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (e.is_regular_file()) files.push_back(e.path());
      }
    }
    // Directory iteration has no fixed order; sorting gives the same text on each run over the
    // same files.
    std::sort(files.begin(), files.end());
    std::string all;
    for (const auto& f : files) {
      std::ifstream in(f, std::ios::binary);
      std::stringstream buf;
      buf << in.rdbuf();
      all += buf.str();
      // Keeps the last token of one file from running into the first of the next, and ends a line
      // comment left open at the end of a file.
      all += '\n';
    }
    return all;
  }();
  return text;
}

std::size_t lex_count(const std::string& src) {
  Lexer lexer(src);
  LexItem item;
  std::size_t n = 0;
  while (lexer.next(item)) ++n;
  return n;
}

void run(benchmark::State& state, const std::string& src) {
  std::size_t tokens = 0;
  for (auto _ : state) {
    tokens = lex_count(src);
    benchmark::DoNotOptimize(tokens);
  }
  // Bytes lexed over all iterations; kIsRate divides the counter by the measured time. With
  // 2,000,000 bytes, 100 iterations and 0.5 s, 200 / 0.5 shows as 400 MB/s, a megabyte being 10^6
  // bytes.
  const double bytes = static_cast<double>(src.size()) * static_cast<double>(state.iterations());
  state.counters["MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsRate);
  state.counters["tokens"] = static_cast<double>(tokens);
}

void BM_LexCorpus(benchmark::State& state) {
  const std::string& src = corpus_text();
  if (src.empty()) {
    state.SkipWithError("corpus not found; set TARV_CORPUS");
    return;
  }
  state.counters["bytes"] = static_cast<double>(src.size());
  run(state, src);
}
BENCHMARK(BM_LexCorpus)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The lookahead cases: each is built for N; the reported complexity should be O(N).
std::string blank_lines(std::size_t n) { return std::string(n, '\n'); }
std::string spaces_without_apostrophe(std::size_t n) { return std::string(n, ' ') + "x"; }
std::string space_line_pairs(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += " \n";
  return s;
}
std::string blank_lines_then_bad_number(std::size_t n) { return std::string(n, '\n') + "'q"; }
std::string digit_then_blank_lines(std::size_t n) { return "1" + std::string(n, '\n') + "x"; }
std::string backslashes_then_bad_byte(std::size_t n) { return std::string(n, '\\') + "\x7f"; }
// N / 2 two-byte pairs and then the bad byte: N = 10 gives five pairs, 11 bytes in all.
std::string escaped_run_then_bad_byte(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n / 2; ++i) s += "\\a";
  return s + "\x7f";
}

template <std::string (*Make)(std::size_t)>
void BM_Linear(benchmark::State& state) {
  const std::string src = Make(static_cast<std::size_t>(state.range(0)));
  run(state, src);
  // Complexity() fits its curve against this N, so each run must set it.
  state.SetComplexityN(state.range(0));
}

// Stringizing fn gives each generator its own name, such as BM_Linear/blank_lines. oN fixes the
// shape of the fitted curve instead of finding it, so growth that is not linear shows as a high
// RMS, or as times that more than double from one size to the next.
#define LINEAR_CASE(fn)                                                        \
  BENCHMARK_TEMPLATE(BM_Linear, fn)                                            \
      ->Name("BM_Linear/" #fn)                                                 \
      ->Arg(100000)                                                            \
      ->Arg(200000)                                                            \
      ->Arg(400000)                                                            \
      ->Unit(benchmark::kMicrosecond)                                          \
      ->Complexity(benchmark::oN)

LINEAR_CASE(blank_lines);
LINEAR_CASE(spaces_without_apostrophe);
LINEAR_CASE(space_line_pairs);
LINEAR_CASE(blank_lines_then_bad_number);
LINEAR_CASE(digit_then_blank_lines);
LINEAR_CASE(backslashes_then_bad_byte);
LINEAR_CASE(escaped_run_then_bad_byte);

}  // namespace

BENCHMARK_MAIN();
