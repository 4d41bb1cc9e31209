// Declarations of nested types stay linear: the data-type-or-implicit choice
// reads a type, looks at what follows, and the declaration then reads its
// list; typedefs and nettypes of nested structs likewise. Compare N and 2N.
// Run: tarv_a2_1_3_type_declarations_bench [--benchmark_filter=...].
#include "grammar_bench_support.hpp"

namespace {

using grammar_bench::depth;
using grammar_bench::nest;
using grammar_bench::run_rule;

std::string nested_struct(long n) { return nest(n, "struct { ", "int x;", " } a;"); }

void BM_NestedStructDeclaration(benchmark::State& state) {
  // The innermost `a;` closes the declaration: `struct {...} a;`.
  run_rule(state, nested_struct(depth(state)), "data_declaration_parser");
}
void BM_NestedStructTypedef(benchmark::State& state) {
  std::string s = nested_struct(depth(state));
  s.resize(s.size() - 2);  // drop the outermost `a;`
  run_rule(state, "typedef " + s + "t;", "type_declaration_parser");
}
void BM_NestedStructNettype(benchmark::State& state) {
  std::string s = nested_struct(depth(state));
  s.resize(s.size() - 2);
  run_rule(state, "nettype " + s + "n;", "nettype_declaration_parser");
}
// A declaration that fails at its end: every level is read again in the exact pass.
void BM_NestedStructDeclarationFailing(benchmark::State& state) {
  std::string s = nested_struct(depth(state));
  s.pop_back();  // no `;` after the outermost name
  run_rule(state, s, "data_declaration_parser");
}

BENCHMARK(BM_NestedStructDeclaration)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedStructTypedef)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedStructNettype)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedStructDeclarationFailing)->Arg(20)->Arg(40)->Arg(80);

}  // namespace

BENCHMARK_MAIN();
