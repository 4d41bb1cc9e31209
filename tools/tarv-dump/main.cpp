// tarv-dump --rule NAME FILE: lexes, preprocesses and parses FILE with the rule
// registered as NAME (or NAME_parser) and prints the tree, one node per line,
// or the merged error. Exit status: 0 parsed, 1 parse error, 2 usage or I/O.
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
  std::cerr << "usage: tarv-dump [--rule NAME] [--no-memo] FILE\n"
               "  NAME is a rule's production name, with or without the _parser suffix\n"
               "  (default source_text). --list prints the registered rules.\n"
               "output: the tree, one `Kind start..end` line per node indented two spaces\n"
               "per depth (`file:start..end` when the node lies in another file), or:\n"
               "  error found `TOKEN` at start..end   (or: error at end of input start..end)\n"
               "    expected `TOKEN` | expected label TEXT | expected end of input\n";
  return 2;
}

std::string expectation_text(const tarv_parser::error::Expectation& e) {
  using K = tarv_parser::error::Expectation::Kind;
  switch (e.kind) {
    case K::Token: return "`" + e.token.display() + "`";
    case K::Label: return "label " + std::string(e.label());
    case K::EOI: return "end of input";
  }
  return "?";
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
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--rule" && i + 1 < argc) {
      rule_name = argv[++i];
    } else if (a == "--no-memo") {
      options.memo = false;
    } else if (a == "--list") {
      for (const auto& r : parser::rule_registry()) std::cout << r.name << '\n';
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
  using Status = parser::ParseOutcome::Status;
  if (out.status == Status::Ok) {
    std::string text;
    for (tarv_syntax::NodeId id : out.roots) text += tarv_syntax::iter::dump_tree(out.tree.node(id), path);
    std::cout << text;
    if (out.end < tokens.size()) {
      std::string at;
      tarv_syntax::iter::append_span_text(at, tokens[out.end].span, path);
      std::cout << "rule stopped before the end of input, at " << at << '\n';
      return 1;
    }
    return 0;
  }
  if (out.status != Status::Error) {
    std::cout << (out.status == Status::StackExhausted ? "stack exhausted: " : "internal error: ")
              << out.message << '\n';
    return 1;
  }
  std::string at;
  tarv_syntax::iter::append_span_text(at, out.error.span, path);
  if (out.error.found)
    std::cout << "error found `" << out.error.found->display() << "` at " << at << '\n';
  else
    std::cout << "error at end of input " << at << '\n';
  for (const auto& e : out.error.expected) std::cout << "  expected " << expectation_text(e) << '\n';
  return 1;
}
