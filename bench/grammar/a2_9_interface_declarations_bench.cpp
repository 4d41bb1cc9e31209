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

using grammar_bench::lex;

using namespace tarv_parser;
using namespace tarv_parser::parser;

// `first`, then `sep` and each further element; element i is `make(i)`.
template <class Make>
std::string joined(std::int64_t n, const char* sep, Make make) {
  std::string s;
  for (std::int64_t i = 0; i < n; ++i) {
    if (i) s += sep;
    s += make(i);
  }
  return s;
}

void run_rule(benchmark::State& state, const std::string& src, const char* rule_name, bool expect_ok = true) {
  const auto toks = lex(src);
  RuleFn rule = find_rule(rule_name);
  bool ok = false;
  for (auto _ : state) {
    ParseOutcome o = parse_rule(toks, rule);
    ok = o.status == ParseOutcome::Status::Ok;
    benchmark::DoNotOptimize(o.end);
  }
  state.counters["tokens"] = static_cast<double>(toks.size());
  state.counters["as_expected"] = ok == expect_ok ? 1 : 0;
}

void BM_ModportItems(benchmark::State& state) {
  run_rule(state,
           "modport " + joined(state.range(0), ", ", [](auto i) { return "m" + std::to_string(i) + " (input a)"; }) +
               ";",
           "modport_declaration_parser");
}
// Alternating directions: every port after the first of a run is given back
// by the simple-port list and taken by the item's list.
void BM_ModportPorts(benchmark::State& state) {
  run_rule(state,
           "modport m (" + joined(state.range(0), ", ", [](auto i) {
             return (i % 2 ? "output q" : "input p") + std::to_string(i);
           }) + ");",
           "modport_declaration_parser");
}

BENCHMARK(BM_ModportItems)->Arg(5'000)->Arg(10'000)->Arg(20'000);
BENCHMARK(BM_ModportPorts)->Arg(5'000)->Arg(10'000)->Arg(20'000);

}  // namespace

BENCHMARK_MAIN();
