// Long port lists parse in time linear in their length: the ANSI ports of a
// function (each item's type is chosen by a look-ahead over the rest of the
// item), the port declarations of a non-ANSI task, and a port list that fails
// after its last port, so that the exact second pass runs over all of it.
// Compare the times for N and 2N.
// Run: tarv_a2_7_task_declarations_bench [--benchmark_filter=...].
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tarv_parser/lexer/lexer.hpp"
#include "tarv_parser/parser/parse.hpp"
#include "grammar_bench_support.hpp"

namespace {

using grammar_bench::joined;
using grammar_bench::run_rule_expecting;

void BM_AnsiFunctionPorts(benchmark::State& state) {
  run_rule_expecting(state,
                     "function void f(" +
                         joined(state.range(0), ", ",
                                [](auto i) { return "input int p" + std::to_string(i) + " = 0"; }) +
                         "); endfunction",
                     "function_declaration_parser");
}
void BM_NonAnsiTaskPorts(benchmark::State& state) {
  run_rule_expecting(state,
                     "task t; " +
                         joined(state.range(0), " ", [](auto i) { return "input p" + std::to_string(i) + ";"; }) +
                         " endtask",
                     "task_declaration_parser");
}
void BM_AnsiFunctionPortsFailing(benchmark::State& state) {
  run_rule_expecting(state,
                     "function void f(" +
                         joined(state.range(0), ", ", [](auto i) { return "int p" + std::to_string(i); }) +
                         " x); endfunction",
                     "function_declaration_parser", false);
}

BENCHMARK(BM_AnsiFunctionPorts)->Arg(5'000)->Arg(10'000)->Arg(20'000);
BENCHMARK(BM_NonAnsiTaskPorts)->Arg(5'000)->Arg(10'000)->Arg(20'000);
BENCHMARK(BM_AnsiFunctionPortsFailing)->Arg(5'000)->Arg(10'000)->Arg(20'000);

}  // namespace

BENCHMARK_MAIN();
