// Long declaration lists parse in time linear in their length: a declarator
// list with initialisers, and an identifier list whose names carry a
// dimension each. Compare the times for N and 2N.
// Run: tarv_a2_3_declaration_lists_bench [--benchmark_filter=...].
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tarv_parser/lexer/lexer.hpp"
#include "tarv_parser/parser/parse.hpp"
#include "grammar_bench_support.hpp"

namespace {

using grammar_bench::joined;
using grammar_bench::run_rule_expecting;

void BM_VariableList(benchmark::State& state) {
  run_rule_expecting(state,
                     joined(state.range(0), ", ", [](auto i) { return "v" + std::to_string(i) + " = 1"; }) + ";",
                     "list_of_variable_decl_assignments_parser");
}
void BM_VariableIdentifierList(benchmark::State& state) {
  run_rule_expecting(state,
                     joined(state.range(0), ", ", [](auto i) { return "v" + std::to_string(i) + " [4]"; }) + ";",
                     "list_of_variable_identifiers_parser");
}

BENCHMARK(BM_VariableList)->Arg(50'000)->Arg(100'000)->Arg(200'000);
BENCHMARK(BM_VariableIdentifierList)->Arg(50'000)->Arg(100'000)->Arg(200'000);

}  // namespace

BENCHMARK_MAIN();
