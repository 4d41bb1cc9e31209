// A whole text parsed in stretches on several threads: the same outcome as one parse from the
// start, whether the stretches fit together, overlap (and are given up) or fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "grammar_test_support.hpp"
#include "tarv_parser/parser/stretches.hpp"

namespace {

using namespace grammar_test;

std::string render(const ParseOutcome& o, std::string_view file = "t.sv") {
  tarv_syntax::iter::RenderOptions options;
  options.main_file = file;
  return render_outcome(o, options);
}

ParseOptions in_stretches(std::uint32_t threads) {
  ParseOptions o;
  o.threads = threads;
  o.min_stretch_tokens = 1;  // split wherever a design element may start
  return o;
}

struct StretchCase {
  const char* title;
  const char* src;
  bool fits;  // the stretches end where the next ones begin, and each parses
};

const StretchCase kCases[] = {
    {"modules", "module a; endmodule module b; wire w; endmodule module c; endmodule", true},
    {"end labels", "module a; endmodule : a module b; endmodule : b interface i; endinterface : i", true},
    {"leading time units", "timeunit 1ns; module a; endmodule module b; endmodule package p; endpackage", true},
    {"other elements between",
     "module a; endmodule class c; endclass module b; endmodule program p; endprogram "
     "primitive u(o, i); output o; input i; table 0 : 1; endtable endprimitive module d; endmodule",
     true},
    {"attributes before a module", "module a; endmodule (* keep *) module b; endmodule module c; endmodule", true},
    {"nested modules overlap a guessed start",
     "module a; module b; endmodule module c; endmodule endmodule", false},
    {"error in a later stretch", "module a; endmodule module b; wire ; endmodule module c; endmodule", false},
    {"error in the first stretch", "module a; assign = 1; endmodule module b; endmodule", false},
    {"error at the very end", "module a; endmodule module b; endmodule endmodule", false},
    // One stretch is the whole parse.
    {"one module", "module a; endmodule", true},
    {"empty", "", true},
};

TEST(Stretches, SameOutcomeAsOneParse) {
  for (const StretchCase& c : kCases) {
    SCOPED_TRACE(c.title);
    const auto toks = lex(c.src);
    const std::string one = render(parse(toks));
    for (std::uint32_t threads : {2u, 3u, 8u}) {
      EXPECT_EQ(render(parse(toks, in_stretches(threads))), one) << threads << " threads";
      const auto starts = stretch_starts(toks, threads, 1);
      const auto stretched = parse_in_stretches(toks, starts, in_stretches(threads));
      EXPECT_EQ(stretched.has_value(), c.fits) << threads << " threads";
      if (stretched) {
        EXPECT_EQ(render(*stretched), one);
      }
    }
  }
}

// Texts from two files: the text's span is merged as one parse merges it.
TEST(Stretches, SpansAcrossFiles) {
  auto toks = lex("module a; endmodule", "x.sv");
  for (auto& t : lex("module b; endmodule module c; endmodule", "y.sv")) toks.push_back(t);
  for (auto& t : lex("module d; endmodule", "x.sv")) toks.push_back(t);
  const std::string one = render(parse(toks), "x.sv");
  const auto stretched = parse_in_stretches(toks, stretch_starts(toks, 4, 1), in_stretches(4));
  ASSERT_TRUE(stretched.has_value());
  EXPECT_EQ(render(*stretched, "x.sv"), one);
  const auto span = stretched->root().span();
  EXPECT_EQ(span.file, "x.sv");
  EXPECT_EQ(span.end, toks.back().span.end);
}

// A stretch whose thread runs out of stack gives way to one parse from the start, which then
// has its own stack to nest in.
TEST(Stretches, StackExhaustedInAStretchFallsBackToOneParse) {
  // Enough small modules first that the deep one falls in the last stretch.
  std::string src;
  for (int i = 0; i < 4'000; ++i) src += "module a; endmodule ";
  constexpr int kDepth = 3'000;
  src += "module c; assign x = " + std::string(kDepth, '(') + "y" + std::string(kDepth, ')') + "; endmodule";
  const auto toks = lex(src);
  ParseOptions small = in_stretches(3);
  small.stretch_stack_bytes = std::size_t{1} << 20;
  std::string one, split;
  std::optional<ParseOutcome> stretched, roomy;
  tarv_parser::run_on_private_stack(tarv_parser::kParseStackBytes, [&] {
    one = render(parse(toks));
    split = render(parse(toks, small));
    stretched = parse_in_stretches(toks, stretch_starts(toks, 3, 1), small);
    roomy = parse_in_stretches(toks, stretch_starts(toks, 3, 1), in_stretches(3));
  });
  EXPECT_EQ(one.rfind("SourceText", 0), 0u);
  EXPECT_EQ(split, one);
  EXPECT_FALSE(stretched.has_value());
  ASSERT_TRUE(roomy.has_value());
  EXPECT_EQ(render(*roomy), one);
}

TEST(Stretches, StartsAfterTheEndOfADesignElement) {
  const auto toks = lex("module a; endmodule module b; endmodule : b module c; endmodule module d; endmodule");
  //                     0      1 2 3         4      5 6 7         8 9 10     11 1213 14        15     16
  using Starts = std::vector<std::uint32_t>;
  EXPECT_EQ(stretch_starts(toks, 8, 1), (Starts{0, 4, 10, 14}));
  EXPECT_EQ(stretch_starts(toks, 2, 1), (Starts{0, 10}));
  // Each stretch at least 5 tokens long, the last one included.
  EXPECT_EQ(stretch_starts(toks, 8, 5), (Starts{0, 10}));
  EXPECT_EQ(stretch_starts(toks, 8, 9), (Starts{0}));
  EXPECT_EQ(stretch_starts(toks, 1, 1), (Starts{0}));
  EXPECT_EQ(stretch_starts({}, 4, 1), (Starts{0}));
}

// Every corpus file (unpreprocessed), split wherever it may be: the same outcome.
TEST(Stretches, CorpusSameOutcomeAsOneParse) {
  namespace fs = std::filesystem;
  const fs::path root(TARV_CORPUS_DIR);
  if (!fs::is_directory(root)) GTEST_SKIP() << "no corpus at " << root;
  int split = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".sv") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string src((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = entry.path().string();
    const auto toks = lex(src, name);
    const auto starts = stretch_starts(toks, 4, 1);
    if (starts.size() < 2) continue;
    ++split;
    EXPECT_EQ(render(parse(toks, in_stretches(4)), name), render(parse(toks), name)) << name;
  }
  EXPECT_GT(split, 10);
}

}  // namespace
