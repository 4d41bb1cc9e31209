// Native part of bench/parse_python.py: times what parse() does natively for each file (the
// preprocessor and the parse, on the private stack as parse() runs it) and then the snapshot of
// the tree, and walks the snapshot through node values. With --rule RULE the files are parsed
// with that rule instead of the top rule (an expression, say, while the top rule is a stub).
// Prints: bytes, nodes, best native seconds, best snapshot seconds, snapshot bytes, best walk
// seconds (sums over the files; files that do not parse count nowhere).
//   tarv_bench_parse_native [--rule RULE] REPEAT FILE...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "node_value.hpp"
#include "tarv_parser/parser/driver.hpp"

namespace pp = tarv_parser::preprocessor;
namespace parser = tarv_parser::parser;
namespace driver = tarv_parser::driver;
using namespace tarv_python;
using Clock = std::chrono::steady_clock;

namespace {

std::unique_ptr<pp::PreprocessorState> make_state(pp::PreprocessorCache&) {
  return std::make_unique<pp::PreprocessorState>(std::vector<std::filesystem::path>{}, std::vector<pp::state::Define>{});
}

double seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  parser::RuleFn rule = nullptr;
  if (argc > arg + 1 && std::strcmp(argv[arg], "--rule") == 0) {
    rule = parser::find_rule(argv[arg + 1]);
    if (rule == nullptr) {
      std::fprintf(stderr, "no rule %s\n", argv[arg + 1]);
      return 2;
    }
    arg += 2;
  }
  if (argc < arg + 2) {
    std::fprintf(stderr, "usage: %s [--rule RULE] REPEAT FILE...\n", argv[0]);
    return 2;
  }
  const int repeat = std::atoi(argv[arg++]);
  std::size_t bytes = 0, nodes = 0, snapshot_bytes = 0;
  double native = 0, snapshot = 0, walk = 0;
  for (; arg < argc; ++arg) {
    std::ifstream in(argv[arg], std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string src = ss.str();
    double best = 1e9, best_snap = 1e9, best_walk = 1e9;
    std::size_t count = 0, size = 0;
    bool ok = true;
    for (int r = 0; r < repeat && ok; ++r) {
      auto t0 = Clock::now();
      // As parse() runs it: the snapshot copies from the arena, uncompacted.
      driver::Options options;
      options.parse.compact = false;
      driver::TextParse parsed;
      if (rule) {
        // Preprocessed here, and parsed with the rule alone.
        parsed.cache = std::make_unique<pp::PreprocessorCache>();
        parsed.state = make_state(*parsed.cache);
        pp::TextTokenSource source(src, argv[arg]);
        if (auto tokens = pp::preprocess(source, *parsed.state, *parsed.cache)) {
          parsed.tokens = std::make_shared<const tarv_parser::parser::TokenList>(*tokens);
          parsed.outcome = driver::parse_tokens(parsed.tokens, options, rule);
        }
      } else {
        parsed = driver::parse_text(src, argv[arg], make_state, options);
      }
      if (!parsed.tokens) {
        ok = false;
        break;
      }
      parser::ParseOutcome& out = parsed.outcome;
      if (out.status != parser::ParseOutcome::Status::Ok) {
        ok = false;
        break;
      }
      auto t1 = Clock::now();
      FileNames names;
      SnapshotRef snap = build_snapshot(out.tree, out.roots.front(), names);
      out = parser::ParseOutcome();
      auto t2 = Clock::now();
      NodeIteratorValue it{{NodeValue(snap, snap.get()->root)}};
      count = 0;
      while (it.next()) ++count;
      auto t3 = Clock::now();
      size = snap.get()->bytes();
      best = std::min(best, seconds(t0, t1));
      best_snap = std::min(best_snap, seconds(t1, t2));
      best_walk = std::min(best_walk, seconds(t2, t3));
    }
    if (!ok) continue;
    bytes += src.size();
    nodes += count;
    snapshot_bytes += size;
    native += best;
    snapshot += best_snap;
    walk += best_walk;
  }
  std::printf("%zu %zu %.6f %.6f %zu %.6f\n", bytes, nodes, native, snapshot, snapshot_bytes, walk);
}
