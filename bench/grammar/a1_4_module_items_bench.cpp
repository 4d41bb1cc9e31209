// Module bodies: items per second on a body of mixed items, the same body
// read again under the ANSI header after the non-ANSI one failed (the item
// rules remember their outcome by position, so the second reading is cheap),
// and a failing item nested in generate blocks at depths N, 2N and 4N, whose
// times should double from one to the next.
// Run: tarv_a1_4_module_items_bench [--benchmark_filter=...].
#include "grammar_bench_support.hpp"

#include "tarv_parser/parser/grammar.hpp"

namespace {

using namespace tarv_parser::parser;
using namespace tarv_parser::parser::grammar;
using namespace tarv_parser::parser::rules;

// A module body as the module declaration reads it: the non-ANSI header's
// port list and its items first, then the ANSI port list and the non-port
// items from the same place.
Result<Piece> module_after_name(TokenStream& s) {
  static constexpr auto forms =
      alt(seq(list_of_ports_parser, K::SColon, many(module_item_parser), K::Endmodule),
          seq(list_of_port_declarations_parser, K::SColon, many(non_port_module_item_parser), K::Endmodule));
  return forms(s);
}

// Ten kinds of item, numbered so that no two are alike.
std::string mixed_items(long n) {
  static const char* const kItems[] = {
      "wire w{};\n",
      "logic [7:0] r{} = 8'h0;\n",
      "assign w{} = r{}[0] & en;\n",
      "always_ff @(posedge clk) r{} <= r{} + 1;\n",
      "and g{}(y, a, b);\n",
      "sub #(.W(8)) u{}(.a(a), .b(b));\n",
      "initial begin x = 0; end\n",
      "localparam int P{} = 4;\n",
      "function automatic int f{}(int a); return a + 1; endfunction\n",
      "assert property (@(posedge clk) a |-> b);\n",
  };
  std::string out;
  for (long i = 0; i < n; ++i) {
    std::string item = kItems[i % 10];
    const std::string num = std::to_string(i);
    for (std::size_t at = item.find("{}"); at != std::string::npos; at = item.find("{}", at))
      item.replace(at, 2, num);
    out += item;
  }
  return out;
}

void run(benchmark::State& state, const std::string& src, long items) {
  const auto toks = grammar_bench::lex(src);
  ParseOutcome::Status status = ParseOutcome::Status::Internal;
  std::uint32_t end = 0;
  for (auto _ : state) {
    ParseOutcome o = parse_rule(toks, &module_after_name);
    status = o.status;
    end = o.end;
    benchmark::DoNotOptimize(o.end);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * items);
  state.counters["tokens"] = static_cast<double>(toks.size());
  state.counters["end"] = static_cast<double>(end);
  state.counters["status"] = static_cast<double>(status);
}

// (a, b); items endmodule: the non-ANSI form takes it.
void BM_ModuleBody(benchmark::State& state) {
  const long n = grammar_bench::depth(state);
  run(state, "(clk, a, b);\n" + mixed_items(n) + "endmodule", n);
}
// The same body without `endmodule`: both forms read every item, the second
// from the remembered outcomes, then the exact pass reads it again with errors.
void BM_ModuleBodyFailing(benchmark::State& state) {
  const long n = grammar_bench::depth(state);
  run(state, "(clk, a, b);\n" + mixed_items(n) + "endclass", n);
}
// A body of generate blocks N deep whose innermost item fails: each level is
// tried as a module, an interface and a checker item, and the module is read
// again under the ANSI header.
void BM_NestedGenerateFailing(benchmark::State& state) {
  const long d = grammar_bench::depth(state);
  run(state, "(a);\n" + grammar_bench::nest(d, "if (W > 1) begin ", "assign x = ;", " end ") + "endmodule", d);
}
// The same nest with a valid innermost item.
void BM_NestedGenerate(benchmark::State& state) {
  const long d = grammar_bench::depth(state);
  run(state, "(a);\n" + grammar_bench::nest(d, "if (W > 1) begin ", "assign x = y;", " end ") + "endmodule", d);
}

BENCHMARK(BM_ModuleBody)->Arg(2'500)->Arg(5'000)->Arg(10'000);
BENCHMARK(BM_ModuleBodyFailing)->Arg(2'500)->Arg(5'000)->Arg(10'000);
BENCHMARK(BM_NestedGenerate)->Arg(50)->Arg(100)->Arg(200);
BENCHMARK(BM_NestedGenerateFailing)->Arg(50)->Arg(100)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
