// Specify blocks stay linear: a block of N paths and timing checks (every
// path form and every check) costs N times one item, so compare 2,500 to
// 20,000 items as time per item. Path delays and conditions, read through
// min:typ:max expressions, stay linear in their nesting depth (compare 20, 40,
// 80); 50,000 levels end in the stack-exhausted outcome (status = 2).
// Run: tarv_a7_1_specify_block_declaration_bench [--benchmark_filter=...].
#include "grammar_bench_support.hpp"

namespace {

using grammar_bench::depth;
using grammar_bench::nest;
using grammar_bench::repeat;
using grammar_bench::run_rule;

// A specparam, eight paths, two pulse declarations and twelve timing checks: each item kind the block can hold.
const std::string kItems =
    "specparam tpd = 1:2:3;\n"
    "(a => b) = 1;\n"
    "(a, b - *> c, d) = (1, 2);\n"
    "(posedge clk => (q : d)) = (1, 2, 3);\n"
    "(negedge clk *> q1, q2) = 1:2:3;\n"
    "if (en && !rst) (a => b) = (1, 2, 3, 4, 5, 6);\n"
    "if (en) (posedge clk => q) = tpd;\n"
    "ifnone (a => b) = (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);\n"
    "(a[3] + => b[1:0]) = 2;\n"
    "pulsestyle_onevent q;\n"
    "showcancelled q1, q2;\n"
    "$setup(d, posedge clk &&& en == 1'b1, 10, ntfr);\n"
    "$hold(posedge clk, d, 2, ntfr);\n"
    "$setuphold(posedge clk, d, 10, 20, ntfr, en, ~rst, dclk, dd[0]);\n"
    "$recovery(posedge clr, posedge clk, 3);\n"
    "$removal(posedge clr, posedge clk, 3);\n"
    "$recrem(posedge clr, posedge clk, 3, 4);\n"
    "$skew(posedge c1, negedge c2, 5);\n"
    "$timeskew(posedge c1, negedge c2, 5, ntfr, 1, 0);\n"
    "$fullskew(posedge c1, negedge c2, 4, 6, , , 1);\n"
    "$period(edge [01, 0x] clk, 100);\n"
    "$width(negedge clk, 50, 0, ntfr);\n"
    "$nochange(posedge clk, d, 1:2:3, 0);\n";
constexpr long kItemsPerRepeat = 23;

void BM_SpecifyBlock(benchmark::State& state) {
  const long items = state.range(0);
  run_rule(state, "specify\n" + repeat(items / kItemsPerRepeat, kItems) + "endspecify", "specify_block_parser");
  state.counters["items"] = static_cast<double>(items / kItemsPerRepeat * kItemsPerRepeat);
  state.counters["per_item"] = benchmark::Counter(static_cast<double>(items / kItemsPerRepeat * kItemsPerRepeat),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

void BM_NestedPathDelay(benchmark::State& state) {
  run_rule(state, "specify (a => b) = (" + nest(depth(state), "(", "1", ")") + ", 2); endspecify",
           "specify_block_parser");
}
void BM_NestedCondition(benchmark::State& state) {
  run_rule(state, "specify $setup(d, posedge c &&& " + nest(depth(state), "(", "en", ")") + ", 1); endspecify",
           "specify_block_parser");
}
void BM_NestedFailingDelay(benchmark::State& state) {
  run_rule(state, "specify (a => b) = " + nest(depth(state), "(", "1 +", ")") + "; endspecify",
           "specify_block_parser");
}
void BM_DeepPathDelay(benchmark::State& state) {
  run_rule(state, "specify (a => b) = " + nest(50'000, "(", "1", ")") + "; endspecify", "specify_block_parser");
}

BENCHMARK(BM_SpecifyBlock)->Arg(2'500)->Arg(5'000)->Arg(10'000)->Arg(20'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestedPathDelay)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedCondition)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_NestedFailingDelay)->Arg(20)->Arg(40)->Arg(80);
BENCHMARK(BM_DeepPathDelay)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
