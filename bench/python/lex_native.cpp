// Native part of lex() for bench/token_scaling.py: times lexing alone, then lexing with the
// compact values that lex() puts in its Python objects (one shared context: source buffer and
// file name). Prints: token count, best lexing seconds, best lexing-with-values seconds.
//   tarv_bench_lex_native FILE REPEAT
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "span_value.hpp"
#include "tarv_parser/lexer/lexer.hpp"
#include "token_value.hpp"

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
    const ContextRef context = ContextRef::make(SharedText::adopt(std::string(src)),
                                                SpanValue(SharedText("bench.sv"), 0, 0));
    const std::string_view text = context.get()->texts.view();
    std::vector<SpannedTokenValue> values;
    tarv_parser::lexer::SpannedTokens it(text, "bench.sv");
    tarv_parser::SpannedToken t;
    while (it.next(t)) {
      const std::string_view piece = t.token.has_text() ? t.token.text() : std::string_view();
      const auto offset = piece.empty() ? 0 : piece.data() - text.data();
      values.emplace_back(context, t.token.number(), static_cast<std::uint32_t>(offset),
                          static_cast<std::uint32_t>(piece.size()), t.span.start, t.span.end);
    }
    auto t2 = Clock::now();
    count = n;
    best_lex = std::min(best_lex, std::chrono::duration<double>(t1 - t0).count());
    best_values = std::min(best_values, std::chrono::duration<double>(t2 - t1).count());
  }
  std::printf("%zu %.6f %.6f\n", count, best_lex, best_values);
}
