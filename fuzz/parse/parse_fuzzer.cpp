// Fuzzes the whole parse through the driver a parse call uses: preprocessing of a main text
// with a small include directory and a few outside definitions, then the top rule. The input is split at "\n`--\n" into the main text, two include files (i1.svh,
// i2.svh) and a definition list (one "NAME" or "NAME BODY" per line).
// Checks: no crash, no sanitizer report, no internal failure, every span of the tree inside
// its file's text, the same tree from the fast and the exact parse.
// Inputs are bounded only by -max_len (fuzz/run.sh sets it): a main text over 64 KiB takes the
// driver's route for long texts, on the parse's own stack from the start.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tarv_parser/lexer/lexer.hpp"
#include "tarv_parser/parser/driver.hpp"
#include "tarv_syntax/iter.hpp"

namespace {

namespace fs = std::filesystem;
namespace pp = tarv_parser::preprocessor;
using tarv_parser::parser::ParseOutcome;

// A smaller private stack than a parse call's: the stack's shadow is cleared on every call, which
// at the module's size would dominate each run. The reserve below the limit is the same as
// there, and deep input reaches the limit sooner, so the guard is exercised more often.
constexpr std::size_t kStackBytes = std::size_t{16} << 20;
constexpr std::string_view kSeparator = "\n`--\n";

fs::path g_include_dir;

void write(const fs::path& p, std::string_view body) {
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(body.data(), body.size());
}

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

std::vector<std::string_view> split(std::string_view text) {
  std::vector<std::string_view> parts;
  while (parts.size() < 3) {
    const std::size_t at = text.find(kSeparator);
    if (at == std::string_view::npos) break;
    parts.push_back(text.substr(0, at));
    text.remove_prefix(at + kSeparator.size());
  }
  parts.push_back(text);
  parts.resize(4);
  return parts;
}

// Outside definitions as a caller hands them in: the body lexed with no file name, every token
// kept.
std::vector<pp::state::Define> definitions(std::string_view list, pp::PreprocessorCache& cache) {
  std::vector<pp::state::Define> out;
  while (!list.empty() && out.size() < 4) {
    std::string_view line = list.substr(0, list.find('\n'));
    list.remove_prefix(std::min(list.size(), line.size() + 1));
    const std::size_t space = line.find(' ');
    const std::string_view name = cache.retain_string(std::string(line.substr(0, space)));
    if (space == std::string_view::npos) {
      out.push_back({pp::state::DefineBody::empty(), {name, {}}});
      continue;
    }
    const std::string_view text = cache.retain_string(std::string(line.substr(space + 1)));
    std::vector<tarv_parser::SpannedToken> body;
    tarv_parser::lexer::SpannedTokens tokens(text, "");
    tarv_parser::SpannedToken t;
    while (tokens.next(t)) body.push_back(t);
    out.push_back({pp::state::DefineBody::of_tokens(std::move(body)), {name, {}}});
  }
  return out;
}

void check_tree(const ParseOutcome& o, const pp::PreprocessorState& state) {
  if (o.roots.empty()) fail("no root", "");
  for (auto id : o.roots) {
    tarv_syntax::iter::walk_preorder(o.tree.node(id), [&](tarv_syntax::Node n, std::uint32_t) {
      const auto s = n.span();
      if (s.start > s.end) fail("reversed span", std::string(s.file));
      auto it = state.included_files.find(s.file);
      if (it != state.included_files.end() && s.end > it->second.size())
        fail("span past its file's end", std::string(s.file));
    });
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string tmpl = (fs::temp_directory_path() / "tarv_parse_fuzz_XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
  g_include_dir = tmpl;
  write(g_include_dir / "a.svh", "`define A(x, y=1) x+y\n`define M module m; endmodule\nwire a;\n");
  write(g_include_dir / "pkg.svh", "package p; typedef logic [7:0] byte_t; endpackage\n");
  write(g_include_dir / "self.svh", "`include \"self.svh\"\n");
  write(g_include_dir / "end.svh", "endmodule\n`endif\n");
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(g_include_dir, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> parts = split(input);
  write(g_include_dir / "i1.svh", parts[1]);
  write(g_include_dir / "i2.svh", parts[2]);
  const std::string main_text(parts[0]);  // NUL-terminated, as the lexer needs

  tarv_parser::driver::Options options;
  options.stack_bytes = kStackBytes;
  tarv_parser::driver::TextParse parsed;
  try {
    parsed = tarv_parser::driver::parse_text(
        main_text, "fuzz.sv",
        [&](pp::PreprocessorCache& cache) {
          auto state = std::make_unique<pp::PreprocessorState>(std::vector<fs::path>{g_include_dir},
                                                               definitions(parts[3], cache));
          state->expansion_budget = std::uint64_t{1} << 20;  // keeps each run within the fuzzer's memory
          return state;
        },
        options);
  } catch (const pp::InternalError& e) {
    fail("preprocessor internal error", e.what());
  }
  if (!parsed.tokens) return 0;

  const ParseOutcome& outcome = parsed.outcome;
  switch (outcome.status) {
    case ParseOutcome::Status::Ok: {
      check_tree(outcome, *parsed.state);
      // The fast first pass may skip only work that cannot change the result: a parse with
      // error detail from the start must build the same tree.
      tarv_parser::driver::Options exact_options = options;
      exact_options.parse.two_pass = false;
      const ParseOutcome exact = tarv_parser::driver::parse_tokens(parsed.tokens, exact_options);
      // (Building errors takes more stack: near the limit only the fast parse may fit.)
      if (exact.status != ParseOutcome::Status::StackExhausted &&
          tarv_parser::parser::render_outcome(outcome, {}) != tarv_parser::parser::render_outcome(exact, {}))
        fail("the fast and the exact parse differ", "");
      break;
    }
    case ParseOutcome::Status::Error:
      if (outcome.error.span.start > outcome.error.span.end) fail("reversed error span", "");
      break;
    case ParseOutcome::Status::StackExhausted: break;  // deep nesting: the clean refusal
    case ParseOutcome::Status::Internal: fail("parser internal failure", outcome.message);
  }
  return 0;
}
