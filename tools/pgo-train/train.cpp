// The training run of a profile-guided build: preprocesses and parses each file given through
// the driver, as the Python module does (compact off), a few times over, so that the
// instrumented parser libraries record where a real parse spends its time. A file that fails
// still trains the pass that explains the error.
//   tarv-pgo-train FILE...
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tarv_parser/parser/driver.hpp"

namespace pp = tarv_parser::preprocessor;
namespace driver = tarv_parser::driver;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE...\n", argv[0]);
    return 2;
  }
  driver::Options options;
  options.parse.compact = false;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string src = ss.str();
    for (int round = 0; round < 3; ++round)
      (void)driver::parse_text(
          src, argv[i], [](pp::PreprocessorCache&) { return std::make_unique<pp::PreprocessorState>(
                                                         std::vector<std::filesystem::path>{}, std::vector<pp::state::Define>{}); },
          options);
  }
  return 0;
}
