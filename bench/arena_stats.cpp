// Memory of the syntax tree per token: nodes left in the final tree, how many of
// them the roots reach, the tree's bytes, and the heap the parse peaked at.
// Run: tarv_arena_stats [--lines] RULE FILE...   (--lines: each line of a file is
// parsed on its own and the figures are summed over the inputs that parse whole).
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "tarv_parser/lexer/lexer.hpp"
#include "tarv_parser/parser/parse.hpp"

namespace {

// The heap in use, counted by the replaced global allocation functions below.
std::size_t g_in_use = 0;
// Rebased to g_in_use just before each parse, so it holds the highest point since that parse began
// and not since the program started.
std::size_t g_peak = 0;

void* counted_alloc(std::size_t n) {
  // malloc(0) may return null, which would look like a failed allocation, so an empty request asks
  // for one byte.
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  // Counts the usable size of the block, not n, because the free side can recover only that size
  // from the pointer; both sides must use the same measure or the count drifts.
  g_in_use += malloc_usable_size(p);
  if (g_in_use > g_peak) g_peak = g_in_use;
  return p;
}
void counted_free(void* p) noexcept {
  if (!p) return;
  // The size must be read while the block is still allocated, so this comes before free.
  g_in_use -= malloc_usable_size(p);
  std::free(p);
}

}  // namespace

// The plain, array and sized forms share one pair of functions, so a block is added and subtracted
// by the same rule whichever form releases it; the sized forms ignore their size.
void* operator new(std::size_t n) { return counted_alloc(n); }
void* operator new[](std::size_t n) { return counted_alloc(n); }
void operator delete(void* p) noexcept { counted_free(p); }
void operator delete[](void* p) noexcept { counted_free(p); }
void operator delete(void* p, std::size_t) noexcept { counted_free(p); }
void operator delete[](void* p, std::size_t) noexcept { counted_free(p); }

namespace {

using namespace tarv_parser;
using namespace tarv_parser::parser;
using tarv_syntax::NodeId;

// The fields from parsed on cover only inputs that parse whole, except peak, the largest rise of
// any single input, which failed parses can also set.
struct Totals {
  std::size_t inputs = 0, parsed = 0, tokens = 0, nodes = 0, live = 0, tree_bytes = 0, peak = 0, peak_sum = 0, retained = 0;
};

// Nodes reachable from the roots (each counted once).
std::size_t live_nodes(const ParseOutcome& o) {
  std::vector<bool> seen(o.tree.size());
  std::vector<NodeId> stack(o.roots.begin(), o.roots.end());
  std::size_t n = 0;
  while (!stack.empty()) {
    const NodeId id = stack.back();
    stack.pop_back();
    // A node shared by two parents can be on the stack twice before its first visit, so the test
    // is made on popping and not on pushing.
    if (seen[id]) continue;
    seen[id] = true;
    ++n;
    for (NodeId k : o.tree.children_of(id)) stack.push_back(k);
  }
  return n;
}

void run(Totals& t, RuleFn rule, const std::string& src, const std::string& file) {
  std::vector<SpannedToken> tokens;
  for (SpannedToken& tok : lexer::lex_all(src, file)) {
    const auto k = tok.token.kind;
    if (k == TokenKind::OnelineComment || k == TokenKind::BlockComment || k == TokenKind::Newline) continue;
    tokens.push_back(tok);
  }
  // An input with nothing but comments and newlines, such as a blank line under --lines, is not
  // counted at all.
  if (tokens.empty()) return;
  ++t.inputs;
  const std::size_t before = g_in_use;
  // The tokens are already allocated, so they fall outside the measurement. With 1,000 bytes in
  // use before, a high point of 5,000 and 3,000 left afterwards, peak is 4,000 and retained 2,000.
  g_peak = g_in_use;
  ParseOutcome o = parse_rule(tokens, rule);
  const std::size_t peak = g_peak - before;
  t.peak = std::max(t.peak, peak);
  // A rule may succeed on a prefix, say 9 of 10 tokens; that counts as an input but not as parsed.
  if (o.status != ParseOutcome::Status::Ok || o.end != tokens.size()) return;
  ++t.parsed;
  t.peak_sum += peak;
  // The outcome is still alive here, so the memory it holds is part of the difference.
  t.retained += g_in_use - before;
  t.tokens += tokens.size();
  t.nodes += o.tree.size();
  t.live += live_nodes(o);
  t.tree_bytes += o.tree.bytes_used();
}

}  // namespace

int main(int argc, char** argv) {
  int i = 1;
  bool lines = false;
  if (i < argc && std::string(argv[i]) == "--lines") {
    lines = true;
    ++i;
  }
  if (argc - i < 2) {
    std::fprintf(stderr, "usage: tarv_arena_stats [--lines] RULE FILE...\n");
    return 2;
  }
  std::string name = argv[i++];
  // Lets the rule be given in short form: "expression" becomes "expression_parser". The length
  // test comes first because size() - 7 would wrap round on a shorter name.
  if (name.size() < 7 || name.compare(name.size() - 7, 7, "_parser") != 0) name += "_parser";
  RuleFn rule = find_rule(name);
  if (!rule) {
    std::fprintf(stderr, "no rule %s\n", name.c_str());
    return 2;
  }
  Totals t;
  for (; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    if (!lines) {
      run(t, rule, buf.str(), argv[i]);
      continue;
    }
    std::string line;
    while (std::getline(buf, line)) run(t, rule, line, argv[i]);
  }
  // With no parsed tokens the divisor is 1, so the ratios print as 0 and not as NaN.
  const double tok = t.tokens ? static_cast<double>(t.tokens) : 1.0;
  std::printf("inputs %zu parsed %zu tokens %zu\n", t.inputs, t.parsed, t.tokens);
  std::printf("nodes %zu live %zu dead %.1f%%  nodes/token %.3f live/token %.3f\n", t.nodes, t.live,
              t.nodes ? 100.0 * static_cast<double>(t.nodes - t.live) / static_cast<double>(t.nodes) : 0.0,
              static_cast<double>(t.nodes) / tok, static_cast<double>(t.live) / tok);
  // The peak per token averages the parsed inputs through peak_sum, while the largest figure may
  // come from an input that failed.
  std::printf("tree bytes/token %.1f  retained heap bytes/token %.1f  peak heap bytes/token %.1f"
              " (largest %zu)\n",
              static_cast<double>(t.tree_bytes) / tok, static_cast<double>(t.retained) / tok,
              static_cast<double>(t.peak_sum) / tok, t.peak);
  return 0;
}
