// Loading a report's sources, and the terminal-colour decision.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "report_test_util.hpp"
#include "tarv_parser/report/colour.hpp"
#include "tarv_parser/report/printing.hpp"
#include "tarv_parser/report/sources.hpp"

namespace {

using tarv_parser::report::IncludedSource;
using tarv_parser::report::OsError;
using tarv_parser::report::Stream;
namespace d = tarv_parser::diagnostic;

// Flattens both outcomes of gather_sources into one string, so a single comparison can check
// either: a failure becomes "error: " plus its message, a name that find does not know becomes
// "<absent>", and otherwise the stored text is returned.
std::string gathered(const tarv_parser::report::OsResult<d::Sources>& r, std::string_view name) {
  if (auto* e = std::get_if<OsError>(&r)) return "error: " + e->message;
  const std::string* t = std::get<d::Sources>(r).find(name);
  return t ? *t : "<absent>";
}

TEST(GatherSources, IncludedTextsComeFirstThenTheFilesOnDisk) {
  report_test::TempDir dir;
  const std::string a = dir.write("a.sv", "disk a"), b = dir.write("b.sv", "disk b");
  const std::string gone = (dir.path / "gone.sv").string();
  // `a` is given twice and also exists on disk, while `gone` exists only here, so the results show
  // both which text wins and that a given text stands in for a missing file.
  const IncludedSource included[] = {{a, "first a"}, {gone, "given"}, {a, "second a"}};
  const std::string_view labels[] = {b, gone, a, b};
  auto r = tarv_parser::report::gather_sources(included, gone, labels);
  EXPECT_EQ(gathered(r, a), "second a");  // the later include wins, and the file is never read
  EXPECT_EQ(gathered(r, gone), "given");
  EXPECT_EQ(gathered(r, b), "disk b");
  // The three includes and four labels name only three different files, so repeated names must
  // share one entry.
  EXPECT_EQ(std::get<d::Sources>(r).size(), 3u);
  // Names are exact strings: "./a.sv" is another file.
  const std::string dotted = (dir.path / "." / "a.sv").string();
  // The included text is stored under the plain path, so this spelling does not match it and the
  // text comes from the disk instead.
  const std::string_view one[] = {dotted};
  EXPECT_EQ(gathered(tarv_parser::report::gather_sources(included, a, one), dotted), "disk a");
}

TEST(GatherSources, TheFirstFileThatCannotBeReadEndsIt) {
  report_test::TempDir dir;
  const std::string good = dir.write("good.sv", "ok");
  const std::string bad_utf8 = dir.write("latin1.sv", "caf\xE9\n");
  const std::string fifo = (dir.path / "fifo").string();
  // Must stop the test on failure: without the fifo, its row would meet a missing file and get a
  // different error.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // In the row with two labels the report's file and the first label read well, yet one later
  // label that is not UTF-8 turns the whole result into an error. The NUL row gives its length,
  // since a plain literal would end at "a".
  const struct {
    std::string report_file;
    std::vector<std::string_view> labels;
    std::string want;
  } cases[] = {
      {good, {}, "ok"},
      {(dir.path / "gone.sv").string(), {}, "error: No such file or directory (os error 2)"},
      {good, {good, bad_utf8}, "error: stream did not contain valid UTF-8"},
      {dir.path.string(), {}, "error: Is a directory (os error 21)"},
      {fifo, {}, "error: unsupported"},  // refused before reading, which would block
      {"", {}, "error: No such file or directory (os error 2)"},
      {std::string("a\0b", 3), {}, "error: file name contained an unexpected NUL byte"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    // The lookup uses `good` for every row. That matters only in the first one, because gathered
    // returns an error before it looks at the name.
    EXPECT_EQ(gathered(tarv_parser::report::gather_sources({}, c.report_file, c.labels), good), c.want);
  }
}

TEST(PrintedText, ReadsTheReportsFilesOrFailsBeforeDrawingAnything) {
  using tarv_parser::report::ErrorReport;
  using tarv_parser::report::Severity;
  using tarv_parser::report::Span;
  report_test::TempDir dir;
  const std::string disk = dir.write("disk.sv", "wire a;\n");
  const std::string gone = (dir.path / "gone.sv").string();
  // Each call starts with a fresh collector and overwrites `problems` when it is passed, so a
  // check on it sees the lines of that one call only.
  auto printed = [&](const ErrorReport& r, std::vector<IncludedSource> included, std::string* problems = nullptr) {
    report_test::Collect p;
    auto out = tarv_parser::report::printed_text(r, included, false, p);
    if (problems) *problems = p.text;
    if (auto* e = std::get_if<OsError>(&out)) return "error: " + e->message;
    return std::get<std::string>(out);
  };
  // A missing file given by name is drawn from the given text; nothing is read.
  ErrorReport on_gone{Severity::Error, Span{gone, 0, 4, nullptr, nullptr}, "X", "m", {}};
  on_gone.labels.push_back({Span{gone, 0, 4, nullptr, nullptr}, Severity::Note, "given"});
  EXPECT_NE(printed(on_gone, {{gone, "wire b;\n"}}).find("1 │ wire b;"), std::string::npos);
  // Without it, the report's own file fails even with no labels at all.
  ErrorReport bare = on_gone;
  // With the labels gone, the report's own span is the only thing that still names the missing
  // file.
  bare.labels.clear();
  EXPECT_EQ(printed(bare, {}), "error: No such file or directory (os error 2)");
  // A label on a file that cannot be read fails the whole printing, though the report's file reads.
  ErrorReport mixed{Severity::Error, Span{disk, 0, 4, nullptr, nullptr}, "X", "m", {}};
  mixed.labels.push_back({Span{disk, 0, 4, nullptr, nullptr}, Severity::Error, "here"});
  mixed.labels.push_back({Span{gone, 0, 4, nullptr, nullptr}, Severity::Error, "there"});
  std::string problems;
  EXPECT_EQ(printed(mixed, {}, &problems), "error: No such file or directory (os error 2)");
  // An empty collector shows that the failure is returned as the error alone, with no problem line
  // beside it.
  EXPECT_EQ(problems, "");
  // Expansion labels in a file that is neither labelled nor given: a problem line, the rest drawn.
  const Span body{"macros.svh", 3, 5, nullptr, nullptr};
  // The span holds a pointer to `body`, and the label below copies that pointer, so `body` has to
  // outlive every printing of this report.
  ErrorReport expanded{Severity::Error, Span{disk, 5, 6, &body, nullptr}, "X", "m", {}};
  expanded.labels.push_back({expanded.span, Severity::Error, "here"});
  const std::string out = printed(expanded, {}, &problems);
  EXPECT_NE(out.find("├── here"), std::string::npos) << out;
  EXPECT_NE(out.find("╰── Expanded here"), std::string::npos) << out;
  // Comparing the whole text, not searching in it, also proves that the problem is written exactly
  // once.
  EXPECT_EQ(problems, "Unable to fetch source 'macros.svh': \"Failed to fetch source 'macros.svh'\"\n");
  EXPECT_NE(printed(expanded, {{"macros.svh", "`define M a b\n"}}).find("╰── Original token"), std::string::npos);
}

// A fake environment for the colour rule.
std::map<std::string, std::string>* g_env = nullptr;
// The rule takes a plain function, which cannot capture a map, so the map is reached through
// g_env, which must be set first. An unset name gives null and an empty value gives "", a
// difference several rows depend on. The pointer refers to the map's own string.
const char* fake_env(const char* name) {
  auto it = g_env->find(name);
  return it == g_env->end() ? nullptr : it->second.c_str();
}

TEST(Colour, RuleFollowsTheEnvironmentAndTheTerminal) {
  using Env = std::map<std::string, std::string>;
  const struct {
    Env env;
    bool tty;
    bool want;
  } cases[] = {
      {{{"TERM", "xterm"}}, true, true},
      {{{"TERM", "xterm"}}, false, false},
      {{}, true, false},                                    // no TERM
      {{{"TERM", "dumb"}}, true, false},
      {{{"TERM", ""}}, true, true},                         // set, and not dumb
      {{{"TERM", "xterm"}, {"NO_COLOR", ""}}, true, true},  // empty NO_COLOR does not count
      {{{"TERM", "xterm"}, {"NO_COLOR", "1"}}, true, false},
      {{{"TERM", "xterm"}, {"CLICOLOR", "0"}}, true, false},
      {{{"TERM", "xterm"}, {"CLICOLOR", "1"}}, true, true},
      {{{"CLICOLOR_FORCE", "1"}, {"NO_COLOR", "1"}, {"TERM", "dumb"}}, false, true},
      {{{"CLICOLOR_FORCE", ""}}, false, true},              // empty counts as set
      {{{"CLICOLOR_FORCE", "0"}, {"TERM", "xterm"}}, false, false},
      {{{"CLICOLOR_FORCE", "0"}, {"TERM", "xterm"}}, true, true},
      {{{"TERM", "xterm"}, {"COLORTERM", "truecolor"}}, false, false},
  };
  for (const auto& c : cases) {
    // g_env needs a map that is not const, so each row is copied. The copy dies with the
    // iteration, and the next one points g_env at its own.
    Env env = c.env;
    g_env = &env;
    std::string what;
    for (const auto& [k, v] : env) what += k + "=" + v + " ";
    EXPECT_EQ(tarv_parser::report::colour_wanted(&fake_env, c.tty), c.want) << what << c.tty;
  }
  // The last row's map is already destroyed, so the pointer must not be left behind.
  g_env = nullptr;
}

TEST(Colour, EachStreamDecidesOnceForTheRestOfTheProcess) {
  std::map<std::string, std::string> env{{"TERM", "xterm"}};
  g_env = &env;
  tarv_parser::report::ColourDecision decision;
  EXPECT_TRUE(decision.decide(Stream::Stdout, true, &fake_env));
  EXPECT_FALSE(decision.decide(Stream::Stderr, false, &fake_env));  // decided on its own
  // Asked afresh, Stdout would now be refused twice over, by NO_COLOR and by the missing terminal.
  // The true result below can therefore only come from the first decision.
  env["NO_COLOR"] = "1";
  EXPECT_TRUE(decision.decide(Stream::Stdout, false, &fake_env));    // kept
  EXPECT_FALSE(decision.decide(Stream::Stderr, true, &fake_env));
  g_env = nullptr;
}

}  // namespace
