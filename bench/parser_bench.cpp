// Expression parsing that must stay linear in the input: nesting 20, 40 and
// 80 deep (parentheses, calls, concatenations, constant expressions) and a
// long chain of one operator. Compare the times for N and 2N.
// Run: tarv_parser_bench [--benchmark_filter=...]; without Google Benchmark,
// `bench/parser_callgrind.py TARV_DUMP expressions` counts instructions for the same inputs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tarv_parser/lexer/lexer.hpp"
#include "tarv_parser/parser/parse.hpp"
#include "grammar/grammar_bench_support.hpp"

namespace {

using grammar_bench::depth;
using grammar_bench::nest;
using grammar_bench::run_rule_parsed;

void BM_NestedParentheses(benchmark::State& state) {
  run_rule_parsed(state, nest(depth(state), "(", "a", ")") + " + b", "expression_parser");
}
void BM_NestedCalls(benchmark::State& state) {
  run_rule_parsed(state, nest(depth(state), "f(", "a", ")"), "expression_parser");
}
void BM_NestedConcatenations(benchmark::State& state) {
  run_rule_parsed(state, nest(depth(state), "{a, ", "b", "}"), "expression_parser");
}
void BM_NestedConstantParentheses(benchmark::State& state) {
  run_rule_parsed(state, nest(depth(state), "(", "1", ")") + " - 1", "constant_expression_parser");
}
void BM_NestedSelects(benchmark::State& state) {
  run_rule_parsed(state, nest(depth(state), "a[", "i", "]"), "expression_parser");
}
// A nest that fails at its core: the exact second pass and its merged errors.
void BM_NestedParenthesesFailing(benchmark::State& state) {
  run_rule_parsed(state, nest(depth(state), "(", "a +", ")"), "expression_parser");
}
void BM_NestedMethodCalls(benchmark::State& state) {
  run_rule_parsed(state, nest(depth(state), "a.m(", "x", ")"), "expression_parser");
}
void BM_NestedSystemCalls(benchmark::State& state) {
  run_rule_parsed(state, nest(depth(state), "$f(", "x", ", 1)"), "expression_parser");
}
// Without let expressions a method root is never a call, so the chain parses
// as its first call and leaves the rest: the figure is the rejection cost.
void BM_MethodChain(benchmark::State& state) {
  std::string s = "a";
  for (int i = 0; i < state.range(0); ++i) s += ".m()";
  run_rule_parsed(state, s, "subroutine_call_parser");
}
void BM_NestedBraces(benchmark::State& state) {
  run_rule_parsed(state, nest(depth(state), "{", "a", "}"), "expression_parser");
}
void BM_NestedMultipleConcatenations(benchmark::State& state) {
  run_rule_parsed(state, nest(depth(state), "{2{", "a", "}}"), "expression_parser");
}
void BM_NestedStreaming(benchmark::State& state) {
  run_rule_parsed(state, nest(depth(state), "{>>{", "a", "}}"), "expression_parser");
}
void BM_NestedLvalueBraces(benchmark::State& state) {
  run_rule_parsed(state, nest(depth(state), "{a, ", "b", "}"), "variable_lvalue_parser");
}
void BM_NestedConstantCalls(benchmark::State& state) {
  run_rule_parsed(state, nest(depth(state), "f(", "1", ")") + " - 1", "constant_expression_parser");
}
// A call nest followed by a failure: the exact pass parses the nest again
// building errors, and every noted failure of every level merges.
void BM_NestedCallsFailing(benchmark::State& state) {
  run_rule_parsed(state, "(" + nest(depth(state), "f(", "a", ")") + " + )", "expression_parser");
}
void BM_NestedMethodCallsFailing(benchmark::State& state) {
  run_rule_parsed(state, "(" + nest(depth(state), "a.m(", "x", ")") + " + )", "expression_parser");
}
void BM_NestedBracesFailing(benchmark::State& state) {
  run_rule_parsed(state, nest(depth(state), "{", "a +", "}"), "expression_parser");
}
void BM_Chain(benchmark::State& state) {
  std::string s = "a";
  for (int i = 1; i < state.range(0); ++i) s += " + a";
  run_rule_parsed(state, s, "expression_parser");
}

BENCHMARK(BM_NestedParentheses)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedCalls)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedConcatenations)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedConstantParentheses)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedSelects)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedParenthesesFailing)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedMethodCalls)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedSystemCalls)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_MethodChain)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedBraces)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedMultipleConcatenations)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedStreaming)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedLvalueBraces)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedConstantCalls)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedCallsFailing)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedMethodCallsFailing)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedBracesFailing)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_Chain)->Arg(50'000)->Arg(100'000)->Arg(200'000);

}  // namespace

BENCHMARK_MAIN();
