// `timescale, `default_nettype, drives, `line, `__LINE__/`__FILE__ and `resetall: their logs and errors.
#include "pp_test_util.hpp"

namespace pp_test {
namespace {

// Checks directives that leave their mark in the preprocessor state rather than in the token
// stream, along with `line and the macros that read its effect. Timescales, net types, drives and
// cell defines are kept as logs of value and span pairs, which the helpers here turn into short
// strings for the tables. Enumerators are printed as integers, so reordering an enum changes the
// expected strings. The last two tests use the cache and the state directly, without running a
// source.
std::string timescales(const PpRun& r) {
  std::string s;
  for (const auto& [t, span] : r.state->timescales) {
    if (!s.empty()) s += ' ';
    // Four digits: unit magnitude, unit, precision magnitude, precision unit. Magnitudes are
    // powers of ten and units count up from fs at 0 to s at 5, so 10ns/100ps gives 1221.
    s += std::to_string(t.unit_magnitude) + std::to_string(t.unit) +
         std::to_string(t.precision_magnitude) + std::to_string(t.precision_unit);
  }
  return s;
}

// Works for logs whose entries unpack into a code and a span. The space is needed because a code
// can have two digits, such as 10 for none.
template <typename Log>
std::string codes(const Log& log) {
  std::string s;
  for (const auto& [code, span] : log) {
    if (!s.empty()) s += ' ';
    s += std::to_string(static_cast<int>(code));
  }
  return s;
}

// Output tokens aren't compared in these tables. A rejected directive shows up as an empty log
// next to its error.
struct LogCase {
  const char* src;
  const char* log;     // the directive's log, rendered
  const char* errors;  // recorded errors
};

// The precision may equal the unit but not be coarser, compared as real durations: 100ps/1ns fails
// although 1 is less than 100. That error covers the directive's name, while a bad operand is
// reported at its own range.
TEST(Timescale, Table) {
  const LogCase cases[] = {
      {"`timescale 1ns/1ps", "0201", ""},
      {"`timescale 1 ns / 1 ps", "0201", ""},
      {"`timescale 10ns/100ps", "1221", ""},
      {"`timescale 1ns/1ns", "0202", ""},
      {"`timescale 1s/1fs", "0500", ""},
      {"`timescale 1ns/10ns", "", "InvalidRelativeTimescales@0..10"},
      {"`timescale 100ps/1ns", "", "InvalidRelativeTimescales@0..10"},
      {"`timescale 1ns 1ps", "", "VerboseError 1@15..16 [/]"},
      {"`timescale 2ns/1ps", "", "VerboseError 2@11..12 [1, 10, or 100]"},
      {"`timescale 1.0ns/1ps", "", "VerboseError 1.0@11..14 [1, 10, or 100]"},
      {"`timescale 1NS/1ps", "", "VerboseError NS@12..14 [a recognized unit of time]"},
      {"`timescale 1ns/", "", "IncompleteDirective@0..10"},
      {"`resetall", "0202", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.src);
    PpRun r(c.src);
    EXPECT_EQ(timescales(r), c.log);
    EXPECT_EQ(r.errors(), c.errors);
  }
}

TEST(NetTypeAndDrive, Table) {
  // Codes follow the order of the names in the error message, from wire at 0 to none at 10. The
  // operand may come from a macro, and uwire is accepted even under the 1364-1995 keywords.
  const LogCase nettypes[] = {
      {"`default_nettype none", "10", ""},
      {"`default_nettype wire `default_nettype trireg", "0 8", ""},
      {"`default_nettype None", "",
       "VerboseError None@17..21 "
       "[wire|tri|tri0|tri1|wand|triand|wor|trior|trireg|uwire|'none']"},
      {"`begin_keywords \"1364-1995\"\n`default_nettype uwire\n`end_keywords", "9", ""},
      {"`define N none\n`default_nettype `N", "10", ""},
      {"`default_nettype", "", "IncompleteDirective@0..16"},
  };
  for (const auto& c : nettypes) {
    SCOPED_TRACE(c.src);
    PpRun r(c.src);
    EXPECT_EQ(codes(r.state->default_nettypes), c.log);
    EXPECT_EQ(r.errors(), c.errors);
  }
  // Unlike `default_nettype, this operand isn't expanded, so `N is rejected although it stands for
  // pull1. A comment in its place is rejected as well. `nounconnected_drive logs an entry of its
  // own, 2.
  const LogCase drives[] = {
      {"`unconnected_drive pull1 `unconnected_drive pull0 `nounconnected_drive", "0 1 2", ""},
      {"`define N pull1\n`unconnected_drive `N", "",
       "VerboseError `N@35..37 [a valid unconnected drive]"},
      {"`unconnected_drive // c\n", "", "VerboseError  c@19..23 [a valid unconnected drive]"},
  };
  for (const auto& c : drives) {
    SCOPED_TRACE(c.src);
    PpRun r(c.src);
    EXPECT_EQ(codes(r.state->unconnected_drives), c.log);
    EXPECT_EQ(r.errors(), c.errors);
  }
}

TEST(NetTypeAndDrive, OperandsLeaveTheRestOfTheLine) {
  PpRun r("`default_nettype wire x");
  EXPECT_EQ(r.tokens(), "x");
  EXPECT_EQ(codes(r.state->default_nettypes), "0");
}

TEST(Line, Table) {
  struct LineCase {
    const char* src;
    const char* tokens;
    const char* errors;
  };
  const LineCase cases[] = {
      {"`line 100 \"a.sv\" 0 `__LINE__\n`__LINE__ `__FILE__\n\n\n`__LINE__ `__FILE__",
       "99 100 \"a.sv\" 103 \"a.sv\"", ""},
      {"`__FILE__ `line 5 \"a.sv\" 1\n`__FILE__", "\"top.sv\" \"a.sv\"", ""},
      // `line 0 makes the directive's own line wrap around.
      {"`line 0 \"x\" 2 `__LINE__", "4294967295", ""},
      {"a\r\nb\r\n`__LINE__", "a b 3", ""},
      {"a\rb\r`__LINE__", "a b 1", ""},
      {"`line 3 \"a.sv\" 3\nx", "<failed>", "VerboseError 3@15..16 [a line number]"},
      {"`line 3 \"a.sv\" 00\nx", "<failed>", "VerboseError 00@15..17 [a line number]"},
      {"`line 3 a.sv 1\nx", "<failed>", "VerboseError a@8..9 [a file name]"},
      {"`line x \"a.sv\" 1\nx", "<failed>", "VerboseError x@6..7 [a line number]"},
      {"`line 1_0 \"a.sv\" 1\nx", "<failed>", "VerboseError 1_0@6..9 [a line number]"},
      {"`line 99999999999 \"a.sv\" 1\nx", "<failed>",
       "VerboseError 99999999999@6..17 [a line number]"},
      {"`line 3 \"a.sv\"", "<failed>", "IncompleteDirective@0..5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.src);
    PpRun r(c.src);
    EXPECT_EQ(r.tokens(), c.tokens);
    EXPECT_EQ(r.errors(), c.errors);
  }
}

TEST(Line, OtherFilesKeepTheirNames) {
  TempDir dir;
  dir.write("inc.svh", "`__FILE__ `__LINE__\n");
  PpRun r("`line 100 \"a.sv\" 0\n`include \"inc.svh\"\n`__FILE__", {dir.path});
  ASSERT_TRUE(r.ok()) << r.errors();
  EXPECT_EQ(r.tokens(), "\"" + (dir.path / "inc.svh").string() + "\" 1 \"a.sv\"");
}

// The size of 1 for line_directives comes from the `line itself; `resetall adds nothing there.
TEST(ResetAll, LogsOneEntryEach) {
  PpRun r("`line 1 \"a\" 0\n`resetall");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.state->timescales.size(), 1u);
  EXPECT_EQ(codes(r.state->default_nettypes), "0");
  EXPECT_EQ(codes(r.state->unconnected_drives), "2");
  EXPECT_EQ(codes(r.state->cell_defines), "0");
  EXPECT_EQ(r.state->line_directives.size(), 1u);
}

// Callers keep the returned reference, so later insertions must not move earlier spans. Storage
// that reallocates as it grows would leave first dangling.
TEST(Cache, RetainedSpansStayPut) {
  pp::PreprocessorCache cache;
  const Span& first = cache.retain_span(Span{"f.sv", 3, 9, nullptr, nullptr});
  for (int i = 0; i < 1000; ++i) cache.retain_span(Span{"g.sv", 0, 1, nullptr, nullptr});
  EXPECT_EQ(first.file, "f.sv");
  EXPECT_EQ(range(first), "3..9");
}

TEST(State, FirstDefinitionWinsAndUndefineRemovesAll) {
  using pp::state::Define;
  using pp::state::DefineBody;
  // The defines hold views of this string, so it must outlive the state.
  std::string a = "A";
  std::vector<Define> defs;
  defs.push_back(Define{DefineBody::empty(), {a, Span{}}});
  defs.push_back(Define{DefineBody::of_tokens({}), {a, Span{"x", 1, 2, nullptr, nullptr}}});
  pp::PreprocessorState s({}, std::move(defs));
  // The second entry lies in file x, so getting x here would mean the later definition had won.
  EXPECT_EQ(s.get_define_decl("A")->file, "");
  EXPECT_TRUE(s.undefine("A"));
  // Both entries are gone after one call; had just the first been removed, the one from x would
  // now be found.
  EXPECT_FALSE(s.get_define_decl("A"));
  EXPECT_FALSE(s.undefine("A"));
}

}  // namespace
}  // namespace pp_test
