// The grammar case files: every case of cases/*.cases is a test of its own
// (suite: the file's name, test: the case's title), run in the three parse
// modes, which must agree, and compared with its expected text.
//
// TARV_UPDATE_CASES=1 rewrites the expected text of every case that differs,
// in place, for review in the diff. A case that differs while it reached a
// stub rule named in its `waits:` key is skipped. The format is described in
// tarv-parser/src/parser/README.md.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tarv_parser/lexer/lexer.hpp"
#include "tarv_parser/parser/parse.hpp"
#include "tarv_parser/parser/rules.hpp"
#include "tarv_syntax/iter.hpp"
#include "test_stacks.hpp"

namespace {

using namespace tarv_parser;
using namespace tarv_parser::parser;
namespace fs = std::filesystem;

constexpr std::string_view kMainFile = "t.sv";

struct Case {
  std::string path;
  std::string key;
  std::string title;
  int line = 0;
  std::string rule;
  std::string source;
  std::string check = "parse";
  std::vector<std::string> prune;
  bool hide_empty = false;
  std::vector<std::string> waits;
  int deep = 0;
  std::string open, middle, close;
  bool has_expect = false;
  bool expect_inline = false;  // `expect: text` on the key's line
  std::string expect;          // each line ends with '\n'
  std::string error;           // what is wrong with the case itself
};

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size();
    lines.push_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  return lines;
}

