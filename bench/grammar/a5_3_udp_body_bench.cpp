// User-defined primitives with tables of 1,000 and 10,000 rows: the times
// should grow tenfold. Sequential rows are first tried as combinational ones;
// the first row refuses that shape, so the sequential table is read once.
// Run: tarv_a5_3_udp_body_bench [--benchmark_filter=...].
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tarv_parser/lexer/lexer.hpp"
#include "tarv_parser/parser/parse.hpp"
#include "grammar_bench_support.hpp"

namespace {

using grammar_bench::lex;
using grammar_bench::run_rule_parsed;

using namespace tarv_parser;
using namespace tarv_parser::parser;

std::string table(benchmark::State& state, const std::string& header, const std::string& even,
                  const std::string& odd) {
  std::string s = header + " table ";
  for (int i = 0; i < state.range(0); ++i) s += i % 2 ? odd : even;
  return s + "endtable endprimitive";
}

void BM_CombinationalTable(benchmark::State& state) {
  run_rule_parsed(state, table(state, "primitive p (q, a, b); output q; input a, b;", "1 ? : 0 ; ", "0 1 : 1 ; "),
           "udp_declaration_parser");
}
void BM_SequentialTable(benchmark::State& state) {
  run_rule_parsed(state,
           table(state, "primitive p (q, c, d); output reg q; input c, d; initial q = 1'b0;", "r 1 : 0 : - ; ",
                 "(01) 0 : ? : 0 ; "),
           "udp_declaration_parser");
}

BENCHMARK(BM_CombinationalTable)->Arg(1000)->Arg(10000);
BENCHMARK(BM_SequentialTable)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
