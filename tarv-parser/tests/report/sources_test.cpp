// Loading a report's sources, and the terminal-colour decision.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "report_test_util.hpp"
#include "tarv_parser/report/colour.hpp"
#include "tarv_parser/report/sources.hpp"

namespace {

using tarv_parser::report::IncludedSource;
using tarv_parser::report::OsError;
using tarv_parser::report::Stream;
namespace d = tarv_parser::diagnostic;

std::string gathered(const tarv_parser::report::OsResult<d::Sources>& r, std::string_view name) {
  if (auto* e = std::get_if<OsError>(&r)) return "error: " + e->message;
  const std::string* t = std::get<d::Sources>(r).find(name);
  return t ? *t : "<absent>";
}

TEST(GatherSources, IncludedTextsComeFirstThenTheFilesOnDisk) {
  report_test::TempDir dir;
  const std::string a = dir.write("a.sv", "disk a"), b = dir.write("b.sv", "disk b");
  const std::string gone = (dir.path / "gone.sv").string();
  const IncludedSource included[] = {{a, "first a"}, {gone, "given"}, {a, "second a"}};
  const std::string_view labels[] = {b, gone, a, b};
  auto r = tarv_parser::report::gather_sources(included, gone, labels);
  EXPECT_EQ(gathered(r, a), "second a");  // the later include wins, and the file is never read
  EXPECT_EQ(gathered(r, gone), "given");
  EXPECT_EQ(gathered(r, b), "disk b");
  EXPECT_EQ(std::get<d::Sources>(r).size(), 3u);
  // Names are exact strings: "./a.sv" is another file.
  const std::string dotted = (dir.path / "." / "a.sv").string();
  const std::string_view one[] = {dotted};
  EXPECT_EQ(gathered(tarv_parser::report::gather_sources(included, a, one), dotted), "disk a");
}

TEST(GatherSources, TheFirstFileThatCannotBeReadEndsIt) {
  report_test::TempDir dir;
  const std::string good = dir.write("good.sv", "ok");
  const std::string bad_utf8 = dir.write("latin1.sv", "caf\xE9\n");
  const std::string fifo = (dir.path / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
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
    EXPECT_EQ(gathered(tarv_parser::report::gather_sources({}, c.report_file, c.labels), good), c.want);
  }
}

// A fake environment for the colour rule.
std::map<std::string, std::string>* g_env = nullptr;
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
    Env env = c.env;
    g_env = &env;
    std::string what;
    for (const auto& [k, v] : env) what += k + "=" + v + " ";
    EXPECT_EQ(tarv_parser::report::colour_wanted(&fake_env, c.tty), c.want) << what << c.tty;
  }
  g_env = nullptr;
}

TEST(Colour, EachStreamDecidesOnceForTheRestOfTheProcess) {
  std::map<std::string, std::string> env{{"TERM", "xterm"}};
  g_env = &env;
  tarv_parser::report::ColourDecision decision;
  EXPECT_TRUE(decision.decide(Stream::Stdout, true, &fake_env));
  EXPECT_FALSE(decision.decide(Stream::Stderr, false, &fake_env));  // decided on its own
  env["NO_COLOR"] = "1";
  EXPECT_TRUE(decision.decide(Stream::Stdout, false, &fake_env));    // kept
  EXPECT_FALSE(decision.decide(Stream::Stderr, true, &fake_env));
  g_env = nullptr;
}

}  // namespace
