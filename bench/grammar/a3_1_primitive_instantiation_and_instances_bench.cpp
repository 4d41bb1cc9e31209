// Gate instantiations with 1,000 and 10,000 instances: the times should grow
// tenfold. The n-output gate looks one terminal ahead at every output.
// Run: tarv_a3_1_primitive_instantiation_and_instances_bench [--benchmark_filter=...].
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

std::string instances(benchmark::State& state, const std::string& type, const std::string& terminals) {
  std::string s = type + " ";
  for (int i = 0; i < state.range(0); ++i) s += (i ? ", g" : "g") + std::to_string(i) + " " + terminals;
  return s + ";";
}

void BM_NInputGateInstances(benchmark::State& state) {
  run_rule_parsed(state, instances(state, "and", "(o, a, b)"), "gate_instantiation_parser");
}
void BM_NOutputGateInstances(benchmark::State& state) {
  run_rule_parsed(state, instances(state, "buf", "(o1, o2, o3, i)"), "gate_instantiation_parser");
}
// The pull gates try their strength at each instance's first parenthesis.
void BM_PullGateInstances(benchmark::State& state) {
  run_rule_parsed(state, instances(state, "pullup", "(w)"), "gate_instantiation_parser");
}

BENCHMARK(BM_NInputGateInstances)->Arg(1000)->Arg(10000);
BENCHMARK(BM_NOutputGateInstances)->Arg(1000)->Arg(10000);
BENCHMARK(BM_PullGateInstances)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
