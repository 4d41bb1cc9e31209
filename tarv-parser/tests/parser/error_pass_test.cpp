// The error of a failed parse: the pass that explains it replays the fast pass's outcomes and
// builds only the errors that can count, and must give what a parse with error detail from the
// start gives. Checked on real files broken at random, and on the expected lists it shares.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tarv_parser/lexer/lexer.hpp"
#include "tarv_parser/parser/driver.hpp"
#include "test_stacks.hpp"

namespace {

using namespace tarv_parser;
using namespace tarv_parser::parser;
using error::Expectation;
using error::ExpectationList;
using error::VerboseError;
namespace fs = std::filesystem;
namespace pp = tarv_parser::preprocessor;

Expectation T(TokenKind k) { return Expectation::of_token(k); }

TEST(ExpectationLists, CopiesShareTheirBlocksAndStayApart) {
  ExpectationList a;
  for (int i = 0; i < 100; ++i) a.push_back(T(i % 2 ? TokenKind::Comma : TokenKind::SColon));
  ExpectationList b = a;  // shares a's block
  b.push_back(T(TokenKind::Paren));
  a.push_back(T(TokenKind::EParen));
  ASSERT_EQ(a.size(), 101u);
  ASSERT_EQ(b.size(), 101u);
  EXPECT_EQ(a.back(), T(TokenKind::EParen));
  EXPECT_EQ(b.back(), T(TokenKind::Paren));
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a[i], b[i]);
  // Growing one past its own room never changes the other.
  for (int i = 0; i < 50; ++i) a.push_back(T(TokenKind::Star));
  EXPECT_EQ(b.size(), 101u);
  EXPECT_EQ(b.back(), T(TokenKind::Paren));
  EXPECT_EQ(std::vector<Expectation>(a.begin(), a.end()).size(), 151u);
}

TEST(ExpectationLists, JoinsPastTheCapKeepEachExpectationOnce) {
  // Up to the cap a join takes everything; past it only what is not listed yet, in order.
  constexpr std::size_t kCap = VerboseError::kMaxExpected;
  ExpectationList a;
  for (std::size_t i = 0; i < kCap - 1; ++i) a.push_back(T(TokenKind::Comma));
  const ExpectationList b{T(TokenKind::SColon), T(TokenKind::Comma), T(TokenKind::Paren), T(TokenKind::Paren)};
  ExpectationList shared = a;
  a.join(b, kCap);
  ASSERT_EQ(a.size(), kCap + 1);
  EXPECT_EQ(a[kCap - 1], T(TokenKind::SColon));
  EXPECT_EQ(a[kCap], T(TokenKind::Paren));
  EXPECT_EQ(shared.size(), kCap - 1);  // the copy kept its own list
  // A list joined with a copy of itself adds nothing past the cap.
  ExpectationList again = a;
  a.join(again, kCap);
  EXPECT_EQ(a.size(), kCap + 1);
}

// A long text of many design elements, broken in one of them: the elements before it are
// passed over by the pass that explains the error, and the error must not change.
TEST(ErrorPass, ManyDesignElementsBrokenInOne) {
  const std::string unit =
      "module m #(parameter W = 8) (input logic [W-1:0] a, output logic [W-1:0] y);\n"
      "  logic [W-1:0] t;\n  always_comb begin t = a + {a[3:0], a[W-1:4]}; if (t > 3) y = t; else y = '0; end\n"
      "endmodule : m\npackage p; typedef logic [3:0] n_t; function automatic int f(int x); return x * 2; endfunction endpackage\n";
  driver::Options fast_then_exact;
  driver::Options from_the_start;
  from_the_start.parse.two_pass = false;
  for (const char* bad : {"module z; assign = ; endmodule\n", "module z; always_comb x = (a + ; endmodule\n",
                          "module z; initial begin y = 1; endmodule\n", "package q; endmodule\n", "endmodule\n"})
    for (const int at : {0, 1, 20, 59, 60}) {
      std::string src;
      for (int i = 0; i < 60; ++i) {
        if (i == at) src += bad;
        src += unit;
      }
      if (at == 60) src += bad;
      const auto toks = lexer::lex_all(src, "t.sv");
      std::vector<SpannedToken> kept;
      for (const SpannedToken& t : toks)
        if (t.token.kind != TokenKind::Newline && t.token.kind != TokenKind::OnelineComment &&
            t.token.kind != TokenKind::BlockComment)
          kept.push_back(t);
      const ParseOutcome got = driver::parse_tokens(kept, fast_then_exact);
      const ParseOutcome want = driver::parse_tokens(kept, from_the_start);
      ASSERT_EQ(want.status, ParseOutcome::Status::Error) << bad << " at " << at;
      EXPECT_EQ(render_outcome(got, {"t.sv"}), render_outcome(want, {"t.sv"})) << bad << " at " << at;
    }
}

