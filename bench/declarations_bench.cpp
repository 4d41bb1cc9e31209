// Data types and declarations that must stay linear in their nesting: structs
// inside structs, type references inside type references, casts inside casts,
// parameterised class types, class-scope chains, delays around nested
// parentheses, and the same nests made to fail at their core (the exact
// second pass). Compare the times for N and 2N. The Deep* runs nest 50,000
// levels and must end in the stack-exhausted outcome (counter status = 2),
// never in a crash.
// Run: tarv_declarations_bench [--benchmark_filter=...].
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tarv_parser/lexer/lexer.hpp"
#include "tarv_parser/parser/parse.hpp"

namespace {

using namespace tarv_parser;
using namespace tarv_parser::parser;

// Drops newline tokens only, so a comment added to a benchmark's source would reach the parser.
std::vector<SpannedToken> lex(const std::string& src) {
  std::vector<SpannedToken> out;
  for (auto& t : lexer::lex_all(src, "bench.sv"))
    if (t.token.kind != TokenKind::Newline) out.push_back(t);
  return out;
}

// Repeats open and close equally often around one core: nest(2, "type(", "int", ")") gives
// "type(type(int))". A depth of 0 gives the core alone.
std::string nest(long depth, const std::string& open, const std::string& inner, const std::string& close) {
  std::string s;
  // The exact final length: 50,000 levels of "struct { " and " } a;" around "int x;" take 50,000 *
  // 14 + 6 = 700,006 characters, reserved once.
  s.reserve(static_cast<std::size_t>(depth) * (open.size() + close.size()) + inner.size());
  for (long i = 0; i < depth; ++i) s += open;
  s += inner;
  for (long i = 0; i < depth; ++i) s += close;
  return s;
}

// Shared body of the benchmarks here. Lexing and the rule lookup happen before the loop, so the
// timed part is the parse together with the destruction of its outcome.
void run_rule(benchmark::State& state, const std::string& src, const char* rule_name) {
  const auto toks = lex(src);
  RuleFn rule = find_rule(rule_name);
  if (!rule) {
    state.SkipWithError("rule not registered");
    return;
  }
  // Starts at a value other than Ok, so success is reported only if a parse really returned it.
  ParseOutcome::Status status = ParseOutcome::Status::Internal;
  std::uint32_t end = 0;
  for (auto _ : state) {
    ParseOutcome o = parse_rule(toks, rule);
    status = o.status;
    end = o.end;
    benchmark::DoNotOptimize(o.end);
  }
  state.counters["tokens"] = static_cast<double>(toks.size());
  // To be read against the tokens counter: a smaller end means that the rule stopped before the
  // end of the source, which the status alone does not show.
  state.counters["end"] = static_cast<double>(end);
  state.counters["status"] = static_cast<double>(status);  // 0 ok, 1 error, 2 stack exhausted
}

// The nesting depth or chain length, taken from the benchmark's first Arg; a benchmark that calls
// this must be registered with one.
long depth(const benchmark::State& state) { return static_cast<long>(state.range(0)); }

void BM_NestedStructs(benchmark::State& state) {
  run_rule(state, nest(depth(state), "struct { ", "int x;", " } a;"), "data_type_parser");
}
// Leaves out the semicolon after the innermost member, so the error lies at the very centre, below
// all the open levels.
void BM_NestedStructsFailing(benchmark::State& state) {
  run_rule(state, nest(depth(state), "struct { ", "int x", " } a;"), "data_type_parser");
}
void BM_NestedTypeReferences(benchmark::State& state) {
  run_rule(state, nest(depth(state), "type(", "int", ")"), "data_type_parser");
}
// The core is a bare name, which can be read as an expression or as a type, unlike the keyword int
// above.
void BM_NestedTypeReferenceExpressions(benchmark::State& state) {
  run_rule(state, nest(depth(state), "type(", "x", ")"), "data_type_parser");
}
void BM_NestedCasts(benchmark::State& state) {
  run_rule(state, nest(depth(state), "int'(", "x", ")"), "expression_parser");
}
// Each cast becomes the operand of the next type reference: depth 2 gives "type(type(x)'(y))'(y)".
void BM_NestedTypeReferenceCasts(benchmark::State& state) {
  run_rule(state, nest(depth(state), "type(", "x", ")'(y)"), "expression_parser");
}
void BM_NestedParameterisedClassTypes(benchmark::State& state) {
  run_rule(state, nest(depth(state), "C#(", "int", ")"), "data_type_parser");
}
// Every level carries its own packed dimension: depth 2 gives "C#(C#(int) [1:0]) [1:0]".
void BM_NestedParameterisedClassTypesWithDimension(benchmark::State& state) {
  run_rule(state, nest(depth(state), "C#(", "int", ") [1:0]"), "data_type_parser");
}
// A flat chain without brackets: depth 2 gives "A::B::B::x".
void BM_ClassScopeChain(benchmark::State& state) {
  std::string s = "A";
  for (long i = 0; i < depth(state); ++i) s += "::B";
  run_rule(state, s + "::x", "class_scope_parser");
}
void BM_IncompleteClassScopedChain(benchmark::State& state) {
  std::string s = "A::$unit::C";
  for (long i = 0; i < depth(state); ++i) s += "::B";
  run_rule(state, s, "data_type_or_incomplete_class_scoped_type_parser");
}
// Only the first of the three delays is nested: depth 2 gives "#(((1)), 2, 3)".
void BM_NestedDelay(benchmark::State& state) {
  run_rule(state, "#(" + nest(depth(state), "(", "1", ")") + ", 2, 3)", "delay3_parser");
}
void BM_NestedEnumInitialisers(benchmark::State& state) {
  run_rule(state, "enum { A = " + nest(depth(state), "(", "1", ")") + " }", "data_type_parser");
}
// The same text as BM_NestedStructs, but read as a declaration, to which the outermost name and
// semicolon also belong.
void BM_NestedStructDeclarations(benchmark::State& state) {
  run_rule(state, nest(depth(state), "struct { ", "int x;", " } a;") , "data_declaration_parser");
}

// 50,000 levels: a clean stack-exhausted outcome.
void BM_DeepStructs(benchmark::State& state) {
  run_rule(state, nest(50'000, "struct { ", "int x;", " } a;"), "data_type_parser");
}
void BM_DeepTypeReferences(benchmark::State& state) {
  run_rule(state, nest(50'000, "type(", "int", ")"), "data_type_parser");
}
void BM_DeepParameterisedClassTypes(benchmark::State& state) {
  run_rule(state, nest(50'000, "C#(", "int", ")"), "data_type_parser");
}
// Passes a single delay, where BM_NestedDelay passes three.
void BM_DeepDelay(benchmark::State& state) {
  run_rule(state, "#(" + nest(50'000, "(", "1", ")") + ")", "delay3_parser");
}
void BM_DeepCasts(benchmark::State& state) {
  run_rule(state, nest(50'000, "int'(", "x", ")"), "expression_parser");
}

// Pasted after BENCHMARK(...), whose result takes further calls. Each depth doubles the last, so
// linear work takes about twice as long per step and quadratic work about four times.
#define TARV_DEPTHS ->Arg(20)->Arg(40)->Arg(80)
BENCHMARK(BM_NestedStructs) TARV_DEPTHS;
BENCHMARK(BM_NestedStructsFailing) TARV_DEPTHS;
BENCHMARK(BM_NestedTypeReferences) TARV_DEPTHS;
BENCHMARK(BM_NestedTypeReferenceExpressions) TARV_DEPTHS;
BENCHMARK(BM_NestedCasts) TARV_DEPTHS;
BENCHMARK(BM_NestedTypeReferenceCasts) TARV_DEPTHS;
BENCHMARK(BM_NestedParameterisedClassTypes) TARV_DEPTHS;
BENCHMARK(BM_NestedParameterisedClassTypesWithDimension) TARV_DEPTHS;
BENCHMARK(BM_NestedDelay) TARV_DEPTHS;
BENCHMARK(BM_NestedEnumInitialisers) TARV_DEPTHS;
BENCHMARK(BM_NestedStructDeclarations) TARV_DEPTHS;
// The chains grow in length and not in bracket depth, so they run at far larger sizes than the
// nests.
BENCHMARK(BM_ClassScopeChain)->Arg(5'000)->Arg(10'000)->Arg(20'000);
BENCHMARK(BM_IncompleteClassScopedChain)->Arg(5'000)->Arg(10'000)->Arg(20'000);
// The depth is fixed inside the Deep* functions, so they take no Arg; one iteration is enough
// because the outcome matters here, not the time.
BENCHMARK(BM_DeepStructs)->Iterations(1);
BENCHMARK(BM_DeepTypeReferences)->Iterations(1);
BENCHMARK(BM_DeepParameterisedClassTypes)->Iterations(1);
BENCHMARK(BM_DeepDelay)->Iterations(1);
BENCHMARK(BM_DeepCasts)->Iterations(1);
#undef TARV_DEPTHS

}  // namespace

// Defines main, so it has to stay outside the unnamed namespace.
BENCHMARK_MAIN();
