// Native part of bench/lex_python.py: times lexing alone, then lexing with the owned token
// values that lex() makes before each Python object (texts in the shared source buffer, one
// shared file name). Prints: token count, best lexing seconds, best lexing-with-values seconds.
//   tarv_bench_lex_native FILE REPEAT
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "node.hpp"
#include "tarv_parser/lexer/lexer.hpp"
#include "token.hpp"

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
  double best_lex = 1e9, best_values = 1e9;
  std::size_t count = 0;
  for (int r = 0; r < repeat; ++r) {
    auto t0 = Clock::now();
    std::size_t n = 0;
    {
      tarv_parser::lexer::SpannedTokens lexing(src, "bench.sv");
      tarv_parser::SpannedToken t;
      while (lexing.next(t)) ++n;
    }
    auto t1 = Clock::now();
    SharedText source = SharedText::adopt(std::string(src));
    SharedText file("bench.sv");
    const std::string_view text = source.view();
    std::vector<SpannedTokenValue> values;
    tarv_parser::lexer::SpannedTokens it(text, "bench.sv");
    tarv_parser::SpannedToken t;
    while (it.next(t)) {
      const auto offset = t.token.has_text() ? t.token.text().data() - text.data() : 0;
      values.push_back({token_value(t.token, source, static_cast<std::uint32_t>(offset)),
                        SpanValue(file, t.span.start, t.span.end)});
    }
    auto t2 = Clock::now();
    count = n;
    best_lex = std::min(best_lex, std::chrono::duration<double>(t1 - t0).count());
    best_values = std::min(best_values, std::chrono::duration<double>(t2 - t1).count());
  }
  std::printf("%zu %.6f %.6f\n", count, best_lex, best_values);
}
