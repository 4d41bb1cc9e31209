// Instantiations, generate constructs, gates and user-defined primitives that
// must stay linear in the input: generate constructs nested 5, 10 and 20
// deep, valid and failing at the innermost level (every level is tried by
// three item grammars, so without memoisation a failure costs 3^depth), an
// instance with many named connections, a gate with many instances and a
// primitive with a long table. Compare the times for N and 2N (or 10N).
// Run: tarv_instantiations_bench [--benchmark_filter=...].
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

void run_rule(benchmark::State& state, const std::string& src, const char* rule_name) {
  const auto toks = lex(src);
  RuleFn rule = find_rule(rule_name);
  bool ok = false;
  for (auto _ : state) {
    ParseOutcome o = parse_rule(toks, rule);
    ok = o.status == ParseOutcome::Status::Ok;
    benchmark::DoNotOptimize(o.end);
  }
  state.counters["tokens"] = static_cast<double>(toks.size());
  state.counters["parsed"] = ok ? 1 : 0;
}

// Levels alternate between a labelled if-generate block and a loop block.
std::string nested_generate(int depth, const std::string& innermost) {
  std::string s = "generate ";
  for (int i = 0; i < depth; ++i)
    s += i % 2 == 0 ? "if (W > " + std::to_string(i) + ") begin : b" + std::to_string(i) + " "
                    : "for (genvar i" + std::to_string(i) + " = 0; i" + std::to_string(i) + " < 2; i" +
                          std::to_string(i) + "++) begin ";
  s += innermost;
  for (int i = 0; i < depth; ++i) s += "end ";
  return s + "endgenerate";
}

void BM_NestedGenerate(benchmark::State& state) {
  run_rule(state, nested_generate(static_cast<int>(state.range(0)), "assign a = b; "), "generate_region_parser");
}
// The innermost block holds a stray operator: every level fails and every
// item grammar tries every level.
void BM_NestedGenerateFailing(benchmark::State& state) {
  run_rule(state, nested_generate(static_cast<int>(state.range(0)), "assign a = b; + "), "generate_region_parser");
}

void BM_NamedPortConnections(benchmark::State& state) {
  std::string s = "m u1 (";
  for (int i = 0; i < state.range(0); ++i) {
    if (i) s += ", ";
    s += ".p" + std::to_string(i) + "(a" + std::to_string(i) + ")";
  }
  run_rule(state, s + ");", "module_instantiation_parser");
}

void BM_OrderedPortConnections(benchmark::State& state) {
  std::string s = "m u1 (";
  for (int i = 0; i < state.range(0); ++i) {
    if (i) s += ", ";
    s += "a" + std::to_string(i);
  }
  run_rule(state, s + ");", "module_instantiation_parser");
}

void BM_GateInstances(benchmark::State& state) {
  std::string s = "and ";
  for (int i = 0; i < state.range(0); ++i) {
    if (i) s += ", ";
    const std::string n = std::to_string(i);
    s += "g" + n + " (o" + n + ", a" + n + ", b" + n + ")";
  }
  run_rule(state, s + ";", "gate_instantiation_parser");
}

void BM_CombinationalTable(benchmark::State& state) {
  std::string s = "primitive p (q, a, b); output q; input a, b; table ";
  for (int i = 0; i < state.range(0); ++i) s += i % 2 ? "0 1 : 1 ; " : "1 ? : 0 ; ";
  run_rule(state, s + "endtable endprimitive", "udp_declaration_parser");
}

// Sequential rows are first tried as combinational ones: the first row
// refuses that shape and the sequential table is read once.
void BM_SequentialTable(benchmark::State& state) {
  std::string s = "primitive p (q, c, d); output reg q; input c, d; initial q = 1'b0; table ";
  for (int i = 0; i < state.range(0); ++i) s += i % 2 ? "(01) 0 : ? : 0 ; " : "r 1 : 0 : - ; ";
  run_rule(state, s + "endtable endprimitive", "udp_declaration_parser");
}

BENCHMARK(BM_NestedGenerate)->Arg(5)->Arg(10)->Arg(20);
BENCHMARK(BM_NestedGenerateFailing)->Arg(5)->Arg(10)->Arg(20);
BENCHMARK(BM_NamedPortConnections)->Arg(1000)->Arg(10000);
BENCHMARK(BM_OrderedPortConnections)->Arg(1000)->Arg(10000);
BENCHMARK(BM_GateInstances)->Arg(1000)->Arg(10000);
BENCHMARK(BM_CombinationalTable)->Arg(1000)->Arg(10000);
BENCHMARK(BM_SequentialTable)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