std::vector<std::string> words(std::string_view v) {
  std::vector<std::string> out;
  std::istringstream in{std::string(v)};
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

bool is_block_end(const std::string& l) { return l.rfind("===", 0) == 0 || l.rfind("#", 0) == 0; }

// Where a case's expected lines are in its file: [first, last) line indexes,
// blank lines that end the block excluded; `key_line` holds `expect:`.
struct ExpectPlace {
  std::size_t key_line = 0, first = 0, last = 0;
};

// Parses one file. `places` receives, per title, where its expectation is.
std::vector<Case> parse_file(const std::string& path, const std::string& text,
                             std::map<std::string, ExpectPlace>* places = nullptr) {
  std::vector<Case> cases;
  const std::vector<std::string> lines = split_lines(text);
  const std::string key = fs::path(path).stem().string();
  std::size_t i = 0;
  while (i < lines.size()) {
    const std::string& l = lines[i];
    if (l.empty() || l[0] == '#') {
      ++i;
      continue;
    }
    if (l.rfind("===", 0) != 0) {
      Case bad;
      bad.path = path;
      bad.key = key;
      bad.line = static_cast<int>(i + 1);
      bad.title = "line " + std::to_string(i + 1);
      bad.error = "expected `=== title`, found: " + l;
      cases.push_back(bad);
      ++i;
      continue;
    }
    Case c;
    c.path = path;
    c.key = key;
    c.line = static_cast<int>(i + 1);
    c.title = l.substr(3);
    while (!c.title.empty() && c.title.front() == ' ') c.title.erase(0, 1);
    while (!c.title.empty() && c.title.back() == ' ') c.title.pop_back();
    ++i;
    while (i < lines.size() && !is_block_end(lines[i])) {
      const std::string& kl = lines[i];
      if (kl.empty()) {
        ++i;
        continue;
      }
      const std::size_t colon = kl.find(':');
      if (colon == std::string::npos) {
        c.error = "line " + std::to_string(i + 1) + ": expected `key: value`";
        ++i;
        continue;
      }
      const std::string name = kl.substr(0, colon);
      std::string value = kl.substr(colon + 1);
      if (!value.empty() && value[0] == ' ') value.erase(0, 1);
      ++i;
      if (name == "rule") {
        c.rule = value;
      } else if (name == "source") {
        if (!value.empty() || kl.size() > colon + 1) {
          c.source = value;
        } else {
          // `| ` lines (a bare `|` for an empty line), joined with newlines.
          std::string src;
          bool first = true;
          while (i < lines.size() && !lines[i].empty() && lines[i][0] == '|') {
            if (!first) src += '\n';
            first = false;
            src += lines[i].size() > 2 ? lines[i].substr(2) : std::string();
            ++i;
          }
          c.source = src;
        }
      } else if (name == "check") {
        c.check = value;
        if (value != "parse" && value != "failure" && value != "noted") c.error = "unknown check: " + value;
      } else if (name == "prune") {
        c.prune = words(value);
      } else if (name == "hide-empty") {
        c.hide_empty = value == "yes";
      } else if (name == "waits") {
        c.waits = words(value);
        // A key naming a built rule would hide nothing yet read as if it did.
        for (const auto& w : c.waits) {
          const auto rules = tarv_parser::parser::rule_registry();
          auto it = std::find_if(rules.begin(), rules.end(), [&](const auto& e) { return e.rule == w; });
          if (it == rules.end()) c.error = "waits on an unknown rule: " + w;
          else if (!it->stub) c.error = "waits on " + w + ", which is built: drop it from the key";
        }
      } else if (name == "deep") {
        c.deep = std::atoi(value.c_str());
      } else if (name == "open") {
        c.open = value;
      } else if (name == "middle") {
        c.middle = value;
      } else if (name == "close") {
        c.close = value;
      } else if (name == "expect") {
        c.has_expect = true;
        ExpectPlace place;
        place.key_line = i - 1;
        if (!value.empty()) {
          c.expect_inline = true;
          c.expect = value + "\n";
          place.first = place.last = i;
        } else {
          place.first = i;
          std::size_t end = i;
          while (end < lines.size() && !is_block_end(lines[end])) ++end;
          std::size_t last = end;
          while (last > i && lines[last - 1].empty()) --last;
          for (std::size_t k = i; k < last; ++k) c.expect += lines[k] + "\n";
          place.last = last;
          i = end;
        }
        if (places) (*places)[c.title] = place;
      } else {
        c.error = "unknown key: " + name;
      }
    }
    if (c.rule.empty() && c.error.empty()) c.error = "no rule";
    cases.push_back(c);
  }
  return cases;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<SpannedToken> lex(std::string_view src) {
  std::vector<SpannedToken> out;
  for (auto& t : lexer::lex_all(src, kMainFile)) {
    const auto k = t.token.kind;
    if (k != TokenKind::Newline && k != TokenKind::OnelineComment && k != TokenKind::BlockComment)
      out.push_back(t);
  }
  return out;
}

// A binding-power rule at a fixed power, as a rule function.
thread_local PowerRuleFn t_power_rule = nullptr;
thread_local BindingPower t_power = 0;
Result<Piece> power_trampoline(TokenStream& s) { return t_power_rule(s, t_power); }

// The rule of `rule: name` or `rule: name(power)`.
RuleFn rule_of(const std::string& spec) {
  const std::size_t paren = spec.find('(');
  if (paren == std::string::npos) return find_rule(spec);
  PowerRuleFn fn = find_power_rule(spec.substr(0, paren));
  if (!fn) return nullptr;
  t_power_rule = fn;
  t_power = static_cast<BindingPower>(std::atoi(spec.c_str() + paren + 1));
  return &power_trampoline;
}

std::vector<NodeKind> kinds_of(const std::vector<std::string>& names, std::string& error) {
  std::vector<NodeKind> out;
  for (const std::string& n : names) {
    bool found = false;
    for (std::uint16_t k = 0; k < tarv_syntax::kNodeKindCount; ++k) {
      if (tarv_syntax::kNodeKindNames[k] == n) {
        out.push_back(static_cast<NodeKind>(k));
        found = true;
      }
    }
    if (!found) error = "unknown kind in prune: " + n;
  }
  return out;
}

std::string source_of(const Case& c) {
  if (c.deep <= 0) return c.source;
  std::string s;
  s.reserve((c.open.size() + c.close.size()) * static_cast<std::size_t>(c.deep) + c.middle.size());
  for (int i = 0; i < c.deep; ++i) s += c.open;
  s += c.middle;
  for (int i = 0; i < c.deep; ++i) s += c.close;
  return s;
}

struct Outcome {
  std::string text;
  std::string problem;  // modes that disagree, a missing rule
  std::vector<std::string_view> stubs;  // stub rules reached (tracked per thread)
};

Outcome run_case(const Case& c) {
  Outcome out;
  RuleFn rule = rule_of(c.rule);
  if (!rule) {
    out.problem = "no rule named " + c.rule;
    return out;
  }
  std::string error;
  const std::vector<NodeKind> prune = kinds_of(c.prune, error);
  if (!error.empty()) {
    out.problem = error;
    return out;
  }
  const std::string src = source_of(c);
  const auto toks = lex(src);
  if (c.check == "failure" || c.check == "noted") {
    TokenStream s(toks, {});
    auto r = rule(s);
    if (c.check == "failure") {
      out.text = r.ok() ? "ok\n" : render_error(r.failure().error(), kMainFile);
    } else {
      out.text = s.slot() ? render_error(*s.slot(), kMainFile) : "nothing noted\n";
    }
    return out;
  }
  tarv_syntax::iter::RenderOptions options;
  options.main_file = kMainFile;
  options.hide_empty = c.hide_empty;
  options.prune = prune;
  // Memo with exact errors; the fast pass then the exact one; no memo.
  const std::string a = render_outcome(parse_rule(toks, rule, {true, false}), options);
  const std::string b = render_outcome(parse_rule(toks, rule, {true, true}), options);
  const std::string d = render_outcome(parse_rule(toks, rule, {false, false}), options);
  // Where the stack runs out depends on each mode's frames: deep cases agree
  // on the outcome, not on the construct it names.
  auto same = [&](const std::string& x, const std::string& y) {
    constexpr std::string_view kExhausted = "stack exhausted";
    if (c.deep > 0 && x.rfind(kExhausted, 0) == 0 && y.rfind(kExhausted, 0) == 0) return true;
    return x == y;
  };
  if (!same(a, b)) out.problem = "the two-pass parse differs from the exact one:\n" + b + "---\n" + a;
  if (!same(a, d)) out.problem = "the parse without memo differs:\n" + d + "---\n" + a;
  out.text = a;
  return out;
}

// Deep cases run on a thread of a known stack size: the main thread's may differ.
struct DeepJob {
  const Case* c;
  Outcome run;
};
void* run_deep(void* p) {
  auto* job = static_cast<DeepJob*>(p);
  job->run = run_case(*job->c);
  job->run.stubs = reached_stubs();
  return nullptr;
}
Outcome run_with_stack(const Case& c) {
  if (c.deep <= 0) {
    Outcome out = run_case(c);
    out.stubs = reached_stubs();
    return out;
  }
  DeepJob job{&c, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, test_stacks::kNormalStack);
  pthread_t t;
  if (pthread_create(&t, &attr, run_deep, &job) == 0) pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
  return job.run;
}

bool matches(const Case& c, const std::string& got) {
  if (c.deep > 0) {
    // Only the first line: deep trees and long messages are not written out.
    const std::string first = got.substr(0, got.find('\n'));
    const std::string want = c.expect.substr(0, c.expect.find('\n'));
    return !want.empty() && first.rfind(want, 0) == 0;
  }
  return c.has_expect && got == c.expect;
}

// Rewrites the expected text of `title` in `path` (under a lock: the tests of
// one file may run in parallel processes).
bool update_expectation(const Case& c, const std::string& got, std::string& error) {
  const int fd = ::open(c.path.c_str(), O_RDWR);
  if (fd < 0 || ::flock(fd, LOCK_EX) != 0) {
    error = "cannot lock " + c.path;
    if (fd >= 0) ::close(fd);
    return false;
  }
  const std::string text = read_file(c.path);
  std::map<std::string, ExpectPlace> places;
  parse_file(c.path, text, &places);
  std::vector<std::string> lines = split_lines(text);
  const bool ends_with_newline = !text.empty() && text.back() == '\n';
  std::vector<std::string> fresh = split_lines(c.deep > 0 ? got.substr(0, got.find('\n') + 1) : got);
  auto it = places.find(c.title);
  if (it == places.end()) {
    // No `expect:` yet: add it after the case's last key line.
    std::size_t at = static_cast<std::size_t>(c.line);
    while (at < lines.size() && !is_block_end(lines[at])) ++at;
    while (at > static_cast<std::size_t>(c.line) && lines[at - 1].empty()) --at;
    std::vector<std::string> block{"expect:"};
    block.insert(block.end(), fresh.begin(), fresh.end());
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), block.begin(), block.end());
  } else if (c.deep > 0 || c.expect_inline) {
    lines[it->second.key_line] = "expect: " + (fresh.empty() ? std::string() : fresh.front());
  } else {
    const ExpectPlace& p = it->second;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(p.first), lines.begin() + static_cast<std::ptrdiff_t>(p.last));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(p.first), fresh.begin(), fresh.end());
  }
  std::string out;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    out += lines[k];
    if (k + 1 < lines.size() || ends_with_newline) out += '\n';
  }
  std::ofstream(c.path, std::ios::binary | std::ios::trunc) << out;
  ::flock(fd, LOCK_UN);
  ::close(fd);
  return true;
}

