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

void BM_AnsiFunctionPorts(benchmark::State& state) {
  run_rule(state,
           "function void f(" +
               joined(state.range(0), ", ", [](auto i) { return "input int p" + std::to_string(i) + " = 0"; }) +
               "); endfunction",
           "function_declaration_parser");
}
void BM_NonAnsiTaskPorts(benchmark::State& state) {
  run_rule(state,
           "task t; " + joined(state.range(0), " ", [](auto i) { return "input p" + std::to_string(i) + ";"; }) +
               " endtask",
           "task_declaration_parser");
}
void BM_AnsiFunctionPortsFailing(benchmark::State& state) {
  run_rule(state,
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
