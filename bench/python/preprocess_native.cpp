// Native part of preprocess() for bench/token_scaling.py: times the preprocessor alone, then the
// conversion of its output into the values that preprocess() keeps (spanned_token_values: texts
// in one shared buffer, one context per place). Prints: output token count, best preprocessing
// seconds, best conversion seconds.
//   tarv_bench_preprocess_native FILE REPEAT
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "span_value.hpp"
#include "tarv_parser/preprocessor/preprocessor.hpp"
#include "token_value.hpp"

namespace pp = tarv_parser::preprocessor;
using namespace tarv_python;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FILE REPEAT\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string src = ss.str();
  const int repeat = std::atoi(argv[2]);
  double best = 1e9, best_values = 1e9;
  std::size_t count = 0;
  for (int r = 0; r < repeat; ++r) {
    auto t0 = Clock::now();
    pp::PreprocessorCache cache;
    pp::PreprocessorState state({}, {});
    pp::TextTokenSource source(src, "bench.sv");
    auto out = pp::preprocess(source, state, cache);
    if (!out) {
      std::fprintf(stderr, "the source does not preprocess cleanly\n");
      return 1;
    }
    count = out->size();
    auto t1 = Clock::now();
    FileNames names;
    std::vector<SpannedTokenValue> values = spanned_token_values(*out, names);
    auto t2 = Clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    best_values = std::min(best_values, std::chrono::duration<double>(t2 - t1).count());
  }
  std::printf("%zu %.6f %.6f\n", count, best, best_values);
}
