// Generate constructs nested 5, 10, 20 and 40 deep in a generate region,
// levels alternating between a labelled if-generate block and a loop block.
// Every level is tried by the module, interface and checker item grammars in
// turn, so a failure at the innermost level would cost 3^depth parses without
// the memo of the constructs: the times should double from one depth to the
// next (the failing nest's error list grows to its cap first, so the ratio
// settles to 2 from depth 20 on).
// Run: tarv_a4_2_generated_instantiation_bench [--benchmark_filter=...].
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tarv_parser/lexer/lexer.hpp"
#include "tarv_parser/parser/parse.hpp"
#include "grammar_bench_support.hpp"

namespace {

using grammar_bench::lex;
using grammar_bench::run_rule_parsed;

using namespace tarv_parser;
using namespace tarv_parser::parser;

std::string nested_generate(benchmark::State& state, const std::string& innermost) {
  const auto depth = state.range(0);
  std::string s = "generate ";
  for (int i = 0; i < depth; ++i) {
    const std::string n = std::to_string(i);
    s += i % 2 == 0 ? "if (W > " + n + ") begin : b" + n + " "
                    : "for (genvar i" + n + " = 0; i" + n + " < 2; i" + n + "++) begin ";
  }
  s += innermost;
  for (int i = 0; i < depth; ++i) s += "end ";
  return s + "endgenerate";
}

void BM_NestedGenerate(benchmark::State& state) {
  run_rule_parsed(state, nested_generate(state, "assign a = b; "), "generate_region_parser");
}
// A stray operator in the innermost block: every level fails.
void BM_NestedGenerateFailing(benchmark::State& state) {
  run_rule_parsed(state, nested_generate(state, "assign a = b; + "), "generate_region_parser");
}

BENCHMARK(BM_NestedGenerate)->Arg(5)->Arg(10)->Arg(20)->Arg(40);
BENCHMARK(BM_NestedGenerateFailing)->Arg(5)->Arg(10)->Arg(20)->Arg(40);

}  // namespace

BENCHMARK_MAIN();
