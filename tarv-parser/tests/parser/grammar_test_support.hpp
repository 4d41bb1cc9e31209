// Running one grammar rule over a short source and rendering what came out,
// for the grammar checks that are no case files: the tree (the common
// rendering, optionally pruned below some kinds) with the number of tokens
// taken, or the merged error on one line with its found token, span and
// expected list in order.
#pragma once
#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "tarv_parser/lexer/lexer.hpp"
#include "tarv_parser/parser/parse.hpp"
#include "tarv_syntax/iter.hpp"

namespace grammar_test {

using namespace tarv_parser;
using namespace tarv_parser::parser;

inline std::vector<SpannedToken> lex(std::string_view src, std::string_view file = "t.sv") {
  std::vector<SpannedToken> out;
  for (auto& t : lexer::lex_all(src, file)) {
    const auto k = t.token.kind;
    if (k != TokenKind::Newline && k != TokenKind::OnelineComment && k != TokenKind::BlockComment)
      out.push_back(t);
  }
  return out;
}

// The tree below `root`; the children of a node whose kind is in `prune` are left out.
inline std::string dump(tarv_syntax::Node root, std::initializer_list<NodeKind> prune = {}) {
  tarv_syntax::iter::RenderOptions options;
  options.main_file = "t.sv";
  options.prune = std::span<const NodeKind>(prune.begin(), prune.size());
  return tarv_syntax::iter::render_tree(root, options);
}

inline std::string render_error(const VerboseError& e) {
  std::string out = "error ";
  out += e.found ? e.found->display() : std::string("<eoi>");
  out += ' ';
  tarv_syntax::iter::append_span_text(out, e.span, "t.sv");
  for (const auto& x : e.expected) {
    using K = error::Expectation::Kind;
    if (x.kind == K::Token) out += " `" + x.token().display() + "`";
    else if (x.kind == K::Label) out += " <" + std::string(x.label()) + ">";
    else out += " <end of input>";
  }
  return out;
}

inline std::string render(const ParseOutcome& o, std::initializer_list<NodeKind> prune = {}) {
  switch (o.status) {
    case ParseOutcome::Status::Ok: {
      std::string out;
      for (auto id : o.roots) out += dump(o.tree.node(id), prune);
      return out + "end " + std::to_string(o.end) + "\n";
    }
    case ParseOutcome::Status::Error: return render_error(o.error);
    case ParseOutcome::Status::StackExhausted: return "stack exhausted: " + o.message;
    default: return "internal: " + o.message;
  }
}

// Parses `src` with `rule` in both modes (two passes, and one pass that
// builds errors as it goes) and insists that they agree.
inline std::string run(RuleFn rule, std::string_view src, std::initializer_list<NodeKind> prune = {},
                       bool memo = true) {
  auto toks = lex(src);
  std::string a = render(parse_rule(toks, rule, {memo, true}), prune);
  std::string b = render(parse_rule(toks, rule, {memo, false}), prune);
  if (a != b) return "modes disagree:\n" + a + "\n---\n" + b;
  // Without memoisation the same grammar must give the same answer.
  if (memo) {
    std::string c = render(parse_rule(toks, rule, {false, false}), prune);
    if (a != c) return "memo changes the outcome:\n" + a + "\n---\n" + c;
  }
  return a;
}

inline std::string run(std::string_view rule_name, std::string_view src, std::initializer_list<NodeKind> prune = {}) {
  RuleFn rule = find_rule(std::string(rule_name) + "_parser");
  if (!rule) return "no rule " + std::string(rule_name);
  return run(rule, src, prune);
}

}  // namespace grammar_test
