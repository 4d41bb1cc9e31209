// Long modports parse in time linear in their length: many items, and one
// item with many ports whose nested comma lists give commas back to each
// other. Compare the times for N and 2N.
// Run: tarv_a2_9_interface_declarations_bench [--benchmark_filter=...].
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tarv_parser/lexer/lexer.hpp"
#include "tarv_parser/parser/parse.hpp"
#include "grammar_bench_support.hpp"

namespace {

using grammar_bench::joined;
using grammar_bench::run_rule_expecting;

void BM_ModportItems(benchmark::State& state) {
  run_rule_expecting(state,
                     "modport " +
                         joined(state.range(0), ", ", [](auto i) { return "m" + std::to_string(i) + " (input a)"; }) +
                         ";",
                     "modport_declaration_parser");
}
// Alternating directions: every port after the first of a run is given back
// by the simple-port list and taken by the item's list.
void BM_ModportPorts(benchmark::State& state) {
  run_rule_expecting(state,
                     "modport m (" + joined(state.range(0), ", ", [](auto i) {
                       return (i % 2 ? "output q" : "input p") + std::to_string(i);
                     }) + ");",
                     "modport_declaration_parser");
}

BENCHMARK(BM_ModportItems)->Arg(5'000)->Arg(10'000)->Arg(20'000);
BENCHMARK(BM_ModportPorts)->Arg(5'000)->Arg(10'000)->Arg(20'000);

}  // namespace

BENCHMARK_MAIN();
