// Covergroup inputs that must stay linear in their length or depth: each runs
// at N, 2N and 4N, so the times should double from one to the next. The
// counters give the tokens, the tokens taken and the outcome (0 parsed,
// 2 stack exhausted): the deepest nest must end cleanly, not crash.
// Run: tarv_a2_11_covergroup_declarations_bench [--benchmark_filter=...].
#include <benchmark/benchmark.h>

#include <string>

#include "grammar_bench_support.hpp"

namespace {

using grammar_bench::depth;
using grammar_bench::nest;
using grammar_bench::repeat;
using grammar_bench::run_rule;

// a && a && ... && b: one cross-set expression, read by the expression loop.
void BM_SelectNameChain(benchmark::State& state) {
  run_rule(state, repeat(depth(state) - 1, "a && ") + "b", "select_expression_parser");
}
// binsof(a) && ... && binsof(b): the select loop itself, flat.
void BM_SelectConditionChain(benchmark::State& state) {
  run_rule(state, repeat(depth(state) - 1, "binsof(a) && ") + "binsof(b)", "select_expression_parser");
}
// binsof(a) && binsof(b) || ...: both operators and their powers.
void BM_SelectAndOrChain(benchmark::State& state) {
  run_rule(state, repeat(depth(state) / 2, "binsof(a) && binsof(b) || ") + "binsof(c)", "select_expression_parser");
}
// binsof(a) with (x) with (x) ...: the postfix operator repeated.
void BM_SelectWithChain(benchmark::State& state) {
  run_rule(state, "binsof(a)" + repeat(depth(state), " with (x)"), "select_expression_parser");
}
// ((...(binsof(a))...)): one recursion per level.
void BM_NestedParenthesisedSelects(benchmark::State& state) {
  run_rule(state, nest(depth(state), "(", "binsof(a)", ")"), "select_expression_parser");
}
// ((...(a)...)): the innermost name is a cross-set expression.
void BM_NestedParenthesisedNames(benchmark::State& state) {
  run_rule(state, nest(depth(state), "(", "a", ")"), "select_expression_parser");
}
// ((...(binsof(a) &&)...)): the innermost select fails, and so does every
// level's parenthesis; each level's cross-set expression fails at once.
void BM_NestedParenthesisedSelectsFailing(benchmark::State& state) {
  run_rule(state, nest(depth(state), "(", "binsof(a) &&", ")"), "select_expression_parser");
}
// Nested far beyond the stack: ends with the stack-exhausted outcome.
void BM_DeepParenthesisedSelects(benchmark::State& state) {
  run_rule(state, nest(depth(state), "(", "binsof(a)", ")"), "select_expression_parser");
}
// a && a && ... && binsof(b): every name before the condition is first read
// as the start of a cross-set expression that runs to the condition and
// fails there, so this one grows with the square of the names: a name is a
// cross identifier only after the longer reading has failed.
void BM_SelectNamesBeforeCondition(benchmark::State& state) {
  run_rule(state, repeat(depth(state), "a && ") + "binsof(b)", "select_expression_parser");
}
// begin f or begin f or ...: the block event loop.
void BM_BlockEventOrChain(benchmark::State& state) {
  run_rule(state, repeat(depth(state) - 1, "begin f or ") + "end g", "block_event_expression_parser");
}
// A covergroup of N cover points, each with range-list and transition bins.
void BM_CovergroupOfCoverPoints(benchmark::State& state) {
  run_rule(state,
           "covergroup cg @(posedge clk); " +
               repeat(depth(state), "c : coverpoint a iff (en) { bins b[] = {[0:3], 7}; bins t = (1 => 2 [* 2]); } ") +
               "endgroup",
           "covergroup_declaration_parser");
}
// (1 => 2 => ... => 3): a long transition set.
void BM_TransitionChain(benchmark::State& state) {
  run_rule(state, "(" + repeat(depth(state), "1 => ") + "3)", "trans_list_parser");
}
// f(1, 2, ..., 3): a long let argument list.
void BM_LetArguments(benchmark::State& state) {
  run_rule(state, "f(" + repeat(depth(state), "1, ") + "3)", "let_expression_parser");
}
// f(f(...f(1).m()...).m()).m(): let expressions as method-call roots.
void BM_NestedLetRoots(benchmark::State& state) {
  run_rule(state, nest(depth(state), "f(", "1", ").m()"), "expression_parser");
}

BENCHMARK(BM_SelectNameChain)->Arg(25000)->Arg(50000)->Arg(100000);
BENCHMARK(BM_SelectConditionChain)->Arg(25000)->Arg(50000)->Arg(100000);
BENCHMARK(BM_SelectAndOrChain)->Arg(25000)->Arg(50000)->Arg(100000);
BENCHMARK(BM_SelectWithChain)->Arg(25000)->Arg(50000)->Arg(100000);
BENCHMARK(BM_NestedParenthesisedSelects)->Arg(2000)->Arg(4000)->Arg(8000);
BENCHMARK(BM_NestedParenthesisedNames)->Arg(2000)->Arg(4000)->Arg(8000);
BENCHMARK(BM_NestedParenthesisedSelectsFailing)->Arg(2000)->Arg(4000)->Arg(8000);
BENCHMARK(BM_DeepParenthesisedSelects)->Arg(50000);
BENCHMARK(BM_SelectNamesBeforeCondition)->Arg(1000)->Arg(2000)->Arg(4000);
BENCHMARK(BM_BlockEventOrChain)->Arg(25000)->Arg(50000)->Arg(100000);
BENCHMARK(BM_CovergroupOfCoverPoints)->Arg(1000)->Arg(2000)->Arg(4000);
BENCHMARK(BM_TransitionChain)->Arg(25000)->Arg(50000)->Arg(100000);
BENCHMARK(BM_LetArguments)->Arg(25000)->Arg(50000)->Arg(100000);
BENCHMARK(BM_NestedLetRoots)->Arg(200)->Arg(400)->Arg(800);

}  // namespace

BENCHMARK_MAIN();
