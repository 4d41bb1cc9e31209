// The four string forms. In the inputs Q, G and B of the usual notation are
// written directly: a double quote, a grave accent, a backslash.
#include <string_view>

#include "lex_table.hpp"

namespace {

using namespace std::string_literals;
using lexer_test::check_cases;

// Each row gives an input and the tokens expected from it, as kind name, text, start and end.
// Offsets count bytes and the end is exclusive. They cover the delimiters while the text leaves
// them out: "acd" has text acd but spans 0 to 5. Escapes are recognised only to find the closing
// quote and stay undecoded in the text, so \x41 remains four characters.
TEST(LexStrings, QuotedStrings) {
  // A bare line break ends the attempt: the Error stops before the break, lexing goes on after it,
  // and the old closing quote then opens a new unterminated string, giving Error 6 to 7 in the
  // "ax, cd" row. A backslash directly before LF, CR LF or U+0085 continues the string instead.
  // Before a tab or a non-ASCII letter it does not, and the backslash becomes a Bslash token of
  // its own.
  check_cases({
      {R"("acd")", {{"StringLiteral", "acd", 0, 5}}},
      {R"("")", {{"StringLiteral", "", 0, 2}}},
      {R"(""x)", {{"StringLiteral", "", 0, 2}, {"SimpleIdentifier", "x", 2, 3}}},
      {R"(x"y"z)", {{"SimpleIdentifier", "x", 0, 1}, {"StringLiteral", "y", 1, 4}, {"SimpleIdentifier", "z", 4, 5}}},
      {R"("a\"y")", {{"StringLiteral", R"(a\"y)", 0, 6}}},
      {R"("a\\")", {{"StringLiteral", R"(a\\)", 0, 5}}},
      {R"("\\\\")", {{"StringLiteral", R"(\\\\)", 0, 6}}},
      {R"("a\ty")", {{"StringLiteral", R"(a\ty)", 0, 6}}},
      {R"("\x41" "\101")", {{"StringLiteral", R"(\x41)", 0, 6}, {"StringLiteral", R"(\101)", 7, 13}}},
      {"\"\t\0\xC3\xA9\""s, {{"StringLiteral", "\t\0\xC3\xA9"s, 0, 6}}},
      {"\"`\"", {{"StringLiteral", "`", 0, 3}}},
      {"\"ax\ncd\"",
       {{"Error", "", 0, 3}, {"Newline", "", 3, 4}, {"SimpleIdentifier", "cd", 4, 6}, {"Error", "", 6, 7}}},
      {"\"a\r\n", {{"Error", "", 0, 2}, {"Newline", "", 2, 4}}},
      {"\"a\xE2\x80\xA8y\"",
       {{"Error", "", 0, 2}, {"Newline", "", 2, 5}, {"SimpleIdentifier", "y", 5, 6}, {"Error", "", 6, 7}}},
      {"\"a\\\ny\"", {{"StringLiteral", "a\\\ny", 0, 6}}},
      {"\"a\\\r\ny\"", {{"StringLiteral", "a\\\r\ny", 0, 7}}},
      {"\"a\\\xC2\x85y\"", {{"StringLiteral", "a\\\xC2\x85y", 0, 7}}},
      {"\"\\\tx\"",
       {{"Error", "", 0, 1}, {"Bslash", "", 1, 2}, {"SimpleIdentifier", "x", 3, 4}, {"Error", "", 4, 5}}},
      {"\"a\\\xC3\xA9", {{"Error", "", 0, 2}, {"Bslash", "", 2, 3}, {"Error", "", 3, 5}}},
      {"\"a\\", {{"Error", "", 0, 2}, {"Bslash", "", 2, 3}}},
      {"\"", {{"Error", "", 0, 1}}},
      {"\"acd", {{"Error", "", 0, 4}}},
      {"\"/* x */\"", {{"StringLiteral", "/* x */", 0, 9}}},
      {"\"// x\"", {{"StringLiteral", "// x", 0, 6}}},
  });
}