class CaseTest : public testing::Test {
 public:
  explicit CaseTest(Case c) : c_(std::move(c)) {}
  void TestBody() override {
    ASSERT_TRUE(c_.error.empty()) << c_.path << ":" << c_.line << ": " << c_.error;
    clear_reached_stubs();
    const Outcome r = run_with_stack(c_);
    const std::vector<std::string_view>& reached = r.stubs;
    ASSERT_TRUE(r.problem.empty()) << c_.path << ":" << c_.line << ": " << r.problem;
    if (matches(c_, r.text)) return;
    std::vector<std::string> waiting;
    for (std::string_view s : reached)
      if (std::find(c_.waits.begin(), c_.waits.end(), s) != c_.waits.end()) waiting.emplace_back(s);
    if (!waiting.empty()) {
      std::string names;
      for (const auto& w : waiting) names += (names.empty() ? "" : ", ") + w;
      GTEST_SKIP() << "waits on: " << names;
    }
    const char* update = std::getenv("TARV_UPDATE_CASES");
    if (update && std::string(update) == "1") {
      std::string error;
      ASSERT_TRUE(update_expectation(c_, r.text, error)) << error;
      std::cout << "updated " << c_.path << ":" << c_.line << " (" << c_.title << ")\n";
      return;
    }
    std::string stubs;
    for (std::string_view s : reached) stubs += std::string(stubs.empty() ? "" : ", ") + std::string(s);
    ADD_FAILURE_AT(c_.path.c_str(), c_.line)
        << c_.title << "\n--- expected\n"
        << (c_.has_expect ? c_.expect : std::string("(no expect: key)\n")) << "--- got\n"
        << r.text << (stubs.empty() ? "" : "(stub rules reached: " + stubs + ")\n");
  }

