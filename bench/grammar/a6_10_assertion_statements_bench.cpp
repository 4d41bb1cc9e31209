// Nests of immediate assertions in action blocks that must stay linear in
// their depth: each runs at depths N, 2N and 4N, so the times should double
// from one to the next.
// Run: tarv_a6_10_assertion_statements_bench [--benchmark_filter=...].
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

// assert (a) assert (a) ... ;
void BM_NestedAssertions(benchmark::State& state) {
  run_rule_parsed(state, nest(state, "assert (a) ", ";", ""), "procedural_assertion_statement_parser");
}
// assert (a) x = 1; else assert (a) x = 1; else ... ;
void BM_NestedAssertionsElse(benchmark::State& state) {
  run_rule_parsed(state, nest(state, "assert (a) x = 1; else ", ";", ""), "procedural_assertion_statement_parser");
}
// assert #0 (a) assert #0 (a) ... ; as an item.
void BM_NestedDeferredAssertionItems(benchmark::State& state) {
  run_rule_parsed(state, nest(state, "assert #0 (a) ", ";", ""), "assertion_item_parser");
}
// assert (a) assert (a) ... followed by a token no statement takes.
void BM_NestedAssertionsFailing(benchmark::State& state) {
  run_rule_parsed(state, nest(state, "assert (a) ", ")", ""), "procedural_assertion_statement_parser");
}

BENCHMARK(BM_NestedAssertions)->Arg(200)->Arg(400)->Arg(800);
BENCHMARK(BM_NestedAssertionsElse)->Arg(200)->Arg(400)->Arg(800);
BENCHMARK(BM_NestedDeferredAssertionItems)->Arg(200)->Arg(400)->Arg(800);
BENCHMARK(BM_NestedAssertionsFailing)->Arg(200)->Arg(400)->Arg(800);

}  // namespace

BENCHMARK_MAIN();
