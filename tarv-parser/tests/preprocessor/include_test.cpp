// `include: search order, reading once, spans linked to the directive, depth limit and read errors.
#include <sys/stat.h>

#include "pp_test_util.hpp"

namespace pp_test {
namespace {

// Each included token keeps offsets within its own file and links back to the `include keyword
// that brought it in, not to the path after it. In the main text that keyword is 2..10. For `b1`
// the chain runs from the nearest includer, a.svh at 3..11, out to top.sv.
TEST(Include, TokensLinkToTheirDirective) {
  TempDir dir;
  dir.write("a.svh", "a1 `include \"b.svh\" a2");
  dir.write("b.svh", "b1");
  PpRun r("x `include \"a.svh\" y", {dir.path});
  ASSERT_TRUE(r.ok()) << r.errors();
  EXPECT_EQ(r.tokens(), "x a1 b1 a2 y");
  const std::string a = (dir.path / "a.svh").string();
  const std::string b = (dir.path / "b.svh").string();
  EXPECT_EQ(span_str((*r.out)[1].span), a + ":0..2 ^top.sv:2..10");
  EXPECT_EQ(span_str((*r.out)[2].span), b + ":0..2 ^" + a + ":3..11 ^top.sv:2..10");
  EXPECT_EQ(r.state->included_files.size(), 3u);  // the main text too
}

// Both inclusions share one cached text, yet their tokens must not share a link: the second `a`
// points at the directive at 17..25, after the 16 characters and newline of the first line.
TEST(Include, ReadOncePerCall) {
  TempDir dir;
  auto p = dir.write("a.svh", "a");
  PpRun r("`include \"a.svh\"\n`include \"a.svh\"", {dir.path});
  ASSERT_TRUE(r.ok()) << r.errors();
  EXPECT_EQ(r.tokens(), "a a");
  EXPECT_EQ(span_str((*r.out)[1].span), p.string() + ":0..1 ^top.sv:17..25");
  EXPECT_EQ(r.cache->string_count(), 2u);  // one path and one text
}

TEST(Include, SearchOrderAndForms) {
  TempDir one, two;
  one.write("f.svh", "first");
  two.write("f.svh", "second");
  two.write("g h.svh", "spaced");
  two.write("d/x.svh", "sub");
  EXPECT_EQ(PpRun("`include \"f.svh\"", {one.path, two.path}).tokens(), "first");
  EXPECT_EQ(PpRun("`include \"f.svh\"", {two.path, one.path}).tokens(), "second");
  EXPECT_EQ(PpRun("`include <g h.svh>", {two.path}).tokens(), "spaced");
  EXPECT_EQ(PpRun("`include \"d/x.svh\"", {two.path}).tokens(), "sub");
  EXPECT_EQ(PpRun("`define F \"f.svh\"\n`include `F", {one.path}).tokens(), "first");
  // An absolute path still depends on the search list. With `one` listed it reaches the file in
  // `two`, but with an empty list the same existing file is reported as not found. The range
  // starts at 9, after "`include ", and adds 2 to the path's length for the quotes.
  const std::string abs = (two.path / "f.svh").string();
  EXPECT_EQ(PpRun("`include \"" + abs + "\"", {one.path}).tokens(), "second");
  EXPECT_EQ(PpRun("`include \"" + abs + "\"").errors(),
            "Include " + abs + "@9.." + std::to_string(11 + abs.size()) + " entity not found");
}

// The rows hold std::string, not the char pointers of the shared table, so that a NUL inside a
// path stays part of the source and of the expected text.
TEST(Include, Errors) {
  using namespace std::string_literals;
  TempDir dir;
  // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is no continuation byte.
  dir.write("bad.svh", std::string("ok \xC3\x28 no"));
  // These bytes have the right lead and continuation shape but are an overlong form of `/`, so a
  // check of the shape alone would let them through.
  dir.write("over.svh", std::string("\xE0\x80\xAF"));
  // A directory and a FIFO are names that exist but cannot be read as source. Opening a FIFO that
  // has no writer normally blocks, so a reader that failed to refuse it would hang the test.
  std::filesystem::create_directories(dir.path / "sub");
  ::mkfifo((dir.path / "fifo").c_str(), 0600);
  struct Case {
    std::string src;
    std::string errors;
  };
  const Case cases[] = {
      {"`include \"none.svh\"\nx", "Include none.svh@9..19 entity not found"},
      {"`include \"sub\"", "Include sub@9..14 is a directory"},
      {"`include \"fifo\"", "Include fifo@9..15 unsupported"},
      {"`include \"/dev/zero\"", "Include /dev/zero@9..20 unsupported"},
      {"`include \"bad.svh\"", "Include bad.svh@9..18 invalid data"},
      {"`include \"over.svh\"", "Include over.svh@9..19 invalid data"},
      // A NUL would end the path early in the C library: no file has such a name.
      {"`include \"bad.svh\0x\""s, "Include bad.svh\0x@9..20 entity not found"s},
      {"`include", "IncompleteDirective@0..8"},
      {"`include x\ny", "VerboseError x@9..10 [an include path]"},
      {"`include <a.svh\n>", "VerboseError <@9..10 [an include path]"},
      {"`include <`nope>", "UndefinedMacro nope@10..15"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.src);
    PpRun r(c.src, {dir.path});
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.errors(), c.errors);
  }
}

// The chain starts at f1, so f1 to f50 are the fifty nested files and f50 is refused f51. The
// range 4..12 fits a three-character word such as `t50` before the directive. One error is
// expected in all: the files that enclose it add none of their own.
TEST(Include, DepthLimit) {
  TempDir dir;
  for (int i = 0; i < 51; ++i) {
    dir.write("f" + std::to_string(i) + ".svh",
              "t" + std::to_string(i) + " `include \"f" + std::to_string(i + 1) + ".svh\"");
  }
  dir.write("f51.svh", "end");
  PpRun r("`include \"f1.svh\"", {dir.path});
  // Fifty files nest below the main source; the fifty-first inclusion is refused.
  EXPECT_EQ(r.errors(), "IncludeDepth@4..12");
  ASSERT_EQ(r.state->errors.size(), 1u);
  dir.write("self.svh", "s `include \"self.svh\" after");
  PpRun self("`include \"self.svh\" main", {dir.path});
  EXPECT_EQ(self.errors(), "IncludeDepth@2..10");
}

TEST(Include, ErrorEndsTheFileAndStrayTerminatorClosesIncluder) {
  TempDir dir;
  dir.write("e.svh", "a `nope b");
  dir.write("end.svh", "in `endif rest");
  PpRun r("`include \"e.svh\" c", {dir.path});
  EXPECT_EQ(r.errors(), "UndefinedMacro nope@2..7");
  // The included `endif closes the conditional left open by the includer.
  PpRun s("`ifdef X\n`else\n`include \"end.svh\" after\n", {dir.path});
  EXPECT_TRUE(s.ok()) << s.errors();
  // `rest` is missing because the stray `endif also ends the included file, while the includer
  // carries on with `after`.
  EXPECT_EQ(s.tokens(), "in after");
}

// The two spaces between `b1` and `b2` survive, so the macro string copies the source text of the
// included file. Joining the body's tokens again would leave one space.
TEST(Include, MacroStringsReadIncludedText) {
  TempDir dir;
  dir.write("m.svh", "`define B  b1  b2\n");
  PpRun r("`include \"m.svh\"\n`define S `\"`B`\"\n`S", {dir.path});
  EXPECT_EQ(r.tokens(), "\"b1  b2\"");
}

}  // namespace
}  // namespace pp_test