 private:
  Case c_;
};

// A test name from a title: letters and digits as they are, punctuation as a
// short word (so `a + b` and `a * b` stay apart), the rest as underscores.
std::string test_name(const std::string& title) {
  static const std::map<char, const char*> kWords = {
      {'+', "plus"}, {'-', "minus"}, {'*', "star"}, {'/', "slash"}, {'%', "pct"}, {'=', "eq"},  {'!', "excl"},
      {'~', "tilde"}, {'&', "amp"},  {'|', "bar"},  {'^', "caret"}, {'<', "lt"},  {'>', "gt"},  {'?', "quest"},
      {':', "colon"}, {';', "semi"}, {',', "comma"}, {'.', "dot"},  {'(', "lp"},  {')', "rp"},  {'[', "lb"},
      {']', "rb"},    {'{', "lc"},   {'}', "rc"},   {'\'', "apos"}, {'"', "quot"}, {'$', "dollar"}, {'#', "hash"},
      {'@', "at"},    {'\\', "bsl"}, {'`', "tick"}};
  std::string out;
  auto sep = [&] {
    if (!out.empty() && out.back() != '_') out += '_';
  };
  for (char ch : title) {
    if (std::isalnum(static_cast<unsigned char>(ch))) {
      out += ch;
    } else if (auto w = kWords.find(ch); w != kWords.end()) {
      sep();
      out += w->second;
      out += '_';
    } else {
      sep();
    }
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out.empty() ? "case" : out;
}

void register_cases() {
  // TARV_CASES_DIR in the environment points the driver at other case files
  // (its own check does).
  const char* env = std::getenv("TARV_CASES_DIR");
  const std::string dir = env && *env ? env : TARV_CASES_DIR;
  std::vector<std::string> files;
  if (fs::is_directory(dir))
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".cases") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  for (const std::string& path : files) {
    std::set<std::string> names;
    for (Case& c : parse_file(path, read_file(path))) {
      std::string name = test_name(c.title);
      if (!names.insert(name).second) {
        c.error = "another case of this file has the same title: " + c.title;
        name += "_line" + std::to_string(c.line);
      }
      const std::string suite = c.key;
      const int line = c.line;
      testing::RegisterTest(suite.c_str(), name.c_str(), nullptr, nullptr, path.c_str(), line,
                            [c = std::move(c)]() -> testing::Test* { return new CaseTest(c); });
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  register_cases();
  return RUN_ALL_TESTS();
}
