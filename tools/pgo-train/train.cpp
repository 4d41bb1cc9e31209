// The training run of a profile-guided build: preprocesses and parses each file given, as
// parse() does (compact off, on a private stack), a few times over, so that the instrumented
// parser libraries record where a real parse spends its time. A file that fails still trains
// the exact pass that explains the error. The last round parses on several threads.
//   tarv-pgo-train FILE...
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tarv_parser/parser/parse.hpp"
#include "tarv_parser/preprocessor/preprocessor.hpp"
#include "tarv_parser/private_stack.hpp"

namespace pp = tarv_parser::preprocessor;
namespace parser = tarv_parser::parser;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE...\n", argv[0]);
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string src = ss.str();
    for (int round = 0; round < 3; ++round) {
      pp::PreprocessorCache cache;
      pp::PreprocessorState state({}, {});
      pp::TextTokenSource source(src, argv[i]);
      auto tokens = pp::preprocess(source, state, cache);
      if (!tokens) break;
      parser::ParseOptions options;
      options.compact = false;
      // The last round splits the text between threads, as parse() does with a long one, so
      // that joining the stretches' trees is trained too.
      if (round == 2) {
        options.threads = 4;
        options.min_stretch_tokens = 1u << 12;
      }
      tarv_parser::run_on_private_stack(tarv_parser::kParseStackBytes, [&] { (void)parser::parse(*tokens, options); });
    }
  }
  return 0;
}
