// Property and sequence parsing that must stay linear: nesting of
// parentheses, `not`, `nexttime`, `always`, `if` and clocking events, and long
// `##`, `until`, `implies`, `|->`, `and` chains. Every sequence operand tries
// the `throughout` form before the plain one and the property level retries
// sequences, so without the memo these would be exponential. Compare the
// times for N and 2N.
// Run: tarv_a2_10_assertion_declarations_bench [--benchmark_filter=...]; without Google
// Benchmark, `bench/parser_callgrind.py TARV_DUMP assertions` counts instructions for the same
// inputs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tarv_parser/lexer/lexer.hpp"
#include "tarv_parser/parser/parse.hpp"
#include "grammar_bench_support.hpp"

namespace {

using grammar_bench::lex;
using grammar_bench::run_rule_parsed;
using grammar_bench::nest;

using namespace tarv_parser;
using namespace tarv_parser::parser;

int depth(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

// --- nesting

// Not a sequence: each level fails as a sequence first and is then read as a
// parenthesised property.
void BM_NestedPropertyParentheses(benchmark::State& state) {
  run_rule_parsed(state, nest(depth(state), "(", "a |-> b", ")"), "property_expr_parser");
}
void BM_NestedSequenceParentheses(benchmark::State& state) {
  run_rule_parsed(state, nest(depth(state), "(", "a ##1 b", ")"), "sequence_expr_parser");
}
// Fails at its core: strict inside parentheses, so every level fails twice
// over (as an expression and as a sequence) and the property level retries.
void BM_NestedSequenceParenthesesFailing(benchmark::State& state) {
  run_rule_parsed(state, nest(depth(state), "(", "a and not b", ")"), "sequence_expr_parser");
}
void BM_NestedParenthesesAndNot(benchmark::State& state) {
  run_rule_parsed(state, nest(depth(state), "(", "a and not b", ")"), "property_expr_parser");
}
void BM_NestedNot(benchmark::State& state) {
  run_rule_parsed(state, nest(depth(state), "not ", "a", ""), "property_expr_parser");
}
void BM_NestedNexttime(benchmark::State& state) {
  run_rule_parsed(state, nest(depth(state), "nexttime [1] ", "a", ""), "property_expr_parser");
}
void BM_NestedAlways(benchmark::State& state) {
  run_rule_parsed(state, nest(depth(state), "always ", "a |-> b", ""), "property_expr_parser");
}
void BM_NestedIf(benchmark::State& state) {
  run_rule_parsed(state, nest(depth(state), "if (c) ", "a", " else b"), "property_expr_parser");
}
void BM_NestedClockingEvents(benchmark::State& state) {
  run_rule_parsed(state, nest(depth(state), "@(posedge clk) ", "not a", ""), "property_expr_parser");
}
void BM_NestedFirstMatch(benchmark::State& state) {
  run_rule_parsed(state, nest(depth(state), "first_match(", "a ##1 b", ", x = 1)"), "sequence_expr_parser");
}

// --- chains

std::string chain(int n, const std::string& first, const std::string& link) {
  std::string s = first;
  for (int i = 1; i < n; ++i) s += link;
  return s;
}

void BM_DelayChain(benchmark::State& state) {
  run_rule_parsed(state, chain(depth(state), "a", " ##1 a"), "sequence_expr_parser");
}
void BM_LeadingDelayChain(benchmark::State& state) {
  run_rule_parsed(state, nest(depth(state), "##1 ", "a", ""), "sequence_expr_parser");
}
void BM_UntilChain(benchmark::State& state) {
  run_rule_parsed(state, chain(depth(state), "a", " until a"), "property_expr_parser");
}
void BM_ImpliesChain(benchmark::State& state) {
  run_rule_parsed(state, chain(depth(state), "a", " implies a"), "property_expr_parser");
}
void BM_ImplicationChain(benchmark::State& state) {
  run_rule_parsed(state, chain(depth(state), "a", " |-> a"), "property_expr_parser");
}
// Left-grouping: the loop, not recursion.
void BM_AndChain(benchmark::State& state) {
  run_rule_parsed(state, chain(depth(state), "a", " and a"), "property_expr_parser");
}
// Each `and` is first tried as a sequence operator and handed back.
void BM_AndNotChain(benchmark::State& state) {
  run_rule_parsed(state, chain(depth(state), "a", " and not a"), "property_expr_parser");
}

#define TARV_DEPTHS ->Arg(100)->Arg(200)->Arg(400)->Arg(800)
BENCHMARK(BM_NestedPropertyParentheses) TARV_DEPTHS;
BENCHMARK(BM_NestedSequenceParentheses) TARV_DEPTHS;
BENCHMARK(BM_NestedSequenceParenthesesFailing) TARV_DEPTHS;
BENCHMARK(BM_NestedParenthesesAndNot) TARV_DEPTHS;
BENCHMARK(BM_NestedNot) TARV_DEPTHS;
BENCHMARK(BM_NestedNexttime) TARV_DEPTHS;
BENCHMARK(BM_NestedAlways) TARV_DEPTHS;
BENCHMARK(BM_NestedIf) TARV_DEPTHS;
BENCHMARK(BM_NestedClockingEvents) TARV_DEPTHS;
BENCHMARK(BM_NestedFirstMatch) TARV_DEPTHS;
BENCHMARK(BM_DelayChain) TARV_DEPTHS;
BENCHMARK(BM_LeadingDelayChain) TARV_DEPTHS;
BENCHMARK(BM_UntilChain) TARV_DEPTHS;
BENCHMARK(BM_ImpliesChain) TARV_DEPTHS;
BENCHMARK(BM_ImplicationChain) TARV_DEPTHS;
BENCHMARK(BM_AndChain)->Arg(10'000)->Arg(20'000)->Arg(40'000);
BENCHMARK(BM_AndNotChain)->Arg(10'000)->Arg(20'000)->Arg(40'000);
#undef TARV_DEPTHS

}  // namespace

BENCHMARK_MAIN();
