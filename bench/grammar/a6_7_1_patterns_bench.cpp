// Nests of assignment patterns and patterns that must stay linear in their
// depth: each runs at depths N, 2N and 4N, so the times should double from
// one to the next. The keyed and failing nests are the ones whose forms parse
// the same first element again.
// Run: tarv_a6_7_1_patterns_bench [--benchmark_filter=...].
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

std::string nest(benchmark::State& state, const std::string& open, const std::string& inner,
                 const std::string& close) {
  const auto depth = state.range(0);
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += inner;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

// '{'{'{1}}}: the positional form succeeds at every level.
void BM_NestedPositionalPatterns(benchmark::State& state) {
  run_rule_parsed(state, nest(state, "'{", "1", "}"), "assignment_pattern_expression_parser");
}
// '{'{'{1: 1}: 1}: 1}: each level's positional form parses the nested first
// element and then fails at `:`; the array form parses it again as a key.
void BM_NestedPatternKeys(benchmark::State& state) {
  run_rule_parsed(state, nest(state, "'{", "1", ": 1}"), "assignment_pattern_expression_parser");
}
// '{0: '{0: '{0: 1}}}: keyed values, reached after the positional form fails.
void BM_NestedKeyedPatterns(benchmark::State& state) {
  run_rule_parsed(state, nest(state, "'{0: ", "1", "}"), "assignment_pattern_expression_parser");
}
// '{'{'{}}}: every form of every level fails; the exact pass runs as well.
void BM_NestedPatternsFailing(benchmark::State& state) {
  run_rule_parsed(state, nest(state, "'{", "", "}"), "assignment_pattern_expression_parser");
}
// Typed patterns in an expression: T'{T'{1}}.
void BM_NestedTypedPatterns(benchmark::State& state) {
  run_rule_parsed(state, nest(state, "T'{", "1", "}"), "expression_parser");
}
// '{'{.*}}: the constant-expression arm fails at every level before the list arm.
void BM_NestedPatternLists(benchmark::State& state) {
  run_rule_parsed(state, nest(state, "'{", ".*", "}"), "pattern_parser");
}

BENCHMARK(BM_NestedPositionalPatterns)->Arg(200)->Arg(400)->Arg(800);
BENCHMARK(BM_NestedPatternKeys)->Arg(200)->Arg(400)->Arg(800);
BENCHMARK(BM_NestedKeyedPatterns)->Arg(200)->Arg(400)->Arg(800);
BENCHMARK(BM_NestedPatternsFailing)->Arg(200)->Arg(400)->Arg(800);
BENCHMARK(BM_NestedTypedPatterns)->Arg(200)->Arg(400)->Arg(800);
BENCHMARK(BM_NestedPatternLists)->Arg(200)->Arg(400)->Arg(800);

}  // namespace

BENCHMARK_MAIN();
