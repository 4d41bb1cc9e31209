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

void BM_VariableList(benchmark::State& state) {
  run_rule(state, joined(state.range(0), ", ", [](auto i) { return "v" + std::to_string(i) + " = 1"; }) + ";",
           "list_of_variable_decl_assignments_parser");
}
void BM_VariableIdentifierList(benchmark::State& state) {
  run_rule(state, joined(state.range(0), ", ", [](auto i) { return "v" + std::to_string(i) + " [4]"; }) + ";",
           "list_of_variable_identifiers_parser");
}

BENCHMARK(BM_VariableList)->Arg(50'000)->Arg(100'000)->Arg(200'000);
BENCHMARK(BM_VariableIdentifierList)->Arg(50'000)->Arg(100'000)->Arg(200'000);

}  // namespace

BENCHMARK_MAIN();
