// Long declaration lists must parse in time linear in their length: a
// variable list, the ports of a function (ANSI and non-ANSI), a modport with
// many items and one with many ports, and a long port list that fails at its
// end so that the exact second pass runs over all of it. Compare N with 2N.
// Run: tarv_declarations_bench [--benchmark_filter=...].
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tarv_parser/lexer/lexer.hpp"
#include "tarv_parser/parser/parse.hpp"

namespace {

using namespace tarv_parser;
using namespace tarv_parser::parser;

std::vector<SpannedToken> lex(const std::string& src) {
  std::vector<SpannedToken> out;
  for (auto& t : lexer::lex_all(src, "bench.sv"))
    if (t.token.kind != TokenKind::Newline) out.push_back(t);
  return out;
}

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
void BM_AnsiFunctionPorts(benchmark::State& state) {
  run_rule(state,
           "function void f(" +
               joined(state.range(0), ", ", [](auto i) { return "input int p" + std::to_string(i); }) +
               "); endfunction",
           "function_declaration_parser");
}
void BM_NonAnsiTaskPorts(benchmark::State& state) {
  run_rule(state,
           "task t; " + joined(state.range(0), " ", [](auto i) { return "input p" + std::to_string(i) + ";"; }) +
               " endtask",
           "task_declaration_parser");
}
// A port list that fails after its last port: both passes run over it all.
void BM_AnsiFunctionPortsFailing(benchmark::State& state) {
  run_rule(state,
           "function void f(" +
               joined(state.range(0), ", ", [](auto i) { return "int p" + std::to_string(i); }) +
               " x); endfunction",
           "function_declaration_parser", false);
}
void BM_ModportItems(benchmark::State& state) {
  run_rule(state,
           "modport " + joined(state.range(0), ", ", [](auto i) { return "m" + std::to_string(i) + " (input a)"; }) +
               ";",
           "modport_declaration_parser");
}
void BM_ModportPorts(benchmark::State& state) {
  run_rule(state,
           "modport m (" + joined(state.range(0), ", ", [](auto i) {
             return (i % 2 ? "output q" : "input p") + std::to_string(i);
           }) + ");",
           "modport_declaration_parser");
}

BENCHMARK(BM_VariableList)->Arg(50'000)->Arg(100'000)->Arg(200'000);
BENCHMARK(BM_VariableIdentifierList)->Arg(50'000)->Arg(100'000);
BENCHMARK(BM_AnsiFunctionPorts)->Arg(5'000)->Arg(10'000)->Arg(20'000);
BENCHMARK(BM_NonAnsiTaskPorts)->Arg(5'000)->Arg(10'000)->Arg(20'000);
BENCHMARK(BM_AnsiFunctionPortsFailing)->Arg(5'000)->Arg(10'000)->Arg(20'000);
BENCHMARK(BM_ModportItems)->Arg(5'000)->Arg(10'000)->Arg(20'000);
BENCHMARK(BM_ModportPorts)->Arg(5'000)->Arg(10'000)->Arg(20'000);

}  // namespace

BENCHMARK_MAIN();