// Real sources for the broken-file check: the sv-tests files and the RISC-V design beside them.
std::vector<fs::path> sources(const fs::path& root, std::size_t max_bytes) {
  std::vector<fs::path> out;
  if (!fs::is_directory(root)) return out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string ext = e.path().extension().string();
    if ((ext == ".sv" || ext == ".v") && e.is_regular_file() && e.file_size() <= max_bytes) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One random edit of a token list: a token dropped, doubled, replaced by another of the list,
// swapped with the next (so that spans go back), or the list cut short.
std::vector<SpannedToken> broken(const std::vector<SpannedToken>& toks, std::mt19937& rng) {
  std::vector<SpannedToken> out = toks;
  std::uniform_int_distribution<std::size_t> at(0, toks.size() - 1);
  const std::size_t i = at(rng);
  switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
    case 0: out.erase(out.begin() + static_cast<std::ptrdiff_t>(i)); break;
    case 1: out.insert(out.begin() + static_cast<std::ptrdiff_t>(i), toks[i]); break;
    case 2: out[i].token = toks[at(rng)].token; break;
    case 3:
      if (i + 1 < out.size()) std::swap(out[i], out[i + 1]);
      break;
    default: out.resize(i); break;
  }
  return out;
}

TEST(ErrorPass, BrokenRealFilesGetTheErrorOfAParseWithDetailFromTheStart) {
  const fs::path corpus(TARV_CORPUS_DIR);
  const fs::path cvw = corpus.parent_path() / "cvw";
  std::vector<fs::path> files = sources(corpus, 8 << 10);
  for (const fs::path& f : sources(cvw, 64 << 10)) files.push_back(f);
  if (files.empty()) GTEST_SKIP() << "no sources at " << corpus << " or " << cvw;
  const std::vector<fs::path> includes = {cvw / "config" / "rv64gc", cvw / "config" / "shared"};
  std::mt19937 rng(20261217);
  driver::Options fast_then_exact;
  driver::Options from_the_start;
  from_the_start.parse.two_pass = false;
  from_the_start.parse.check_moves = true;
  int compared = 0, failed = 0;
  for (std::size_t n = 0; n < files.size(); ++n) {
    if (n % test_stacks::kRoundStride != 0) continue;
    const fs::path& f = files[n];
    const std::string src = read(f);
    const std::string name = f.string();
    std::vector<fs::path> incs = includes;
    incs.push_back(f.parent_path());
    pp::PreprocessorCache cache;
    pp::PreprocessorState state(incs, {});
    pp::TextTokenSource source(src, name);
    const auto toks = pp::preprocess(source, state, cache);
    if (!toks || toks->size() < 8) continue;
    // Larger files take fewer edits: the parse from the start with error detail is the slow one.
    const int edits = toks->size() < 2000 ? 3 : 1;
    for (int k = 0; k < edits; ++k) {
      const std::vector<SpannedToken> b = broken(*toks, rng);
      const ParseOutcome got = driver::parse_tokens(b, fast_then_exact);
      const ParseOutcome want = driver::parse_tokens(b, from_the_start);
      ASSERT_NE(want.status, ParseOutcome::Status::Internal) << name << ": " << want.message;
      tarv_syntax::iter::RenderOptions options;
      options.main_file = name;
      const std::string g = render_outcome(got, options);
      const std::string w = render_outcome(want, options);
      ASSERT_EQ(g.substr(0, 4096), w.substr(0, 4096)) << name << ", edit " << k;
      EXPECT_EQ(g, w) << name << ", edit " << k;
      // A parse that succeeds keeps only what its root reaches.
      if (got.status == ParseOutcome::Status::Ok) {
        EXPECT_EQ(got.tree.reachable(got.roots), got.tree.size()) << name << ", edit " << k;
      }
      ++compared;
      failed += want.status == ParseOutcome::Status::Error;
    }
  }
  RecordProperty("compared", compared);
  RecordProperty("failed", failed);
  EXPECT_GT(compared, 0);
  EXPECT_GT(failed, compared / 4);  // most edits break the file
}

}  // namespace
