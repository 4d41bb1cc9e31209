// Class bodies and constraints that must stay linear: a class of N members, a
// constraint block of N constraints, implication chains `a -> b -> ... -> {}`
// N long (each level first reads the rest of the chain as one expression) and
// nests of `if`/`foreach` constraints, at N, 2N and 4N; the times should double
// from one to the next. The deepest nests end with the clean stack-exhausted
// outcome (status 2).
// Run: tarv_a1_10_constraints_bench [--benchmark_filter=...].
#include "grammar_bench_support.hpp"

#include "tarv_parser/parser/grammar.hpp"

namespace {

using namespace tarv_parser::parser;
using namespace tarv_parser::parser::grammar;
using namespace tarv_parser::parser::rules;

// A class body as the class declaration reads it.
Result<Piece> class_body(TokenStream& s) {
  static constexpr auto body = seq(many(class_item_parser), K::Endclass);
  return body(s);
}

std::string numbered(long n, const char* const* forms, long count) {
  std::string out;
  for (long i = 0; i < n; ++i) {
    std::string item = forms[i % count];
    const std::string num = std::to_string(i);
    for (std::size_t at = item.find("{}"); at != std::string::npos; at = item.find("{}", at))
      item.replace(at, 2, num);
    out += item;
  }
  return out;
}

void BM_ClassMembers(benchmark::State& state) {
  static const char* const kMembers[] = {
      "rand bit [7:0] x{};\n",
      "local static int s{} = 0;\n",
      "constraint c{} { x{} < 8'd200; x{} dist { [0:9] := 1, [10:255] :/ 3 }; }\n",
      "function void f{}(int a); s{} = a; endfunction\n",
      "extern virtual task t{}(input int a);\n",
      "int q{}[$];\n",
  };
  const long n = grammar_bench::depth(state);
  const auto toks = grammar_bench::lex(numbered(n, kMembers, 6) + "endclass");
  ParseOutcome::Status status = ParseOutcome::Status::Internal;
  for (auto _ : state) {
    ParseOutcome o = parse_rule(toks, &class_body);
    status = o.status;
    benchmark::DoNotOptimize(o.end);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * n);
  state.counters["tokens"] = static_cast<double>(toks.size());
  state.counters["status"] = static_cast<double>(status);
}

void BM_ConstraintBlock(benchmark::State& state) {
  static const char* const kConstraints[] = {
      "x{} < 10;\n",
      "soft y{} == 1;\n",
      "z{} dist { 0 := 1, [1:3] :/ 2 };\n",
      "if (m{}) a == 1; else a == 2;\n",
      "foreach (arr[i]) arr[i] < {};\n",
      "m{} -> { b == 1; c == 2; }\n",
      "unique { p, q, r{} };\n",
      "solve a before b{};\n",
  };
  grammar_bench::run_rule(state, "{\n" + numbered(grammar_bench::depth(state), kConstraints, 8) + "}",
                          "constraint_block_parser");
}

void BM_ImplicationChain(benchmark::State& state) {
  grammar_bench::run_rule(state, grammar_bench::repeat(grammar_bench::depth(state), "a -> ") + "{ x; }",
                          "constraint_expression_parser");
}
// The chain's braced set is not closed: every level fails.
void BM_ImplicationChainFailing(benchmark::State& state) {
  grammar_bench::run_rule(state, grammar_bench::repeat(grammar_bench::depth(state), "a -> ") + "{ x; ",
                          "constraint_expression_parser");
}
void BM_NestedImplicationSets(benchmark::State& state) {
  grammar_bench::run_rule(state, grammar_bench::nest(grammar_bench::depth(state), "a -> { ", "x;", " }"),
                          "constraint_expression_parser");
}
void BM_NestedIf(benchmark::State& state) {
  grammar_bench::run_rule(state, grammar_bench::nest(grammar_bench::depth(state), "if (a) ", "x;", ""),
                          "constraint_expression_parser");
}
void BM_NestedForeach(benchmark::State& state) {
  grammar_bench::run_rule(state, grammar_bench::nest(grammar_bench::depth(state), "foreach (a[i]) ", "x;", ""),
                          "constraint_expression_parser");
}

BENCHMARK(BM_ClassMembers)->Arg(2'500)->Arg(5'000)->Arg(10'000);
BENCHMARK(BM_ConstraintBlock)->Arg(2'500)->Arg(5'000)->Arg(10'000);
BENCHMARK(BM_ImplicationChain)->Arg(500)->Arg(1'000)->Arg(2'000);
BENCHMARK(BM_ImplicationChainFailing)->Arg(500)->Arg(1'000)->Arg(2'000);
BENCHMARK(BM_NestedImplicationSets)->Arg(500)->Arg(1'000)->Arg(2'000);
BENCHMARK(BM_NestedIf)->Arg(500)->Arg(1'000)->Arg(2'000)->Arg(50'000);
BENCHMARK(BM_NestedForeach)->Arg(500)->Arg(1'000)->Arg(2'000)->Arg(50'000);

}  // namespace

BENCHMARK_MAIN();
