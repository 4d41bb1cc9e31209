// Delays around deeply nested expressions stay linear: compare N and 2N. The
// Deep run nests 50,000 parentheses and must end in the stack-exhausted
// outcome (counter status = 2).
// Run: tarv_a2_2_3_delays_bench [--benchmark_filter=...].
#include "grammar_bench_support.hpp"

namespace {

using grammar_bench::depth;
using grammar_bench::nest;
using grammar_bench::run_rule;

void BM_NestedDelay3(benchmark::State& state) {
  run_rule(state, "#(" + nest(depth(state), "(", "1", ")") + ", 2:3:4, 5)", "delay3_parser");
}
void BM_NestedDelay3Failing(benchmark::State& state) {
  run_rule(state, "#(" + nest(depth(state), "(", "1 +", ")") + ")", "delay3_parser");
}
void BM_NestedDelay2MinTypMax(benchmark::State& state) {
  run_rule(state, "#(" + nest(depth(state), "(", "1", ")") + ":2:3)", "delay2_parser");
}
void BM_DeepDelay3(benchmark::State& state) {
  run_rule(state, "#(" + nest(50'000, "(", "1", ")") + ")", "delay3_parser");
}

BENCHMARK(BM_NestedDelay3)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedDelay3Failing)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedDelay2MinTypMax)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_DeepDelay3)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
