// Data types that must stay linear in their nesting: structs in structs, type
// references in type references, casts in casts, parameterised class types,
// and the same nests made to fail at their core (the exact second pass).
// Compare the times for N and 2N. Long class-scope chains are read in loops.
// The Deep* runs nest 50,000 levels and must end in the stack-exhausted
// outcome (counter status = 2), never in a crash.
// Run: tarv_a2_2_1_net_and_variable_types_bench [--benchmark_filter=...].
#include "grammar_bench_support.hpp"

namespace {

using grammar_bench::depth;
using grammar_bench::nest;
using grammar_bench::run_rule;

void BM_NestedStructs(benchmark::State& state) {
  run_rule(state, nest(depth(state), "struct { ", "int x;", " } a;"), "data_type_parser");
}
void BM_NestedStructsFailing(benchmark::State& state) {
  run_rule(state, nest(depth(state), "struct { ", "int x", " } a;"), "data_type_parser");
}
void BM_NestedTypeReferences(benchmark::State& state) {
  run_rule(state, nest(depth(state), "type(", "int", ")"), "data_type_parser");
}
// Each level is tried as an expression first, then as a data type.
void BM_NestedTypeReferenceExpressions(benchmark::State& state) {
  run_rule(state, nest(depth(state), "type(", "x", ")"), "data_type_parser");
}
void BM_NestedTypeReferencesFailing(benchmark::State& state) {
  run_rule(state, nest(depth(state), "type(", "int +", ")"), "data_type_parser");
}
void BM_NestedCasts(benchmark::State& state) {
  run_rule(state, nest(depth(state), "int'(", "x", ")"), "expression_parser");
}
void BM_NestedTypeReferenceCasts(benchmark::State& state) {
  run_rule(state, nest(depth(state), "type(", "x", ")'(y)"), "expression_parser");
}
void BM_NestedParameterisedClassTypes(benchmark::State& state) {
  run_rule(state, nest(depth(state), "C#(", "int", ")"), "data_type_parser");
}
// The packed dimension turns every level from a class type into a type
// identifier read afresh.
void BM_NestedParameterisedClassTypesWithDimension(benchmark::State& state) {
  run_rule(state, nest(depth(state), "C#(", "int", ") [1:0]"), "data_type_parser");
}
void BM_NestedEnumInitialisers(benchmark::State& state) {
  run_rule(state, "enum { A = " + nest(depth(state), "(", "1", ")") + " }", "data_type_parser");
}
void BM_ClassScopeChain(benchmark::State& state) {
  run_rule(state, grammar_bench::repeat(depth(state), "A::") + "x", "class_scope_parser");
}
void BM_IncompleteClassScopedChain(benchmark::State& state) {
  run_rule(state, "A::$unit::C" + grammar_bench::repeat(depth(state), "::B"),
           "data_type_or_incomplete_class_scoped_type_parser");
}

void BM_DeepStructs(benchmark::State& state) {
  run_rule(state, nest(50'000, "struct { ", "int x;", " } a;"), "data_type_parser");
}
void BM_DeepTypeReferences(benchmark::State& state) {
  run_rule(state, nest(50'000, "type(", "int", ")"), "data_type_parser");
}
void BM_DeepParameterisedClassTypes(benchmark::State& state) {
  run_rule(state, nest(50'000, "C#(", "int", ")"), "data_type_parser");
}
void BM_DeepCasts(benchmark::State& state) {
  run_rule(state, nest(50'000, "int'(", "x", ")"), "expression_parser");
}

BENCHMARK(BM_NestedStructs)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedStructsFailing)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedTypeReferences)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedTypeReferenceExpressions)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedTypeReferencesFailing)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedCasts)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedTypeReferenceCasts)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedParameterisedClassTypes)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedParameterisedClassTypesWithDimension)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedEnumInitialisers)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_ClassScopeChain)->Arg(5'000)->Arg(10'000)->Arg(20'000);
BENCHMARK(BM_IncompleteClassScopedChain)->Arg(5'000)->Arg(10'000)->Arg(20'000);
BENCHMARK(BM_DeepStructs)->Iterations(1);
BENCHMARK(BM_DeepTypeReferences)->Iterations(1);
BENCHMARK(BM_DeepParameterisedClassTypes)->Iterations(1);
BENCHMARK(BM_DeepCasts)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
