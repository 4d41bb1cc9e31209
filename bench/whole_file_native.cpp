// Whole-file throughput, natively: each file of a manifest preprocessed (with its include
// directories and defines) and parsed from the top rule, as tarv-dump FILE does, best of REPEAT.
// The manifest has one file per line, tab-separated: the path, then -IDIR and -DNAME[=TEXT]
// arguments. Prints one line per file:
//   status bytes bytes_read preprocess_seconds parse_seconds path
// status: ok (parsed), pp (preprocessor error), parse (parse error or stack exhausted), io.
// bytes: the file's own; bytes_read: with every distinct file it included.
//   tarv_bench_whole_file REPEAT MANIFEST
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tarv_parser/lexer/lexer.hpp"
#include "tarv_parser/parser/driver.hpp"

namespace pp = tarv_parser::preprocessor;
namespace parser = tarv_parser::parser;
namespace driver = tarv_parser::driver;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

struct Job {
  std::string path;
  std::vector<std::filesystem::path> include_paths;
  std::vector<std::string> defines;  // NAME or NAME=TEXT
};

std::vector<Job> read_manifest(const char* file) {
  std::vector<Job> jobs;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (;;) {
      std::size_t tab = line.find('\t', at);
      fields.push_back(line.substr(at, tab - at));
      if (tab == std::string::npos) break;
      at = tab + 1;
    }
    Job j{fields[0], {}, {}};
    for (std::size_t i = 1; i < fields.size(); ++i) {
      if (fields[i].rfind("-I", 0) == 0) j.include_paths.emplace_back(fields[i].substr(2));
      if (fields[i].rfind("-D", 0) == 0) j.defines.push_back(fields[i].substr(2));
    }
    jobs.push_back(std::move(j));
  }
  return jobs;
}

// The defines as a starting macro table; `texts` keeps the names and bodies they borrow.
std::vector<pp::state::Define> defines_of(const Job& j, std::deque<std::string>& texts) {
  std::vector<pp::state::Define> out;
  for (const std::string& d : j.defines) {
    const std::size_t eq = d.find('=');
    pp::state::Define def;
    def.name = tarv_parser::SpannedString{texts.emplace_back(d.substr(0, eq)), tarv_syntax::metadata::Span{}};
    if (eq != std::string::npos) {
      const std::string& text = texts.emplace_back(d.substr(eq + 1));
      std::vector<tarv_parser::SpannedToken> body;
      tarv_parser::lexer::SpannedTokens tokens(text, "");
      tarv_parser::SpannedToken t;
      while (tokens.next(t)) body.push_back(t);
      def.body = pp::state::DefineBody::of_tokens(std::move(body));
    }
    out.push_back(std::move(def));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s REPEAT MANIFEST\n", argv[0]);
    return 2;
  }
  const int repeat = std::max(1, std::atoi(argv[1]));
  for (const Job& job : read_manifest(argv[2])) {
    std::ifstream in(job.path, std::ios::binary);
    if (!in) {
      std::printf("io 0 0 0 0 %s\n", job.path.c_str());
      continue;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string src = ss.str();
    double best_pp = 1e9, best_parse = 1e9;
    const char* status = "ok";
    std::size_t bytes_read = src.size();
    for (int r = 0; r < repeat; ++r) {
      std::deque<std::string> texts;
      const auto make_state = [&](pp::PreprocessorCache& cache) {
        return std::make_unique<pp::PreprocessorState>(job.include_paths, defines_of(job, texts));
      };
      // Preprocessing alone, then the whole parse as the module makes it: the parse's time is
      // the difference.
      auto t0 = Clock::now();
      {
        pp::PreprocessorCache cache;
        std::unique_ptr<pp::PreprocessorState> state = make_state(cache);
        pp::TextTokenSource source(src, job.path);
        (void)pp::preprocess(source, *state, cache);
      }
      auto t1 = Clock::now();
      const driver::TextParse parsed = driver::parse_text(src, job.path, make_state);
      auto t2 = Clock::now();
      best_pp = std::min(best_pp, seconds(t0, t1));
      best_parse = std::min(best_parse, parsed.tokens ? std::max(0.0, seconds(t1, t2) - seconds(t0, t1)) : 0.0);
      bytes_read = src.size();
      for (const auto& [file, text] : parsed.state->included_files)
        if (file != job.path) bytes_read += text.size();
      status = !parsed.tokens ? "pp" : parsed.outcome.status == parser::ParseOutcome::Status::Ok ? "ok" : "parse";
    }
    std::printf("%s %zu %zu %.6f %.6f %s\n", status, src.size(), bytes_read, best_pp, best_parse, job.path.c_str());
  }
}
