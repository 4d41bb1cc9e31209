// Every sv-tests file preprocessed with its header's defines and include directories: no crash, no hang.
#include <fstream>
#include <sstream>

#include "pp_test_util.hpp"

namespace pp_test {
namespace {

namespace fs = std::filesystem;

// The words after `:field:` in the file's header comment.
std::vector<std::string> header_field(const std::string& text, const std::string& field) {
  std::vector<std::string> words;
  // The first match anywhere in the text counts; a file without the field gives no words.
  auto at = text.find(":" + field + ":");
  if (at == std::string::npos) return words;
  auto eol = text.find('\n', at);
  // The 2 skips both colons. On a last line without a newline eol is npos, and substr cuts the
  // huge length down to the end of the text.
  std::istringstream in(text.substr(at + field.size() + 2, eol - at - field.size() - 2));
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Preprocessing errors don't fail this test; it has to get through the files and find enough of
// them.
TEST(Corpus, EveryFilePreprocessesWithoutCrashing) {
  const fs::path root = TARV_CORPUS_DIR;
  // Must come before the iterator below, which throws on a missing directory.
  if (!fs::is_directory(root)) GTEST_SKIP() << "no corpus at " << root;
  std::size_t files = 0, succeeded = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".sv" && ext != ".svh" && ext != ".v")) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Declared ahead of the defines and the state, so it outlives the views they hold into its
    // strings.
    pp::PreprocessorCache cache;
    // Defines given as NAME or NAME=VALUE; a value is lexed as a definition from outside.
    std::vector<pp::state::Define> defines;
    for (const auto& d : header_field(text, "defines")) {
      // Splits at the first '=', so A=B=1 defines A as B=1. Without one, substr takes the whole
      // word and the body stays empty.
      auto eq = d.find('=');
      std::string_view name = cache.retain_string(d.substr(0, eq));
      std::vector<SpannedToken> body;
      if (eq != std::string::npos) {
        std::string_view value = cache.retain_string(d.substr(eq + 1));
        for (auto t : tarv_parser::lexer::lex_all(value, "")) {
          // The lexed offsets count from the start of the value, not of any file, so they are
          // dropped.
          t.span = Span{};
          body.push_back(t);
        }
      }
      defines.push_back({pp::state::DefineBody::of_tokens(std::move(body)), {name, Span{}}});
    }
    // The file's own directory comes first, then the root; an incdir is added relative to both.
    std::vector<fs::path> paths = {entry.path().parent_path(), root};
    for (const auto& dir : header_field(text, "incdirs")) {
      paths.push_back(entry.path().parent_path() / dir);
      paths.push_back(root / dir);
    }
    const std::string file = entry.path().string();
    pp::PreprocessorState state(std::move(paths), std::move(defines));
    pp::TextTokenSource source(text, file);
    auto out = pp::preprocess(source, state, cache);
    ++files;
    if (out) ++succeeded;
  }
  // Keeps an empty or partial corpus from passing unnoticed.
  EXPECT_GT(files, 1000u);
  std::cout << "[ corpus   ] " << succeeded << " of " << files << " files preprocessed without errors\n";
}

}  // namespace
}  // namespace pp_test
