// Shared by the grammar benchmarks: lexing a source, nesting a construct N
// deep, and running one rule through the parse entry with its outcome as counters.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tarv_parser/lexer/lexer.hpp"
#include "tarv_parser/parser/parse.hpp"

namespace grammar_bench {

// The tokens the parser sees: no newlines or comments.
inline std::vector<tarv_parser::SpannedToken> lex(const std::string& src) {
  using tarv_parser::TokenKind;
  std::vector<tarv_parser::SpannedToken> out;
  for (auto& t : tarv_parser::lexer::lex_all(src, "bench.sv")) {
    const TokenKind k = t.token.kind;
    if (k != TokenKind::Newline && k != TokenKind::OnelineComment && k != TokenKind::BlockComment) out.push_back(t);
  }
  return out;
}

inline std::string nest(long depth, const std::string& open, const std::string& inner, const std::string& close) {
  std::string s;
  s.reserve(static_cast<std::size_t>(depth) * (open.size() + close.size()) + inner.size());
  for (long i = 0; i < depth; ++i) s += open;
  s += inner;
  for (long i = 0; i < depth; ++i) s += close;
  return s;
}

inline std::string repeat(long n, const std::string& piece) {
  std::string s;
  s.reserve(static_cast<std::size_t>(n) * piece.size());
  for (long i = 0; i < n; ++i) s += piece;
  return s;
}

inline long depth(const benchmark::State& state) { return static_cast<long>(state.range(0)); }

// The `n` elements `make(0)` .. `make(n - 1)`, `sep` between them.
template <class Make>
std::string joined(std::int64_t n, const char* sep, Make make) {
  std::string s;
  for (std::int64_t i = 0; i < n; ++i) {
    if (i) s += sep;
    s += make(i);
  }
  return s;
}

// Counters: tokens, tokens taken (end) and the outcome (0 parsed, 1 error,
// 2 stack exhausted, 3 internal).
inline void run_rule(benchmark::State& state, const std::string& src, const char* rule_name) {
  using namespace tarv_parser::parser;
  const auto toks = lex(src);
  RuleFn rule = find_rule(rule_name);
  if (!rule) {
    state.SkipWithError("rule not registered");
    return;
  }
  ParseOutcome::Status status = ParseOutcome::Status::Internal;
  std::uint32_t end = 0;
  for (auto _ : state) {
    ParseOutcome o = parse_rule(toks, rule);
    status = o.status;
    end = o.end;
    benchmark::DoNotOptimize(o.end);
  }
  state.counters["tokens"] = static_cast<double>(toks.size());
  state.counters["end"] = static_cast<double>(end);
  state.counters["status"] = static_cast<double>(status);
}

// Runs the rule over `src`; whether the last run parsed, and counts its tokens.
inline bool run_rule_ok(benchmark::State& state, const std::string& src, const char* rule_name) {
  using namespace tarv_parser::parser;
  const auto toks = lex(src);
  RuleFn rule = find_rule(rule_name);
  bool ok = false;
  for (auto _ : state) {
    ParseOutcome o = parse_rule(toks, rule);
    ok = o.status == ParseOutcome::Status::Ok;
    benchmark::DoNotOptimize(o.end);
  }
  state.counters["tokens"] = static_cast<double>(toks.size());
  return ok;
}

// Counters: tokens and whether the rule parsed (1) or not (0).
inline void run_rule_parsed(benchmark::State& state, const std::string& src, const char* rule_name) {
  state.counters["parsed"] = run_rule_ok(state, src, rule_name) ? 1 : 0;
}

// Counters: tokens and whether the outcome was the one expected (1) or not (0).
inline void run_rule_expecting(benchmark::State& state, const std::string& src, const char* rule_name,
                               bool expect_ok = true) {
  state.counters["as_expected"] = run_rule_ok(state, src, rule_name) == expect_ok ? 1 : 0;
}

}  // namespace grammar_bench
