// The native report builder: expansion labels, main labels, include notes.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "tarv_parser/report/error_reports.hpp"
#include "tarv_parser/report/report.hpp"

namespace {

using tarv_parser::diagnostic::Colour;
using tarv_parser::diagnostic::Kind;
using tarv_parser::diagnostic::Label;
using tarv_parser::report::get_expansion_string;
using tarv_parser::report::include_note;
using tarv_parser::report::Report;
using tarv_parser::report::Severity;
using tarv_parser::report::Span;

namespace diagnostic = tarv_parser::diagnostic;

// A chain of spans that stay put while the test uses them.
struct Chain {
  // A deque keeps its elements in place when more are appended at the end. With a vector, growth
  // would move the spans and leave the `expanded` and `included` pointers dangling.
  std::deque<Span> spans;
  std::deque<std::string> names;
  // Spans are two bytes long, so tests need to give just the start. Links must point to spans that
  // live as long as this one, in practice ones added earlier to the same chain.
  const Span* add(std::string file, std::uint32_t start, const Span* expanded = nullptr,
                  const Span* included = nullptr) {
    names.push_back(std::move(file));
    return &spans.emplace_back(Span{names.back(), start, start + 2, expanded, included});
  }
  // A span `depth` includes deep: file `f<depth>.svh`, included from f<depth-1>.svh ... main.sv.
  const Span* included(std::size_t depth) {
    // Builds from the outside in, each file pointing to the include site before it. For depth 3:
    // main.sv at 0, f1.svh at 10, f2.svh at 20, and the returned span in f3.svh at 7. Depth 0
    // gives a span in f0.svh with no include site.
    const Span* site = nullptr;
    for (std::size_t i = 0; i < depth; ++i) {
      site = add(i == 0 ? "main.sv" : "f" + std::to_string(i) + ".svh", static_cast<std::uint32_t>(10 * i), nullptr, site);
    }
    return add("f" + std::to_string(depth) + ".svh", 7, nullptr, site);
  }
};

// Gives strings like `top.sv:80 main p1`. End and colour are left out, so a test that cares about
// those has to check them separately.
std::string describe(const Label& l) {
  return l.file + ":" + std::to_string(l.start) + " " + l.message + " p" + std::to_string(l.priority);
}

// Keeps the order in which the labels were added, which the tests below compare.
std::vector<std::string> describe(const Report& r) {
  std::vector<std::string> out;
  for (const Label& l : r.diagnostic().labels) out.push_back(describe(l));
  return out;
}

TEST(ReportNew, SetsLocationCodeMessageAndTheFixedConfiguration) {
  const Span s{"top.sv", 4, 9, nullptr, nullptr};
  // Creating a report adds no label, not even for its own location; that takes a with_label()
  // call.
  Report r = Report::new_(Kind::warning(), s, "PP12", "Redefining M");
  const auto& d = r.diagnostic();
  EXPECT_EQ(d.kind, Kind::warning());
  EXPECT_EQ(d.location, (diagnostic::Location{"top.sv", 4, 9}));
  EXPECT_EQ(d.code, "PP12");
  EXPECT_EQ(d.message, "Redefining M");
  EXPECT_TRUE(d.labels.empty());
  EXPECT_TRUE(d.notes.empty());
  EXPECT_EQ(d.config.attach, diagnostic::Attach::Middle);
  EXPECT_EQ(d.config.tab_width, 4u);
  EXPECT_TRUE(d.config.colour);
}

TEST(ReportWithLabel, PlainSpanAddsOneLabelAndNoNote) {
  const Span s{"top.sv", 4, 9, nullptr, nullptr};
  Report r = Report::new_(Kind::error(), s, "P1", "m");
  r.with_label(s, Kind::advice(), "here");
  ASSERT_EQ(r.diagnostic().labels.size(), 1u);
  const Label& l = r.diagnostic().labels[0];
  // The final 1 is the priority of a main label, against 0 for expansion labels. The colour is
  // that of the Advice kind passed to with_label(), although the report is an Error.
  EXPECT_EQ(l, (Label{"top.sv", 4, 9, "here", diagnostic::kAdviceColour, 0, 1}));
  EXPECT_TRUE(r.diagnostic().notes.empty());
}

TEST(ReportWithLabel, ExpansionChainsGetOneBrightGreenLabelPerLevelBeforeTheMainLabel) {
  Chain c;
  const Span* body = c.add("top.sv", 30);
  // `once` is the use of a macro at byte 80 and `body` the text it expands to at byte 30, so the
  // labels run from use to body.
  const Span* once = c.add("top.sv", 80, body);
  Report r = Report::new_(Kind::error(), *once, "P1", "m");
  // Calling on an rvalue still changes `r` in place, which is why it can be read afterwards.
  std::move(r).with_label(*once, Kind::error(), "main");
  EXPECT_EQ(describe(r), (std::vector<std::string>{
                             "top.sv:80 Expanded here p0", "top.sv:30 Original token p0", "top.sv:80 main p1"}));
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(r.diagnostic().labels[i].colour, diagnostic::kBrightGreen);
  EXPECT_EQ(r.diagnostic().labels[2].colour, diagnostic::kRed);

  // Three levels, labelled from the use site inwards.
  const Span* inner = c.add("defs.svh", 5);
  const Span* mid = c.add("defs.svh", 40, inner);
  const Span* outer = c.add("defs.svh", 60, mid);
  // The links run 90, 60, 40, 5. Each label is numbered by the links still left below it, so the
  // use site gets 3rd and the numbers fall to the original token at 0. With a single link, as
  // above, the ordinal is dropped.
  const Span* use = c.add("top.sv", 90, outer);
  Report deep = Report::new_(Kind::error(), *use, "P1", "m").with_label(*use, Kind::warning(), "main");
  EXPECT_EQ(describe(deep), (std::vector<std::string>{
                                "top.sv:90 Expanded here 3rd p0", "defs.svh:60 Expanded here 2nd p0",
                                "defs.svh:40 Expanded here 1st p0", "defs.svh:5 Original token p0",
                                "top.sv:90 main p1"}));
  // The main label takes the label's kind, not the report's.
  EXPECT_EQ(deep.diagnostic().labels.back().colour, diagnostic::kYellow);
}

TEST(ReportWithLabel, LabelsExpansionsAndNotesAccumulateInTurn) {
  Chain c;
  const Span* body = c.add("top.sv", 30);
  const Span* use = c.add("top.sv", 80, body);
  const Span* inc = c.included(1);
  Report r = Report::new_(Kind::error(), *use, "P1", "m");
  // `inc` has an include site but no expansion, and `use` the reverse, so the first call adds one
  // label and the one note, the second three labels and no note. Neither call replaces what was
  // there.
  r.with_label(*inc, tarv_parser::report::renderer_kind(Severity::Note), "first").with_label(*use, Kind::error(), "second");
  EXPECT_EQ(describe(r), (std::vector<std::string>{"f1.svh:7 first p1", "top.sv:80 Expanded here p0",
                                                   "top.sv:30 Original token p0", "top.sv:80 second p1"}));
  EXPECT_EQ(r.diagnostic().labels[0].colour, tarv_parser::report::kNoteColour);
  EXPECT_EQ(r.diagnostic().notes, (std::vector<std::string>{"Included from main.sv"}));
}

TEST(ExpansionString, NumbersCarryTheirOrdinalSuffix) {
  // The last two digits decide first: 11, 12 and 13 take `th`, so 111 and 112 do too, while 21 and
  // 101 follow their last digit. `outermost` matters only for 1, which then loses its ordinal; 0
  // is the original token either way. The last row is the largest 32-bit value.
  const struct {
    std::uint32_t n;
    bool outermost;
    const char* text;
  } cases[] = {
      {0, false, "Original token"},     {0, true, "Original token"},      {1, true, "Expanded here"},
      {1, false, "Expanded here 1st"},  {2, true, "Expanded here 2nd"},   {3, false, "Expanded here 3rd"},
      {4, false, "Expanded here 4th"},  {11, false, "Expanded here 11th"}, {12, true, "Expanded here 12th"},
      {13, false, "Expanded here 13th"}, {21, false, "Expanded here 21st"}, {22, false, "Expanded here 22nd"},
      {23, false, "Expanded here 23rd"}, {111, false, "Expanded here 111th"}, {112, false, "Expanded here 112th"},
      {101, false, "Expanded here 101st"}, {4294967295u, false, "Expanded here 4294967295th"},
  };
  for (const auto& c : cases) EXPECT_EQ(get_expansion_string(c.n, c.outermost), c.text) << c.n;
}

TEST(IncludeNote, NamesTheIncludingFilesInnermostFirstAndElidesPastSevenLevels) {
  // Up to seven including files are listed in full, each a step further in. From eight on, the
  // innermost three and the outermost three remain around a `...` line, so depth 8 leaves out f4
  // and f3, and depth 9 also f5. A span with no include site gives an empty note.
  const struct {
    std::size_t depth;
    const char* note;
  } cases[] = {
      {0, ""},
      {1, "Included from main.sv"},
      {3, "Included from f2.svh\n"
          "╰-Included from f1.svh\n"
          "  ╰-Included from main.sv"},
      {7, "Included from f6.svh\n"
          "╰-Included from f5.svh\n"
          "  ╰-Included from f4.svh\n"
          "    ╰-Included from f3.svh\n"
          "      ╰-Included from f2.svh\n"
          "        ╰-Included from f1.svh\n"
          "          ╰-Included from main.sv"},
      {8, "Included from f7.svh\n"
          "╰-Included from f6.svh\n"
          "  ╰-Included from f5.svh\n"
          "    ╰- ...\n"
          "      ╰-Included from f2.svh\n"
          "        ╰-Included from f1.svh\n"
          "          ╰-Included from main.sv"},
      {9, "Included from f8.svh\n"
          "╰-Included from f7.svh\n"
          "  ╰-Included from f6.svh\n"
          "    ╰- ...\n"
          "      ╰-Included from f2.svh\n"
          "        ╰-Included from f1.svh\n"
          "          ╰-Included from main.sv"},
  };
  for (const auto& c : cases) {
    Chain chain;
    EXPECT_EQ(include_note(*chain.included(c.depth)), c.note) << c.depth;
  }
  // A deep chain costs no more lines than nine levels.
  Chain chain;
  const std::string deep = include_note(*chain.included(5000));
  // Six newlines separate seven lines, as at depths 8 and 9. The innermost three are f4999, f4998
  // and f4997, so the next check finds the last name before the gap.
  EXPECT_EQ(std::count(deep.begin(), deep.end(), '\n'), 6);
  EXPECT_NE(deep.find("╰-Included from f4997.svh"), std::string::npos);
}

TEST(RendererKind, NotesAreACustomKindInPaletteColour81) {
  using tarv_parser::report::renderer_kind;
  EXPECT_EQ(renderer_kind(Severity::Error), Kind::error());
  EXPECT_EQ(renderer_kind(Severity::Warning), Kind::warning());
  EXPECT_EQ(renderer_kind(Severity::Advice), Kind::advice());
  // A custom kind carries its own name and colour, whereas the three severities above map to
  // built-in kinds. The name is printed as given, so this header starts in lower case.
  EXPECT_EQ(renderer_kind(Severity::Note), Kind::custom("note", Colour::fixed(81)));
  EXPECT_EQ(renderer_kind(Severity::Note).name(), "note");
  EXPECT_EQ(Kind::advice().colour(), Colour::fixed(147));
}

}  // namespace
