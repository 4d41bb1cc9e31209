// tarv-dump: the developer tool. `tarv-dump FILE` preprocesses FILE (with -I and -D) and parses
// it whole; `tarv-dump --rule NAME FILE` parses FILE's lexed tokens with one rule, as the case
// files do. Either prints the tree or the error. Exit status: 0 parsed, 1 preprocessor or parse
// error, 2 usage or I/O, 3 internal error.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tarv_parser/lexer/lexer.hpp"
#include "tarv_parser/parser/driver.hpp"
#include "tarv_parser/parser/first_sets.hpp"
#include "tarv_parser/parser/rules.hpp"
#include "tarv_parser/preprocessor/preprocessor.hpp"
#include "tarv_parser/report/error_reports.hpp"
#include "tarv_parser/stack_limit.hpp"
#include "tarv_syntax/iter.hpp"

namespace {

using tarv_parser::SpannedToken;
using tarv_parser::TokenKind;
namespace parser = tarv_parser::parser;
namespace pp = tarv_parser::preprocessor;

constexpr int kParsed = 0;
constexpr int kRejected = 1;
constexpr int kUsage = 2;
constexpr int kInternal = 3;

int usage() {
  std::cerr << "usage: tarv-dump [-I DIR]... [-D NAME[=TEXT]]... [--no-memo] [--hide-empty] [--check-passes] FILE\n"
               "       tarv-dump --rule NAME [--no-memo] [--hide-empty] [--check-passes] FILE\n"
               "       tarv-dump --list\n"
               "  Without --rule, FILE is preprocessed and parsed whole (the top rule source_text).\n"
               "  -I DIR adds DIR to the `include search path, in order (FILE's own directory is not\n"
               "  searched unless given); -D NAME defines NAME as empty, -D NAME=TEXT as TEXT, as if\n"
               "  by `define before FILE. Both may repeat, and may be joined to their value (-IDIR).\n"
               "  --rule NAME parses FILE's tokens, unpreprocessed, with one rule: NAME is a rule's\n"
               "  production name, with or without the _parser suffix. --list prints the registered\n"
               "  rules (stubs marked). --check-passes also parses with error detail from the\n"
               "  start and fails as an internal error unless both parses print the same.\n"
               "output: the tree, one `Kind.Variant start..end` line per node (`Kind start..end`\n"
               "for a kind without variants) indented two spaces per depth, `file:start..end`\n"
               "when the node lies in another file; --hide-empty leaves out nodes without\n"
               "tokens. Or the error: `error TOKEN start..end` (`<eoi>` at the end of input),\n"
               "then one expectation per line: `TOKEN`, <label> or <end of input>; or one\n"
               "`preprocessor error KIND start..end: MESSAGE` line per preprocessor error.\n"
               "exit status: 0 parsed, 1 preprocessor or parse error, 2 usage or I/O, 3 internal error.\n";
  return kUsage;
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

// A macro name given with -D: a simple identifier, as `define would need it.
bool is_macro_name(std::string_view name) {
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (name.empty() || !letter(name[0])) return false;
  for (char c : name.substr(1))
    if (!letter(c) && !digit(c) && c != '$') return false;
  return true;
}

// The -D options as the preprocessor's starting macro table. Definitions from the command line
// have no place in any file: empty file name, empty range. Their texts live in `texts`, which
// must not change while the definitions are in use.
struct CommandLineDefines {
  std::deque<std::string> texts;
  std::vector<pp::state::Define> defines;

  // False (with the reason) when NAME is not a macro name or TEXT too long to lex.
  bool add(std::string_view option, std::string& why) {
    const std::size_t eq = option.find('=');
    const std::string_view name = option.substr(0, eq);
    if (!is_macro_name(name)) {
      why = "not a macro name: '" + std::string(name) + "'";
      return false;
    }
    pp::state::Define d;
    d.name = tarv_parser::SpannedString{texts.emplace_back(name), tarv_syntax::metadata::Span{}};
    if (eq == std::string_view::npos) {
      d.body = pp::state::DefineBody::empty();
    } else {
      const std::string& text = texts.emplace_back(option.substr(eq + 1));
      if (text.size() > 0xFFFFFFFFu) {
        why = "macro text of 4 GiB or more";
        return false;
      }
      // Every token goes into the body, as `define TEXT would put it (the lexer needs the NUL
      // after the text, which std::string keeps).
      std::vector<SpannedToken> body;
      tarv_parser::lexer::SpannedTokens tokens(text, "");
      SpannedToken t;
      while (tokens.next(t)) body.push_back(t);
      d.body = pp::state::DefineBody::of_tokens(std::move(body));
    }
    defines.push_back(std::move(d));
    return true;
  }
};

// One line per preprocessor error (warnings are left out, as they do not fail the parse).
std::string render_preprocessor_errors(const std::vector<pp::PreprocessorError>& errors,
                                       std::string_view main_file) {
  std::string out;
  for (const pp::PreprocessorError& e : errors) {
    if (e.is_warning()) continue;
    out += "preprocessor error ";
    out += e.name();
    auto report = tarv_parser::report::preprocessor_error_report(e);
    if (const auto* r = std::get_if<tarv_parser::report::ErrorReport>(&report)) {
      out += ' ';
      tarv_syntax::iter::append_span_text(out, r->span, main_file);
      out += ": ";
      out += r->message;
    }
    // The report leaves out why the file could not be read.
    if (const auto* inc = e.get_if<pp::PreprocessorError::Include>()) {
      out += " (";
      out += pp::error::io_error_phrase(inc->read_err);
      out += ')';
    }
    out += '\n';
  }
  return out;
}

struct Options {
  std::string rule_name;  // empty: the whole file through the preprocessor
  std::string path;
  std::vector<std::filesystem::path> include_paths;
  std::vector<std::string> defines;
  tarv_parser::driver::Options parse;
  bool hide_empty = false;
  bool check_passes = false;
};

// With --check-passes: whether a parse with error detail from the start prints
// what `out` printed. The fast first pass may skip work only where the result
// cannot change, so any difference is a fault of the parser.
bool passes_agree(const parser::ParseOutcome& out, std::span<const SpannedToken> tokens, parser::RuleFn rule,
                  const Options& o) {
  if (!o.check_passes) return true;
  tarv_parser::driver::Options exact = o.parse;
  exact.parse.two_pass = false;
  // The pass with error detail leans on what the analysis says each rule may take: checked here.
  exact.parse.check_moves = true;
  tarv_syntax::iter::RenderOptions render;
  render.main_file = o.path;
  const parser::ParseOutcome again = tarv_parser::driver::parse_tokens(tokens, exact, rule);
  if (parser::render_outcome(out, render) == parser::render_outcome(again, render)) return true;
  std::cout << "internal: the fast and the exact parse differ\n";
  return false;
}

// Prints the outcome of a parse of `tokens`; the exit status.
int print_outcome(const parser::ParseOutcome& out, const std::vector<SpannedToken>& tokens, const Options& o) {
  tarv_syntax::iter::RenderOptions render;
  render.main_file = o.path;
  render.hide_empty = o.hide_empty;
  switch (out.status) {
    case parser::ParseOutcome::Status::Ok: {
      std::string text;
      for (tarv_syntax::NodeId id : out.roots) tarv_syntax::iter::render_tree_to(text, out.tree.node(id), render);
      std::cout << text;
      if (out.end < tokens.size()) {
        std::string at;
        tarv_syntax::iter::append_span_text(at, tokens[out.end].span, o.path);
        std::cout << "rule stopped before the end of input, at " << at << '\n';
        return kRejected;
      }
      return kParsed;
    }
    case parser::ParseOutcome::Status::Error:
    case parser::ParseOutcome::Status::StackExhausted:
      std::cout << parser::render_outcome(out, render);
      return kRejected;
    case parser::ParseOutcome::Status::Internal:
      break;
  }
  std::cout << parser::render_outcome(out, render);
  return kInternal;
}

// The --rule parse alone, never inlined, so that an instruction count can name it: callgrind's
// --toggle-collect=*measured_rule_parse* counts the parse and nothing of reading, lexing or
// printing (bench/parser_callgrind.py). What a process does once, at its first parse, is done
// before it (the first-set analysis, the calling thread's stack bounds): a count of one parse
// would otherwise be mostly that.
[[gnu::noinline]] parser::ParseOutcome measured_rule_parse(std::span<const SpannedToken> tokens,
                                                          const tarv_parser::driver::Options& options,
                                                          parser::RuleFn rule) {
  return tarv_parser::driver::parse_tokens(tokens, options, rule);
}

void do_once_per_process_work() {
  (void)parser::first::analysed_choices();
  (void)tarv_parser::current_thread_stack_limit();
}

int run(const Options& o) {
  parser::RuleFn rule = nullptr;
  if (!o.rule_name.empty()) {
    std::string name = o.rule_name;
    if (name.size() < 7 || name.compare(name.size() - 7, 7, "_parser") != 0) name += "_parser";
    rule = parser::find_rule(name);
    if (!rule) {
      std::cerr << "tarv-dump: no rule named " << name << " (try --list)\n";
      return kUsage;
    }
  }
  CommandLineDefines defines;
  for (const std::string& d : o.defines) {
    if (std::string why; !defines.add(d, why)) {
      std::cerr << "tarv-dump: bad -D " << d << ": " << why << '\n';
      return kUsage;
    }
  }

  std::string src;
  if (std::string why = read_regular_file(o.path, src); !why.empty()) {
    std::cerr << "tarv-dump: cannot read " << o.path << ": " << why << '\n';
    return kUsage;
  }
  if (src.size() > 0xFFFFFFFFu) {
    // Byte offsets are 32-bit; a longer text could not be spanned correctly.
    std::cerr << "tarv-dump: cannot parse " << o.path << ": 4 GiB or more\n";
    return kUsage;
  }

  std::vector<SpannedToken> tokens;
  if (!o.rule_name.empty()) {
    for (SpannedToken& t : tarv_parser::lexer::lex_all(src, o.path)) {
      if (t.token.kind == TokenKind::OnelineComment || t.token.kind == TokenKind::BlockComment ||
          t.token.kind == TokenKind::Newline)
        continue;
      tokens.push_back(t);
    }
    do_once_per_process_work();
    const parser::ParseOutcome out = measured_rule_parse(tokens, o.parse, rule);
    if (!passes_agree(out, tokens, rule, o)) return kInternal;
    return print_outcome(out, tokens, o);
  }

  // The same driver as the Python module's: input nests as deep here as there. The result keeps
  // the included files' texts and the expansion links the tree refers to.
  const tarv_parser::driver::TextParse parsed = tarv_parser::driver::parse_text(
      src, o.path,
      [&](pp::PreprocessorCache&) { return std::make_unique<pp::PreprocessorState>(o.include_paths, defines.defines); },
      o.parse);
  if (!parsed.tokens) {
    std::cout << render_preprocessor_errors(parsed.state->errors, o.path);
    return kRejected;
  }
  const std::vector<SpannedToken> flat = parsed.tokens->to_spanned();
  if (!passes_agree(parsed.outcome, flat, &parser::rules::source_text_parser, o)) return kInternal;
  return print_outcome(parsed.outcome, flat, o);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  bool whole_file_options = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // -I and -D take their value from the next argument, or joined (-IDIR, -DNAME=TEXT).
    auto value = [&](std::string& out) {
      if (a.size() > 2) {
        out = a.substr(2);
        return true;
      }
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    if (a == "--rule" && i + 1 < argc) {
      o.rule_name = argv[++i];
    } else if (a == "--no-memo") {
      o.parse.parse.memo = false;
    } else if (a == "--hide-empty") {
      o.hide_empty = true;
    } else if (a == "--check-passes") {
      o.check_passes = true;
    } else if (a == "--list") {
      for (const auto& r : parser::rule_registry()) std::cout << r.name << (r.stub ? " (stub)" : "") << '\n';
      return kParsed;
    } else if (a.rfind("-I", 0) == 0) {
      std::string dir;
      if (!value(dir) || dir.empty()) return usage();
      o.include_paths.emplace_back(dir);
      whole_file_options = true;
    } else if (a.rfind("-D", 0) == 0) {
      std::string def;
      if (!value(def)) return usage();
      o.defines.push_back(def);
      whole_file_options = true;
    } else if (!a.empty() && a[0] == '-') {
      return usage();
    } else if (!o.path.empty()) {
      return usage();
    } else {
      o.path = a;
    }
  }
  if (o.path.empty()) return usage();
  if (whole_file_options && !o.rule_name.empty()) {
    std::cerr << "tarv-dump: -I and -D apply to whole-file parses (without --rule)\n";
    return kUsage;
  }
  try {
    return run(o);
  } catch (const std::bad_alloc&) {
    std::cerr << "tarv-dump: out of memory\n";
  } catch (const std::exception& e) {
    std::cerr << "tarv-dump: internal error: " << e.what() << '\n';
  }
  return kInternal;
}
