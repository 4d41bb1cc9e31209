// tarv-dump --rule NAME FILE: lexes, preprocesses and parses FILE with the rule
// registered as NAME (or NAME_parser) and prints the tree, one node per line,
// or the merged error, in the text form of the case files. Exit status: 0
// parsed, 1 parse error, 2 usage or I/O.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "tarv_parser/lexer/lexer.hpp"
#include "tarv_parser/parser/parse.hpp"
#include "tarv_syntax/iter.hpp"

namespace {

using tarv_parser::SpannedToken;
using tarv_parser::TokenKind;
namespace parser = tarv_parser::parser;

int usage() {
  std::cerr << "usage: tarv-dump [--rule NAME] [--no-memo] [--hide-empty] FILE\n"
               "  NAME is a rule's production name, with or without the _parser suffix\n"
               "  (default source_text). --list prints the registered rules (stubs marked).\n"
               "output: the tree, one `Kind.Variant start..end` line per node (`Kind start..end`\n"
               "for a kind without variants) indented two spaces per depth, `file:start..end`\n"
               "when the node lies in another file; --hide-empty leaves out nodes without\n"
               "tokens. Or the error: `error TOKEN start..end` (`<eoi>` at the end of input),\n"
               "then one expectation per line: `TOKEN`, <label> or <end of input>.\n";
  return 2;
}

// Reads a readable regular file whole; else says why not. Directories, FIFOs and devices are
// refused before a byte is read (a FIFO may never end, /dev/zero never does).
std::string read_regular_file(const std::string& path, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::strerror(errno);
  struct stat st {};
  std::string why;
  if (::fstat(fd, &st) != 0) {
    why = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    why = S_ISDIR(st.st_mode) ? "is a directory" : "not a regular file";
  } else {
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = std::strerror(errno);
        break;
      }
      if (n == 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return why;
}

}  // namespace

int main(int argc, char** argv) {
  std::string rule_name = "source_text_parser";
  std::string path;
  parser::ParseOptions options;
  bool hide_empty = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--rule" && i + 1 < argc) {
      rule_name = argv[++i];
    } else if (a == "--no-memo") {
      options.memo = false;
    } else if (a == "--hide-empty") {
      hide_empty = true;
    } else if (a == "--list") {
      for (const auto& r : parser::rule_registry()) std::cout << r.name << (r.stub ? " (stub)" : "") << '\n';
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      return usage();
    } else {
      path = a;
    }
  }
  if (path.empty()) return usage();
  if (rule_name.size() < 7 || rule_name.compare(rule_name.size() - 7, 7, "_parser") != 0)
    rule_name += "_parser";
  parser::RuleFn rule = parser::find_rule(rule_name);
  if (!rule) {
    std::cerr << "tarv-dump: no rule named " << rule_name << " (try --list)\n";
    return 2;
  }

  std::string src;
  if (std::string why = read_regular_file(path, src); !why.empty()) {
    std::cerr << "tarv-dump: cannot read " << path << ": " << why << '\n';
    return 2;
  }

  std::vector<SpannedToken> tokens;
  for (SpannedToken& t : tarv_parser::lexer::lex_all(src, path)) {
    if (t.token.kind == TokenKind::OnelineComment || t.token.kind == TokenKind::BlockComment ||
        t.token.kind == TokenKind::Newline)
      continue;
    tokens.push_back(t);
  }
  // PREPROCESSING GOES HERE: once the preprocessor lands, run it over the
  // lexed tokens (it drops comments and newlines itself) and print its errors
  // instead of parsing when it fails. Until then the lexed tokens are parsed as they are.

  parser::ParseOutcome out = parser::parse_rule(tokens, rule, options);
  tarv_syntax::iter::RenderOptions render;
  render.main_file = path;
  render.hide_empty = hide_empty;
  if (out.status == parser::ParseOutcome::Status::Ok) {
    std::string text;
    for (tarv_syntax::NodeId id : out.roots) tarv_syntax::iter::render_tree_to(text, out.tree.node(id), render);
    std::cout << text;
    if (out.end < tokens.size()) {
      std::string at;
      tarv_syntax::iter::append_span_text(at, tokens[out.end].span, path);
      std::cout << "rule stopped before the end of input, at " << at << '\n';
      return 1;
    }
    return 0;
  }
  std::cout << parser::render_outcome(out, render);
  return 1;
}
