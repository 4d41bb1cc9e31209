// The lexer driver: offsets, end of input, no-match errors, dispatch on the
// first byte, and the spanned-token pipeline.
#include <string>
#include <string_view>
#include <vector>

#include "lex_table.hpp"

namespace {

using namespace std::string_literals;
using lexer_test::Case;
using lexer_test::check_cases;
using lexer_test::lex_rows;
using tarv_parser::SpannedToken;
using tarv_parser::lexer::lex_all;
using tarv_parser::lexer::LexItem;
using tarv_parser::lexer::Lexer;
using tarv_parser::lexer::SpannedTokens;
using tarv_parser::lexer::tokens::Token;
using tarv_parser::lexer::tokens::TokenKind;

// Space, tab and form feed are skipped without giving a row, while a line feed is a token of its
// own. In "a   b" the three blanks at 1 to 3 belong to no row, so b starts at 4. Text made of
// blanks alone gives no rows, the same as empty text.
TEST(LexerDriver, EndOfInput) {
  check_cases({
      {"", {}},
      {" \t\f  ", {}},
      {"a   b", {{"SimpleIdentifier", "a", 0, 1}, {"SimpleIdentifier", "b", 4, 5}}},
      {" \n ", {{"Newline", "", 1, 2}}},
  });
  // After the end has been reported it keeps being reported.
  std::string src = "a";
  // The lexer reads from this buffer, so src has to stay alive and unchanged for all the calls
  // below. A std::string also supplies the NUL that must follow the text.
  Lexer lexer(src);
  LexItem item;
  EXPECT_TRUE(lexer.next(item));
  EXPECT_FALSE(lexer.next(item));
  EXPECT_FALSE(lexer.next(item));
  // Calls made after the end leave the start offset at the text's length, here 1.
  EXPECT_EQ(lexer.token_start(), 1u);
}

// A byte that begins no token still has to be consumed, or the lexer would never move on. The
// error covers a whole UTF-8 character where there is one, so the three bytes of "\xE2\x82\xAC"
// give one Error 0..3, while two control bytes give two errors of one byte each.
TEST(LexerDriver, NoMatchErrorExtent) {
  // Inputs with a NUL inside need the s suffix. Without it the string would be built from a char
  // pointer and end at the NUL, so "a\0b" would shrink to "a".
  check_cases({
      {"`", {{"Error", "", 0, 1}}},
      {"``", {{"Error", "", 0, 1}, {"Error", "", 1, 2}}},
      {"a\0b"s, {{"SimpleIdentifier", "a", 0, 1}, {"Error", "", 1, 2}, {"SimpleIdentifier", "b", 2, 3}}},
      {"\0"s, {{"Error", "", 0, 1}}},
      {"\x01\x7F", {{"Error", "", 0, 1}, {"Error", "", 1, 2}}},
      {"\xC3\xA9", {{"Error", "", 0, 2}}},
      {"\xE2\x82\xAC", {{"Error", "", 0, 3}}},
      {"\xF0\x9F\x98\x80x", {{"Error", "", 0, 4}, {"SimpleIdentifier", "x", 4, 5}}},
      {"a\xC3\xA9", {{"SimpleIdentifier", "a", 0, 1}, {"Error", "", 1, 3}}},
      // Read two bytes, no pattern: the error covers both, then DEL alone.
      {"`\\\x7F", {{"Error", "", 0, 2}, {"Error", "", 2, 3}}},
      {"`\\", {{"Error", "", 0, 2}}},
      {"`\\ x", {{"Error", "", 0, 2}, {"SimpleIdentifier", "x", 3, 4}}},
      // Stray UTF-8 continuation bytes stay bounded by the text.
      {"\x80\x80", {{"Error", "", 0, 2}}},
      {"\xC3", {{"Error", "", 0, 1}}},
      // Truncated white-space characters after a blank, at the very end.
      {" \xE2", {{"Error", "", 1, 2}}},
      {"\t\xE2\x80", {{"Error", "", 1, 3}}},
      {"\n\xE1\x9A", {{"Newline", "", 0, 1}, {"Error", "", 1, 3}}},
      {" \xE3\x80", {{"Error", "", 1, 3}}},
  });
}

TEST(LexerDriver, OneCharacterPunctuation) {
  check_cases({
      {"(*", {{"Paren", "", 0, 1}, {"Star", "", 1, 2}}},
      {".5", {{"Period", "", 0, 1}, {"UnsignedNumber", "5", 1, 2}}},
      {"?:", {{"Quest", "", 0, 1}, {"Colon", "", 1, 2}}},
      {"()[]{},;.?",
       {{"Paren", "", 0, 1}, {"EParen", "", 1, 2}, {"Bracket", "", 2, 3}, {"EBracket", "", 3, 4},
        {"Brace", "", 4, 5}, {"EBrace", "", 5, 6}, {"Comma", "", 6, 7}, {"SColon", "", 7, 8},
        {"Period", "", 8, 9}, {"Quest", "", 9, 10}}},
      {"4'b", {{"UnsignedNumber", "4", 0, 1}, {"Apost", "", 1, 2}, {"SimpleIdentifier", "b", 2, 3}}},
      {"// abc\n", {{"OnelineComment", " abc", 0, 6}, {"Newline", "", 6, 7}}},
      {"//\n", {{"OnelineComment", "", 0, 2}, {"Newline", "", 2, 3}}},
      {"/* abc", {{"Error", "", 0, 6}}},
  });
}

// Errors for an opened but unclosed comment or string carry a message, while a plain no-match
// error has an empty one, which the last row pins down. In each row the first error reaches the
// end of the input, so its end can be compared with the text's size.
TEST(LexerDriver, CallbackErrorsCarryTheirMessage) {
  struct Row { std::string_view input; std::string_view message; };
  const Row rows[] = {
      {"/* abc", "Unterminated block comment"},
      {"\"abc", "Unterminated string literal"},
      {"\"\"\"abc", "Unterminated multiline string literal"},
      {"`\"abc", "Unterminated preprocessor string literal"},
      {"`\"\"\"abc", "Unterminated preprocessor multiline string literal"},
      {"`", ""},
  };
  for (const Row& r : rows) {
    // A string_view promises no NUL after its text, so each row is copied into a std::string
    // first.
    std::string src(r.input);
    Lexer lexer(src);
    LexItem item;
    // This has to stop the test on failure, because the checks below read what the call put into
    // item.
    ASSERT_TRUE(lexer.next(item)) << r.input;
    EXPECT_TRUE(item.is_error) << r.input;
    EXPECT_EQ(item.message, r.message) << r.input;
    EXPECT_EQ(item.end, src.size()) << r.input;
  }
}

// The rows of a skipping read (line breaks and comments passed over).
std::vector<lexer_test::Row> skipping_rows(std::string_view src) {
  // Offsets are asked of the lexer because this call hands out only a Token. They must be read
  // before the next call moves them on. The copy supplies the closing NUL, and the rows own their
  // strings, so they may outlive it.
  std::string copy(src);
  Lexer lexer(copy);
  Token t;
  std::vector<lexer_test::Row> rows;
  while (lexer.next_token_skipping_trivia(t)) {
    rows.push_back({std::string(t.name()), std::string(t.text()), lexer.token_start(), lexer.token_end()});
  }
  return rows;
}

// This set must name the same kinds that the skipping read passes over, or the comparison of the
// two reads below would fail. Blanks need no entry, as they never become rows.
bool is_trivia(const lexer_test::Row& r) {
  return r.kind == "Newline" || r.kind == "OnelineComment" || r.kind == "BlockComment";
}

// Each input is checked twice: against rows written by hand, and against a full read with its
// trivia filtered out. The second check ties the two ways of reading together, so a change to one
// that is not made in the other shows up here.
TEST(LexerDriver, SkippingReadPassesOverLineBreaksAndComments) {
  struct Row { std::string input; std::vector<lexer_test::Row> rows; };
  const Row rows[] = {
      {"", {}},
      {"a\n// c\n/* d */ b", {{"SimpleIdentifier", "a", 0, 1}, {"SimpleIdentifier", "b", 15, 16}}},
      // What ends the input is given even when it is a line break or comment.
      {"a\n", {{"SimpleIdentifier", "a", 0, 1}, {"Newline", "", 1, 2}}},
      {"a // c\n\n  ", {{"SimpleIdentifier", "a", 0, 1}, {"Newline", "", 7, 8}}},
      {"a /* c */ \t", {{"SimpleIdentifier", "a", 0, 1}, {"BlockComment", " c ", 2, 9}}},
      {"\r\n// only", {{"OnelineComment", " only", 2, 9}}},
      // A line break that begins a based number is no trivia.
      {"x\n'b0\n", {{"SimpleIdentifier", "x", 0, 1}, {"BinaryNumber", "\n'b0", 1, 5}, {"Newline", "", 5, 6}}},
      // Errors are never passed over.
      {"a /* c", {{"SimpleIdentifier", "a", 0, 1}, {"Error", "", 2, 6}}},
      {"\n`\n", {{"Error", "", 1, 2}, {"Newline", "", 2, 3}}},
  };
  for (const Row& r : rows) {
    const auto got = skipping_rows(r.input);
    EXPECT_EQ(got, r.rows) << lexer_test::printable(r.input);
    // The same as a full read without its trivia, but for trivia at the very end.
    auto want = lex_rows(r.input);
    // The empty test comes first because back() on an empty vector is undefined, and the first row
    // does give an empty list.
    const bool trivia_last = !want.empty() && is_trivia(want.back());
    std::vector<lexer_test::Row> kept;
    for (const auto& w : want) {
      if (!is_trivia(w)) kept.push_back(w);
    }
    // Only the very last piece of trivia is put back, not the whole closing run. "a // c\n\n  "
    // fully reads as a, a comment 2..6 and line breaks 6..7 and 7..8, of which a and 7..8 are
    // kept.
    if (trivia_last) kept.push_back(want.back());
    EXPECT_EQ(got, kept) << lexer_test::printable(r.input);
  }
  // The end keeps being reported.
  std::string src = "a\n";
  Lexer lexer(src);
  Token t;
  // Two reads succeed, because the line break that closes the input is handed out after a.
  EXPECT_TRUE(lexer.next_token_skipping_trivia(t));
  EXPECT_TRUE(lexer.next_token_skipping_trivia(t));
  EXPECT_FALSE(lexer.next_token_skipping_trivia(t));
  EXPECT_FALSE(lexer.next_token_skipping_trivia(t));
}

TEST(SpannedTokenPipeline, SpansAndErrors) {
  std::string src = "a b";
  auto toks = lex_all(src, "f.sv");
  ASSERT_EQ(toks.size(), 2u);
  EXPECT_EQ(toks[0].span.file, "f.sv");
  EXPECT_EQ(toks[0].span.start, 0u);
  EXPECT_EQ(toks[0].span.end, 1u);
  EXPECT_EQ(toks[1].span.start, 2u);
  EXPECT_EQ(toks[1].span.end, 3u);
  EXPECT_EQ(toks[0].span.expanded_from, nullptr);
  EXPECT_EQ(toks[0].span.included_from, nullptr);
  EXPECT_TRUE(lex_all("", "f.sv").empty());

  // Errors become Error tokens; every span of an included file carries the link.
  std::string bad = "\"abc\n`";
  // Spans are compared with this object by address further down, so it has to outlive them.
  tarv_parser::Span include_site{"top.sv", 3, 20, nullptr, nullptr};
  SpannedTokens it(bad, "inc.sv", &include_site);
  SpannedToken t;
  std::vector<SpannedToken> got;
  while (it.next(t)) got.push_back(t);
  // The unclosed string stops before the line break and covers 0..4, the line break is 4..5 and
  // the lone grave accent 5..6. Indexing below relies on this count.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].token.kind, TokenKind::Error);
  EXPECT_EQ(got[0].span.end, 4u);
  EXPECT_EQ(got[1].token.kind, TokenKind::Newline);
  EXPECT_EQ(got[2].token.kind, TokenKind::Error);
  for (const auto& g : got) EXPECT_EQ(g.span.included_from, &include_site);
}

// Comparing a spanned token with a bare one looks at kind and text and leaves the place aside. The
// last check shows that text counts even when the kinds agree.
TEST(SpannedTokenPipeline, EqualityWithBareTokens) {
  // Token text is a view into the source, so src must live as long as toks.
  std::string src = "always x";
  auto toks = lex_all(src, "f.sv");
  ASSERT_EQ(toks.size(), 2u);
  EXPECT_TRUE(toks[0] == Token::of(TokenKind::Always));
  EXPECT_TRUE(toks[1] == Token::with_text(TokenKind::SimpleIdentifier, "x"));
  EXPECT_FALSE(toks[1] == Token::with_text(TokenKind::SimpleIdentifier, "y"));
}

}  // namespace
