// An instance with 1,000 and 10,000 named or ordered port connections, and a
// parameter list as long: the times should grow tenfold.
// Run: tarv_a4_1_1_module_instantiation_bench [--benchmark_filter=...].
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

std::string listed(benchmark::State& state, const std::string& open, const std::string& close,
                   std::string (*item)(int)) {
  std::string s = open;
  for (int i = 0; i < state.range(0); ++i) s += (i ? ", " : "") + item(i);
  return s + close;
}

void BM_NamedPortConnections(benchmark::State& state) {
  run_rule_parsed(state, listed(state, "m u1 (", ");", [](int i) {
             return ".p" + std::to_string(i) + "(a" + std::to_string(i) + ")";
           }),
           "module_instantiation_parser");
}
// The named form is tried first and fails at once, then the ordered list.
void BM_OrderedPortConnections(benchmark::State& state) {
  run_rule_parsed(state, listed(state, "m u1 (", ");", [](int i) { return "a" + std::to_string(i); }),
           "module_instantiation_parser");
}
void BM_NamedParameters(benchmark::State& state) {
  run_rule_parsed(state, listed(state, "m #(", ") u1 ();", [](int i) {
             return ".P" + std::to_string(i) + "(" + std::to_string(i) + ")";
           }),
           "module_instantiation_parser");
}

BENCHMARK(BM_NamedPortConnections)->Arg(1000)->Arg(10000);
BENCHMARK(BM_OrderedPortConnections)->Arg(1000)->Arg(10000);
BENCHMARK(BM_NamedParameters)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
