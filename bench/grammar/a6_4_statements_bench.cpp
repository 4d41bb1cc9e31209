// Statement parsing that must stay linear in its nesting: parentheses in
// event expressions, `if` without `else` around other statements, action
// blocks without `else`, `begin`/`end` nesting, long `else if` chains and
// `else if` arms whose blocks fail. Compare the times for N and 2N.
// BM_StatementFile parses about 1 MB of generated always blocks with case
// statements and reports the throughput.
// Run: tarv_a6_4_statements_bench [--benchmark_filter=...]; without Google Benchmark,
// `bench/parser_callgrind.py TARV_DUMP statements` counts instructions for the nests.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tarv_parser/lexer/lexer.hpp"
#include "tarv_parser/parser/parse.hpp"
#include "grammar_bench_support.hpp"

namespace {

using grammar_bench::nest;

using namespace tarv_parser;
using namespace tarv_parser::parser;

void run_rule(benchmark::State& state, const std::string& src, const char* rule_name) {
  grammar_bench::run_rule_parsed(state, src, rule_name);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(src.size()));
}

void BM_EventParentheses(benchmark::State& state) {
  run_rule(state, "@" + nest(state.range(0), "(", "posedge clk", ")"), "clocking_event_parser");
}
// The parenthesised forms that hold `or` lists: every level tries the
// parenthesised event expression, then the plain expression.
void BM_EventParenthesesOr(benchmark::State& state) {
  run_rule(state, "@(" + nest(state.range(0), "(a or ", "b", ")") + ")", "clocking_event_parser");
}
void BM_EventParenthesesFailing(benchmark::State& state) {
  run_rule(state, "@" + nest(state.range(0), "(", "a or", ")"), "clocking_event_parser");
}
void BM_IfWithoutElse(benchmark::State& state) {
  run_rule(state, nest(state.range(0), "if (a) ", "x = 1;", ""), "statement_parser");
}
// Each action block reads its pass statement, fails at the missing `else`
// and reads it again.
void BM_ActionBlocksWithoutElse(benchmark::State& state) {
  run_rule(state, nest(state.range(0), "wait_order (e) ", "x = 1;", ""), "statement_parser");
}
void BM_IfAroundActionBlocks(benchmark::State& state) {
  run_rule(state, nest(state.range(0), "if (a) wait_order (e) ", "x = 1;", ""), "statement_parser");
}
void BM_BeginEnd(benchmark::State& state) {
  run_rule(state, nest(state.range(0), "begin ", "x = 1;", " end"), "statement_parser");
}
void BM_ElseIfChain(benchmark::State& state) {
  std::string s = "if (a) x = 0;";
  for (std::int64_t i = 0; i < state.range(0); ++i) s += " else if (b) x = 1;";
  s += " else x = 2;";
  run_rule(state, s, "statement_parser");
}
// Every arm's block fails at its core: the arm fails, the `else` part reads
// the same `if` again, and the enclosing block fails in turn.
void BM_FailingElseIfArms(benchmark::State& state) {
  run_rule(state, nest(state.range(0), "if (a) x = 0; else if (b) begin ", "x = ", " end"), "statement_parser");
}

// Generated always blocks with case statements, about 1 MB, as the
// statements of one block.
std::string statement_file() {
  std::string s = "begin\n";
  for (int i = 0; s.size() < 1'000'000; ++i) {
    const std::string n = std::to_string(i);
    s += "  @(posedge clk or negedge rst_n) begin : blk" + n + "\n";
    s += "    if (!rst_n) begin\n      q" + n + " <= '0;\n      cnt" + n + " = 0;\n    end else begin\n";
    s += "      case (state" + n + ")\n";
    s += "        2'b00: begin next = 2'b01; cnt" + n + " += 1; end\n";
    s += "        2'b01, 2'b10: next = sel ? 2'b11 : 2'b00;\n";
    s += "        default: ;\n      endcase\n";
    s += "      for (j = 0; j < 4; j++) q" + n + "[j] <= d[j] ^ q" + n + "[j];\n";
    s += "      $display(\"%d\", q" + n + ");\n    end\n  end\n";
  }
  return s + "end\n";
}

void BM_StatementFile(benchmark::State& state) {
  static const std::string src = statement_file();
  run_rule(state, src, "statement_parser");
}

BENCHMARK(BM_EventParentheses)->Arg(50)->Arg(100)->Arg(200);
BENCHMARK(BM_EventParenthesesOr)->Arg(50)->Arg(100)->Arg(200);
BENCHMARK(BM_EventParenthesesFailing)->Arg(50)->Arg(100)->Arg(200);
BENCHMARK(BM_IfWithoutElse)->Arg(50)->Arg(100)->Arg(200);
BENCHMARK(BM_ActionBlocksWithoutElse)->Arg(50)->Arg(100)->Arg(200);
BENCHMARK(BM_IfAroundActionBlocks)->Arg(50)->Arg(100)->Arg(200);
BENCHMARK(BM_BeginEnd)->Arg(50)->Arg(100)->Arg(200);
BENCHMARK(BM_ElseIfChain)->Arg(250)->Arg(500)->Arg(1000);
BENCHMARK(BM_FailingElseIfArms)->Arg(50)->Arg(100)->Arg(200);
BENCHMARK(BM_StatementFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
