// The renderer's colours, its handling of labels that cannot be drawn, and hostile text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_test_util.hpp"
#include "tarv_parser/diagnostic/render.hpp"
#include "tarv_parser/report/report.hpp"

namespace {

namespace d = tarv_parser::diagnostic;
using tarv_parser::report::Report;
using tarv_parser::report::renderer_kind;
using tarv_parser::report::Severity;
using tarv_parser::report::Span;

const std::string kText = "module top;\n  assign x = y;\nendmodule\n";

d::Sources sources_with(std::string name, std::string text) {
  d::Sources s;
  s.insert(std::move(name), std::move(text));
  return s;
}

// Problem lines are discarded unless the caller passes `problems`, so a test that leaves it out
// won't notice a label that was reported instead of drawn.
std::string render(const d::Diagnostic& diag, const d::Sources& src, bool colour, std::string* problems = nullptr) {
  report_test::Collect p;
  std::string out = d::render(diag, src, colour, p);
  if (problems) *problems = p.text;
  return out;
}

TEST(RenderColour, EachKindDrawsInItsOwnEscapeCodes) {
  const Span x{"top.sv", 21, 22, nullptr, nullptr}, y{"top.sv", 25, 26, nullptr, nullptr};
  // `use` points to `body` as its expansion, so one with_label() call on it yields the two green
  // labels as well as its own. `body` has to outlive the calls that follow the pointer.
  const Span body{"top.sv", 7, 10, nullptr, nullptr}, use{"top.sv", 14, 20, &body, nullptr};
  const struct {
    Severity kind;
    const char* escape;
    const char* name;
  } kinds[] = {
      {Severity::Error, "\x1b[31m", "Error"},
      {Severity::Warning, "\x1b[33m", "Warning"},
      {Severity::Advice, "\x1b[38;5;147m", "Advice"},
      {Severity::Note, "\x1b[38;5;81m", "note"},
  };
  const std::string reset = "\x1b[0m", green = "\x1b[92m", grey = "\x1b[38;5;246m";
  for (const auto& k : kinds) {
    // Tells which row of the table failed, since all rows share the same assertions.
    SCOPED_TRACE(k.name);
    // The report's kind colours the header; each label's own kind colours the label.
    const Severity other = k.kind == Severity::Error ? Severity::Warning : Severity::Error;
    const char* other_escape = k.kind == Severity::Error ? "\x1b[33m" : "\x1b[31m";
    Report r = Report::new_(renderer_kind(k.kind), x, "C7", "message");
    r.with_label(x, renderer_kind(k.kind), "same kind").with_label(y, renderer_kind(other), "other kind");
    r.with_label(use, renderer_kind(k.kind), "expanded");
    const std::string out = render(r.diagnostic(), sources_with("top.sv", kText), true);
    // rfind() with position 0 can match only at the start, so this is a prefix test: the coloured
    // header must open the output.
    EXPECT_EQ(out.rfind(std::string(k.escape) + k.name + "[C7]" + reset + ": message\n", 0), 0u) << out;
    EXPECT_NE(out.find(std::string(k.escape) + "╰── same kind" + reset), std::string::npos) << out;
    EXPECT_NE(out.find(std::string(other_escape) + "╰── other kind" + reset), std::string::npos) << out;
    EXPECT_NE(out.find(green + "╰── Expanded here" + reset), std::string::npos) << out;
    EXPECT_NE(out.find(green + "╰── Original token" + reset), std::string::npos) << out;
    EXPECT_NE(out.find(grey + "2 │" + reset), std::string::npos) << out;
    // The source text itself is never coloured.
    EXPECT_NE(out.find(reset + "   assign x = y;\n"), std::string::npos) << out;

    // Without colour, or with colour switched off in the report, no escape at all.
    EXPECT_EQ(render(r.diagnostic(), sources_with("top.sv", kText), false).find('\x1b'), std::string::npos);
    // Colour needs both switches. The argument is true here, yet the copied diagnostic's own
    // setting turns it off; the original stays unchanged for the other checks.
    d::Diagnostic off = r.diagnostic();
    off.config.colour = false;
    EXPECT_EQ(render(off, sources_with("top.sv", kText), true).find('\x1b'), std::string::npos);
  }
}

TEST(RenderRanges, EveryRangeOverASmallTextDrawsOrIsReported) {
  // Multi-byte characters, a tab, a CRLF line and no newline at the end.
  const std::string text = "a\t\xC3\xA9z\r\n\xE6\x97\xA5 b\n\nend";
  // The text has 17 bytes: 7 in the first line with its CRLF, 6 in the second, an empty line, then
  // `end`. Going to n + 2 tries starts and ends one and two bytes past the end.
  const auto src = sources_with("t.sv", text);
  const auto n = static_cast<std::uint32_t>(text.size());
  for (std::uint32_t s = 0; s <= n + 2; ++s) {
    for (std::uint32_t e = 0; e <= n + 2; ++e) {
      // The same range serves as the report's location and as its label, so odd values go through
      // both paths.
      d::Diagnostic diag{d::Kind::error(), {"t.sv", s, e}, "X", "m", {{"t.sv", s, e, "label", d::kRed, 0, 0}}, {}, {}};
      std::string problems;
      const std::string out = render(diag, src, false, &problems);
      // Empty ranges count as fitting, even 17..17 at the very end, and so do ranges that cut a
      // character, such as 3..4 inside the two-byte `é`. Of the 400 pairs, 171 fit and must draw;
      // the other 229 must leave a problem line and no label.
      const bool fits = s <= e && e <= n;
      EXPECT_EQ(out.find("label") != std::string::npos, fits) << s << ".." << e;
      EXPECT_EQ(problems.empty(), fits) << s << ".." << e;
      EXPECT_EQ(out.find('\r'), std::string::npos);
    }
  }
}

TEST(RenderRanges, ProblemLinesNameTheFileAndQuoteTheReason) {
  // The first three labels each fail for a different reason: reversed, too long, unknown file. The
  // last one fits and must still be drawn.
  const d::Diagnostic diag{d::Kind::error(),
                           {"top.sv", 0, 0},
                           "X",
                           "m",
                           {{"top.sv", 9, 3, "a", d::kRed, 0, 0},
                            {"top.sv", 3, 99, "b", d::kRed, 0, 0},
                            {"we\"ird\\.sv", 0, 1, "c", d::kRed, 0, 0},
                            {"top.sv", 0, 6, "d", d::kRed, 0, 0}},
                           {},
                           {}};
  std::string problems;
  const std::string out = render(diag, sources_with("top.sv", kText), false, &problems);
  // Lines follow the order of the labels. The file name appears as it is between single quotes,
  // while the reason is escaped, so the quote and backslash in the odd name are doubled up with
  // backslashes only in the second place.
  EXPECT_EQ(problems,
            "Unable to fetch source 'top.sv': \"Label range 9..3 ends before it starts\"\n"
            "Unable to fetch source 'top.sv': \"Label range 3..99 lies past the end of the source (38 bytes)\"\n"
            "Unable to fetch source 'we\"ird\\.sv': \"Failed to fetch source 'we\\\"ird\\\\.sv'\"\n");
  EXPECT_NE(out.find("╰── d"), std::string::npos);
}

TEST(RenderText, ControlCharactersNeverReachTheTerminalRaw) {
  // An escape sequence in the source, the messages, the notes and the file name.
  const std::string text = "wire \x1b[2Jx;\n";
  // The label covers 5..9, the escape sequence itself. The literal `lab` is split after its escape
  // because `e` is a hex digit and would be read as part of the number.
  d::Diagnostic diag{d::Kind::error(), {"f\x1b.sv", 5, 6}, "X\x07", "m\x1b[31m",
                     {{"f\x1b.sv", 5, 9, "lab\x1b" "el", d::kRed, 0, 0}}, {"no\x1b" "te"}, {}};
  // Colour is off, so an escape byte in the output could come only from the input.
  const std::string out = render(diag, sources_with("f\x1b.sv", text), false);
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  EXPECT_EQ(out.find('\x07'), std::string::npos) << out;
  // The escape byte is replaced by U+FFFD, three bytes in UTF-8, and the printable rest of the
  // sequence stays. Finding this line also shows that the source was looked up by its raw name.
  EXPECT_NE(out.find("wire \xEF\xBF\xBD[2Jx;"), std::string::npos) << out;
  // quote() writes control characters as code points, has short forms for newline, quote and
  // backslash, and gives a byte that is not valid UTF-8 as `\xff`.
  EXPECT_EQ(d::quote("a\x1b\n\"\\" "\xff"), "\"a\\u{1b}\\n\\\"\\\\\\xff\"");
}

TEST(RenderLayout, ReportsWithoutDrawableLabelsStillShowWhereTheyPoint) {
  const d::Diagnostic bare{d::Kind::advice(), {"top.sv", 14, 15}, "", "just a message", {}, {"a note\nover two lines"}, {}};
  EXPECT_EQ(render(bare, sources_with("top.sv", kText), false),
            "Advice: just a message\n"
            "   ┌─ top.sv:2:3\n"
            "   │\n"
            "   = a note\n"
            "     over two lines\n");
  // The report's own file is missing: its name alone.
  EXPECT_EQ(render(bare, d::Sources{}, false),
            "Advice: just a message\n"
            "   ┌─ top.sv\n"
            "   │\n"
            "   = a note\n"
            "     over two lines\n");
  // Past the end of a text without a final newline: the end of its last line.
  const d::Diagnostic past{d::Kind::error(), {"top.sv", 400, 400}, "X", "m", {}, {}, {}};
  EXPECT_NE(render(past, sources_with("top.sv", "ab\ncd"), false).find("top.sv:2:3\n"), std::string::npos);
}

TEST(RenderLayout, LabelsInOtherFilesGetTheirOwnSnippetAfterTheReportsFile) {
  d::Sources src = sources_with("top.sv", kText);
  src.insert("defs.svh", "`define W 8\n");
  // The defs.svh label comes first in the list but is drawn second, because the file of the
  // report's location leads. Byte 21 becomes 2:10, and byte 8 of defs.svh becomes 1:9.
  const d::Diagnostic diag{d::Kind::warning(), {"top.sv", 21, 22}, "PP12", "Redefining W",
                           {{"defs.svh", 8, 9, "Previously defined here", d::kYellow, 0, 0},
                            {"top.sv", 21, 22, "Redefined here", d::kYellow, 0, 1}},
                           {}, {}};
  EXPECT_EQ(render(diag, src, false),
            "Warning[PP12]: Redefining W\n"
            "   ┌─ top.sv:2:10\n"
            "   │\n"
            " 2 │   assign x = y;\n"
            "   │          ┬\n"
            "   │          ╰── Redefined here\n"
            "   │\n"
            "   ├─ defs.svh:1:9\n"
            "   │\n"
            " 1 │ `define W 8\n"
            "   │         ┬\n"
            "   │         ╰── Previously defined here\n");
}

TEST(RenderOutput, ASinkThatRefusesTheTextFailsTheRendering) {
  struct Refuse final : d::Sink {
    bool write(std::string_view) override { return false; }
  } refuse;
  report_test::Collect problems, out;
  // The label names a file that isn't among the sources, which forces a problem line. Without one,
  // the refusing problem sink in the second call would never be asked to write.
  const d::Diagnostic diag{d::Kind::error(), {"top.sv", 0, 1}, "X", "m", {{"gone.sv", 0, 1, "l", d::kRed, 0, 0}}, {}, {}};
  EXPECT_FALSE(d::render_to(diag, sources_with("top.sv", kText), false, refuse, problems));
  // A refused problem line does not stop the report.
  EXPECT_TRUE(d::render_to(diag, sources_with("top.sv", kText), false, out, refuse));
  EXPECT_EQ(out.text.rfind("Error[X]: m\n", 0), 0u);
}

}  // namespace