// Here a bare line break is ordinary text. The first run of three unescaped quotes closes the
// literal, so a fourth quote after the text is left over as an Error (7 to 8), whereas a fourth
// quote at the start belongs to the text. Three to five quotes alone give one Error, not a series
// of empty strings.
TEST(LexStrings, TripleQuotedStrings) {
  // In the row with \""" the backslash takes one quote, and the two that remain are too few to
  // close. A backslash before a line break fails here, although the bare break is accepted.
  check_cases({
      {R"("""acd""")", {{"TripleQuoteStringLiteral", "acd", 0, 9}}},
      {R"("""""")", {{"TripleQuoteStringLiteral", "", 0, 6}}},
      {R"(""")", {{"Error", "", 0, 3}}},
      {R"("""")", {{"Error", "", 0, 4}}},
      {R"(""""")", {{"Error", "", 0, 5}}},
      {R"("""a"""")", {{"TripleQuoteStringLiteral", "a", 0, 7}, {"Error", "", 7, 8}}},
      {R"(""""""")", {{"TripleQuoteStringLiteral", "", 0, 6}, {"Error", "", 6, 7}}},
      {R"(""""a""")", {{"TripleQuoteStringLiteral", R"("a)", 0, 8}}},
      {"\"\"\"ax\ncd\"\"\"", {{"TripleQuoteStringLiteral", "ax\ncd", 0, 11}}},
      {"\"\"\"a\r\nb\xC2\x85\"\"\"", {{"TripleQuoteStringLiteral", "a\r\nb\xC2\x85", 0, 12}}},
      {R"("""a\"""y""")", {{"TripleQuoteStringLiteral", R"(a\"""y)", 0, 12}}},
      {R"("""a\\""")", {{"TripleQuoteStringLiteral", R"(a\\)", 0, 9}}},
      {"\"\"\"a\\\ny\"\"\"",
       {{"Error", "", 0, 4}, {"Bslash", "", 4, 5}, {"Newline", "", 5, 6}, {"SimpleIdentifier", "y", 6, 7},
        {"Error", "", 7, 10}}},
      {"\"\"\"a\\\ty\"\"\"",
       {{"Error", "", 0, 4}, {"Bslash", "", 4, 5}, {"SimpleIdentifier", "y", 6, 7}, {"Error", "", 7, 10}}},
  });
}

// Both delimiters are two bytes, a grave accent and a quote, so a quote or a grave accent on its
// own is text. A backslash before the closing pair keeps it in the text, but two backslashes pair
// up with each other and the delimiter after them closes.
TEST(LexStrings, PreprocessorStrings) {
  // With two grave accents in front, the first becomes an Error and the string starts at byte 1.
  check_cases({
      {"`\"a`\"", {{"PreprocessorStringLiteral", "a", 0, 5}}},
      {"`\"a\"y`\"", {{"PreprocessorStringLiteral", "a\"y", 0, 7}}},
      {"`\"a\\`\"y`\"", {{"PreprocessorStringLiteral", "a\\`\"y", 0, 9}}},
      {"`\"a`\\`\"y`\"", {{"PreprocessorStringLiteral", "a`\\`\"y", 0, 10}}},
      {"`\"a\\\\`\"", {{"PreprocessorStringLiteral", "a\\\\", 0, 7}}},
      {"`\"\"a`\"", {{"PreprocessorStringLiteral", "\"a", 0, 6}}},
      {"`\"", {{"Error", "", 0, 2}}},
      {"`\"\"", {{"Error", "", 0, 3}}},
      {"`\"a\ny`\"",
       {{"Error", "", 0, 3}, {"Newline", "", 3, 4}, {"SimpleIdentifier", "y", 4, 5}, {"Error", "", 5, 7}}},
      {"`\"a\\\ny`\"", {{"PreprocessorStringLiteral", "a\\\ny", 0, 8}}},
      {"``\"a`\"", {{"Error", "", 0, 1}, {"PreprocessorStringLiteral", "a", 1, 6}}},
  });
}

// Opening and closing take four bytes each, so an empty literal spans 0 to 8. A lone grave accent
// with one quote, or three quotes without the accent, stay in the text.
TEST(LexStrings, PreprocessorTripleQuotedStrings) {
  // Line breaks follow the opposite rule to the plain triple-quoted form: a bare break fails and
  // one after a backslash is kept.
  check_cases({
      {"`\"\"\"a`\"\"\"", {{"PreprocessorTripleQuoteStringLiteral", "a", 0, 9}}},
      {"`\"\"\"`\"\"\"", {{"PreprocessorTripleQuoteStringLiteral", "", 0, 8}}},
      {"`\"\"\"a`\"y\"\"\"c`\"\"\"", {{"PreprocessorTripleQuoteStringLiteral", "a`\"y\"\"\"c", 0, 16}}},
      {"`\"\"\"a\\`\"\"\"y`\"\"\"", {{"PreprocessorTripleQuoteStringLiteral", "a\\`\"\"\"y", 0, 15}}},
      {"`\"\"\"a\ny`\"\"\"",
       {{"Error", "", 0, 5}, {"Newline", "", 5, 6}, {"SimpleIdentifier", "y", 6, 7}, {"Error", "", 7, 11}}},
      {"`\"\"\"a\\\ny`\"\"\"", {{"PreprocessorTripleQuoteStringLiteral", "a\\\ny", 0, 12}}},
  });
}

}  // namespace
