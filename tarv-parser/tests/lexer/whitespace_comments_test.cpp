// Blanks, line breaks, other white space, line and block comments.
#include <string>
#include <string_view>
#include <vector>

#include "lex_table.hpp"

namespace {

using namespace std::string_literals;
using lexer_test::check_cases;

// Blank, tab and form feed produce no token and show only as gaps in the offsets: in the first row
// b starts at 4. Each line break gives its own Newline, and neighbouring ones are not merged. CR
// LF counts as one break, but LF CR counts as two, so CR CR LF yields 0 to 1 and 1 to 3.
TEST(LexWhiteSpace, BlanksAndLineBreaks) {
  check_cases({
      {"a \t\fb", {{"SimpleIdentifier", "a", 0, 1}, {"SimpleIdentifier", "b", 4, 5}}},
      {"\n", {{"Newline", "", 0, 1}}},
      {"\r\n", {{"Newline", "", 0, 2}}},
      {"\r", {{"Newline", "", 0, 1}}},
      {"\xC2\x85", {{"Newline", "", 0, 2}}},
      {"\xE2\x80\xA8", {{"Newline", "", 0, 3}}},
      {"\xE2\x80\xA9", {{"Newline", "", 0, 3}}},
      {"\n\r", {{"Newline", "", 0, 1}, {"Newline", "", 1, 2}}},
      {"\r\r\n", {{"Newline", "", 0, 1}, {"Newline", "", 1, 3}}},
      {"a\n\n\nb",
       {{"SimpleIdentifier", "a", 0, 1}, {"Newline", "", 1, 2}, {"Newline", "", 2, 3}, {"Newline", "", 3, 4},
        {"SimpleIdentifier", "b", 4, 5}}},
      {"\n \n", {{"Newline", "", 0, 1}, {"Newline", "", 2, 3}}},
      {" \xC2\x85 \xE2\x80\xA8x",
       {{"Newline", "", 1, 3}, {"Newline", "", 4, 7}, {"SimpleIdentifier", "x", 7, 8}}},
  });
}

// Once such a character is met, the Error also swallows the white space after it, line breaks
// included: a vertical tab, two blanks and two LFs give one Error 0 to 5 and no Newline. Blanks or
// breaks in front of it are handled as usual and stay outside the Error.
TEST(LexWhiteSpace, OtherWhiteSpaceIsAnErrorRun) {
  // U+200B does not start a run, as its Error stops at 3 and the blank after it is skipped
  // normally. The control bytes 1C and 1F likewise give one Error each. White space directly
  // before a based number joins the number's token, so LF followed by 'h5 is a HexNumber 0 to 4
  // without a Newline.
  check_cases({
      {"\x0B", {{"Error", "", 0, 1}}},
      {"\xC2\xA0", {{"Error", "", 0, 2}}},
      {"\xE3\x80\x80", {{"Error", "", 0, 3}}},
      {"\xE1\x9A\x80", {{"Error", "", 0, 3}}},
      {"\xE2\x80\x80\xE2\x80\x8A\xE2\x80\xAF\xE2\x81\x9F", {{"Error", "", 0, 12}}},
      {"\x0B  \n\na", {{"Error", "", 0, 5}, {"SimpleIdentifier", "a", 5, 6}}},
      {"a \x0B  \n\nz", {{"SimpleIdentifier", "a", 0, 1}, {"Error", "", 2, 7}, {"SimpleIdentifier", "z", 7, 8}}},
      {" \x0B", {{"Error", "", 1, 2}}},
      {"\n\x0Bx", {{"Newline", "", 0, 1}, {"Error", "", 1, 2}, {"SimpleIdentifier", "x", 2, 3}}},
      {"\xE2\x80\x8B b", {{"Error", "", 0, 3}, {"SimpleIdentifier", "b", 4, 5}}},
      {"\xEF\xBB\xBF", {{"Error", "", 0, 3}}},
      {"\xE1\xA0\x8E", {{"Error", "", 0, 3}}},
      {"\x1C\x1F", {{"Error", "", 0, 1}, {"Error", "", 1, 2}}},
      {"\x0B'q", {{"Error", "", 0, 2}, {"SimpleIdentifier", "q", 2, 3}}},
      {"\x0B'h5", {{"HexNumber", "\x0B'h5", 0, 4}}},
      {"\n'h5", {{"HexNumber", "\n'h5", 0, 4}}},
  });
}

// The break is not part of the comment but follows as its own Newline token. Only LF and CR end
// the comment: U+2028 and U+0085 are Newline tokens elsewhere, yet here they are plain text.
TEST(LexComments, LineComments) {
  // Literals such as the one ending in A8 are split before the b, because b is a hex digit and
  // would otherwise be read into the escape.
  check_cases({
      {"// abc\ndef", {{"OnelineComment", " abc", 0, 6}, {"Newline", "", 6, 7}, {"SimpleIdentifier", "def", 7, 10}}},
      {"// abc\r\ndef", {{"OnelineComment", " abc", 0, 6}, {"Newline", "", 6, 8}, {"SimpleIdentifier", "def", 8, 11}}},
      {"//", {{"OnelineComment", "", 0, 2}}},
      {"///", {{"OnelineComment", "/", 0, 3}}},
      {"//a\xE2\x80\xA8" "b", {{"OnelineComment", "a\xE2\x80\xA8" "b", 0, 7}}},
      {"//a\xC2\x85" "b", {{"OnelineComment", "a\xC2\x85" "b", 0, 6}}},
      {"//\0\x0B"s, {{"OnelineComment", "\0\x0B"s, 0, 4}}},
      {"a//b", {{"SimpleIdentifier", "a", 0, 1}, {"OnelineComment", "b", 1, 4}}},
      {"// /* x */ y", {{"OnelineComment", " /* x */ y", 0, 12}}},
      {"/ /", {{"Slash", "", 0, 1}, {"Slash", "", 2, 3}}},
      {"/=", {{"SlashEq", "", 0, 2}}},
  });
}

// Long comments are scanned several bytes at a time: the first break ends them wherever it lies,
// and no other byte does (high bytes, NUL, bytes one bit away from a break).
TEST(LexComments, LongLineCommentsEndAtTheFirstBreak) {
  // Bytes 8A and 8D are LF and CR with the high bit set, and 0B, 0C, 0E, 09 and 1A each differ
  // from one of them in a single bit. The s suffix keeps the bytes after the NUL.
  const std::string filler = "ab\x8A\x8D\0\x0B\x0C\x0E\xC3\xA9 x\x7F\xFF*/\x09\x1A"s;
  // Growing the text one byte at a time, from 0 to 18, puts the break at each position in turn,
  // whatever the width of the scanning step.
  for (std::size_t len = 0; len <= filler.size(); ++len) {
    for (const std::string brk : {"\n", "\r", "\r\n"}) {
      const std::string text = filler.substr(0, len);
      const std::string src = "//" + text + brk + "z";
      // The 2 stands for the slashes. With 3 bytes of text and CR LF the comment is 0 to 5, the
      // Newline 5 to 7 and z 7 to 8.
      const auto end = static_cast<std::uint32_t>(2 + len);
      const auto nl_end = static_cast<std::uint32_t>(end + brk.size());
      EXPECT_EQ(lexer_test::lex_rows(src),
                (std::vector<lexer_test::Row>{{"OnelineComment", text, 0, end},
                                              {"Newline", "", end, nl_end},
                                              {"SimpleIdentifier", "z", nl_end, nl_end + 1}}))
          << "comment of " << len << " bytes ended by " << (brk == "\n" ? "LF" : brk == "\r" ? "CR" : "CRLF");
    }
    // At the end of the input, without a break.
    const std::string text = filler.substr(0, len);
    // Running out of input is a normal end for a line comment, whereas a block comment becomes an
    // Error.
    EXPECT_EQ(lexer_test::lex_rows("//" + text),
              (std::vector<lexer_test::Row>{{"OnelineComment", text, 0, static_cast<std::uint32_t>(2 + len)}}));
  }
}

// Comments do not nest: the first star and slash after the opening end the comment, and the rest
// is lexed as ordinary tokens, as with c, Star and Slash in the fourth row. The star of the
// opening cannot also serve for the closing, so a slash, star and slash are unterminated. An
// unterminated comment is one Error up to the end of input. Line breaks inside a comment give no
// Newline tokens.
TEST(LexComments, BlockComments) {
  check_cases({
      {"/* // */x", {{"BlockComment", " // ", 0, 8}, {"SimpleIdentifier", "x", 8, 9}}},
      {"/**/", {{"BlockComment", "", 0, 4}}},
      {"/***/", {{"BlockComment", "*", 0, 5}}},
      {"/* a /* b */ c */",
       {{"BlockComment", " a /* b ", 0, 12}, {"SimpleIdentifier", "c", 13, 14}, {"Star", "", 15, 16},
        {"Slash", "", 16, 17}}},
      {"/*/", {{"Error", "", 0, 3}}},
      {"/*", {{"Error", "", 0, 2}}},
      {"/* abc", {{"Error", "", 0, 6}}},
      {"/* a\nb */", {{"BlockComment", " a\nb ", 0, 9}}},
      {"/*\0\xC3\xA9*/"s, {{"BlockComment", "\0\xC3\xA9"s, 0, 7}}},
      {"/* * / **/", {{"BlockComment", " * / *", 0, 10}}},
  });
}

}  // namespace
