// Properties that hold for every input: the tokens and the skipped blanks tile
// the text, every token covers at least one byte, and the lexer's memories of
// earlier lookahead never change a result.
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "lex_table.hpp"

namespace {

using tarv_parser::lexer::LexItem;
using tarv_parser::lexer::Lexer;
using tarv_parser::lexer::tokens::TokenKind;

// Lexes `src` (which must be followed by a NUL in memory) and checks tiling.
// Returns a description of the first violation, or an empty string.
std::string tiling_violation(std::string_view src) {
  // pos is the end of what has been accounted for. Each result must begin there once the blanks
  // before it are walked over, and then moves pos to its own end, so a gap or an overlap cannot go
  // unnoticed.
  Lexer lexer(src);
  LexItem item;
  std::uint32_t pos = 0;
  std::size_t steps = 0;
  while (lexer.next(item)) {
    // With at least one byte to each token there cannot be more tokens than bytes. The bound also
    // ends the loop should the lexer stop advancing.
    if (++steps > src.size()) return "more results than bytes";
    for (; pos < item.start; ++pos) {
      const char c = src[pos];
      if (c != ' ' && c != '\t' && c != '\f') return "non-blank byte skipped at " + std::to_string(pos);
    }
    // A token that starts before pos skips the loop above and is caught here.
    if (item.start != pos) return "overlap at " + std::to_string(item.start);
    if (item.end <= item.start) return "empty token at " + std::to_string(item.start);
    if (item.end > src.size()) return "token past the end at " + std::to_string(item.start);
    // Text may be narrower than its token, as with the grave accent left out of a macro's text,
    // but it must point into the same bytes of src and not into a copy.
    if (item.token.has_text()) {
      const char* text = item.token.text().data();
      if (text < src.data() + item.start || text + item.token.text().size() > src.data() + item.end) {
        return "text outside its token at " + std::to_string(item.start);
      }
    }
    if (item.is_error != (item.token.kind == TokenKind::Error)) return "error flag mismatch";
    pos = item.end;
  }
  for (; pos < src.size(); ++pos) {
    const char c = src[pos];
    if (c != ' ' && c != '\t' && c != '\f') return "non-blank byte skipped at end, " + std::to_string(pos);
  }
  return {};
}

// Every token of a stream equals the first token of a fresh lexer started at
// that token's offset: no memory of earlier tokens leaks into a result.
std::string memory_violation(const std::string& src) {
  // The fresh lexer gets the rest of the same buffer, so the closing NUL is still in place. Its
  // offsets count from 0, which is why lengths are compared and not ends.
  Lexer lexer(src);
  LexItem item;
  while (lexer.next(item)) {
    std::string_view rest(src.data() + item.start, src.size() - item.start);
    Lexer fresh(rest);
    LexItem first;
    if (!fresh.next(first) || first.start != 0 || first.end != item.end - item.start ||
        !(first.token == item.token)) {
      return "differs from a fresh start at " + std::to_string(item.start);
    }
  }
  return {};
}

// This covers 256 inputs of one byte and 65536 of two. The counters are int because a byte-sized
// one could not reach 256 and the loops would not end.
TEST(LexInvariants, EveryOneAndTwoByteInput) {
  std::string s;
  for (int a = 0; a < 256; ++a) {
    s.assign(1, static_cast<char>(a));
    ASSERT_EQ(tiling_violation(s), "") << lexer_test::printable(s);
    for (int b = 0; b < 256; ++b) {
      s.assign({static_cast<char>(a), static_cast<char>(b)});
      ASSERT_EQ(tiling_violation(s), "") << lexer_test::printable(s);
    }
  }
}

TEST(LexInvariants, RandomShortInputs) {
  // A fixed seed gives the same inputs on every run, so a failure can be repeated.
  std::mt19937 rng(12345);
  // Bytes that steer the machine into its interesting corners, plus any byte.
  const std::string interesting = " \t\f\n\r\x0B'`\"\\/*sSbBoOdDhHxz?01_9a$e.+-#=<>|\xC2\x85\xA0\xE2\x80\xA8\xE3";
  std::string s;
  for (int i = 0; i < 200000; ++i) {
    // Lengths are 3 to 6, as shorter inputs are covered exhaustively above.
    const int len = 3 + static_cast<int>(rng() % 4);
    s.clear();
    for (int k = 0; k < len; ++k) {
      s += (rng() % 4 == 0) ? static_cast<char>(rng() & 0xFF) : interesting[rng() % interesting.size()];
    }
    ASSERT_EQ(tiling_violation(s), "") << lexer_test::printable(s);
  }
}

TEST(LexInvariants, RememberedLookaheadMatchesAFreshStart) {
  std::mt19937 rng(777);
  // A small alphabet makes white-space runs, apostrophes and backslashes repeat often within 14
  // bytes, which is where a remembered lookahead gets used again.
  const std::string alphabet = " \n\r\x0B'b0sq\\a\x7F`\xC2\xA0";
  std::string s;
  for (int i = 0; i < 50000; ++i) {
    const int len = 1 + static_cast<int>(rng() % 14);
    s.clear();
    for (int k = 0; k < len; ++k) s += alphabet[rng() % alphabet.size()];
    ASSERT_EQ(memory_violation(s), "") << lexer_test::printable(s);
  }
}

// In these inputs the lexer may have to look far ahead before it can settle the first token.
// Scanning the rest of the run again for each of 100000 line breaks would take about 5 billion
// steps, so what was learned has to be remembered.
TEST(LexInvariants, LongRunsLexAsTheirPieces) {
  constexpr std::uint32_t n = 100000;
  {
    const std::string lines(n, '\n');
    auto rows = lexer_test::lex_rows(lines);
    ASSERT_EQ(rows.size(), n);
    EXPECT_EQ(rows.back(), (lexer_test::Row{"Newline", "", n - 1, n}));
  }
  {
    std::string spaces(n, ' ');
    spaces += 'x';
    auto rows = lexer_test::lex_rows(spaces);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (lexer_test::Row{"SimpleIdentifier", "x", n, n + 1}));
  }
  {
    // White space may begin a based number, so the whole run and "'b0" form one token of n + 3
    // bytes.
    std::string lines(n, '\n');
    lines += "'b0";
    auto rows = lexer_test::lex_rows(lines);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, "BinaryNumber");
    EXPECT_EQ(rows[0].end, n + 3);
  }
  {
    std::string lines;
    // Here "'q" makes no number, so the line breaks come out singly. There are n / 2 of them, the
    // last at n - 1, followed by Apost and q, hence n / 2 + 2 rows.
    for (std::uint32_t i = 0; i < n / 2; ++i) lines += " \n";
    lines += "'q";
    auto rows = lexer_test::lex_rows(lines);
    ASSERT_EQ(rows.size(), n / 2 + 2);
    EXPECT_EQ(rows[n / 2 - 1], (lexer_test::Row{"Newline", "", n - 1, n}));
    EXPECT_EQ(rows[n / 2], (lexer_test::Row{"Apost", "", n, n + 1}));
  }
  {
    // The DEL at the end undoes the escaped identifier, so each backslash stands alone: n rows and
    // one for the error.
    std::string slashes(n, '\\');
    slashes += '\x7F';
    auto rows = lexer_test::lex_rows(slashes);
    ASSERT_EQ(rows.size(), n + 1);
    EXPECT_EQ(rows[n - 1], (lexer_test::Row{"Bslash", "", n - 1, n}));
    EXPECT_EQ(rows[n], (lexer_test::Row{"Error", "", n, n + 1}));
  }
}

TEST(LexInvariants, CorpusTilesExactly) {
  const std::filesystem::path dir = TARV_CORPUS_DIR;
  std::error_code ec;
  // The error_code form returns false for a missing folder where the other form could throw, and
  // the test is then skipped.
  if (!std::filesystem::is_directory(dir, ec)) GTEST_SKIP() << "corpus not found at " << dir;
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    // Binary mode keeps carriage returns and other bytes as they are on disk.
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string text = buf.str();
    EXPECT_EQ(tiling_violation(text), "") << entry.path();
    ++files;
  }
  // Without this check a folder with no files would pass having tested nothing.
  EXPECT_GT(files, 0u);
}

}  // namespace
