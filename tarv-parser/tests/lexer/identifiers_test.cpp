// Identifiers, keywords, dollar names, escaped identifiers, grave-accent forms
// and operators.
#include <string_view>

#include "lex_table.hpp"

namespace {

using namespace std::string_literals;
using lexer_test::check_cases;

// The longest run of identifier characters is taken first, and it is a keyword only if the whole
// run spells one in the same case. A dollar sign continues a run, so "always$" is one identifier
// 0..7, and "PATHPULSE$" is a keyword of 10 bytes that one more character turns back into an
// identifier.
TEST(LexIdentifiers, KeywordsAgainstIdentifiers) {
  // "1step" follows another rule: it needs no boundary after it, so "1stepx" is OneStep 0..5 and
  // then x. It does need the number to be exactly 1 from its first digit. In "11step" the digits
  // run on to 0..2, and step is left as an identifier.
  check_cases({
      {"always", {{"Always", "", 0, 6}}},
      {"always1", {{"SimpleIdentifier", "always1", 0, 7}}},
      {"always$", {{"SimpleIdentifier", "always$", 0, 7}}},
      {"ALWAYS", {{"SimpleIdentifier", "ALWAYS", 0, 6}}},
      {"Always", {{"SimpleIdentifier", "Always", 0, 6}}},
      {"casex", {{"Casex", "", 0, 5}}},
      {"xnor", {{"Xnor", "", 0, 4}}},
      {"tri1", {{"Tri1", "", 0, 4}}},
      {"always_ff", {{"AlwaysFf", "", 0, 9}}},
      {"type_option", {{"TypeOption", "", 0, 11}}},
      {"type_optionx", {{"SimpleIdentifier", "type_optionx", 0, 12}}},
      {"PATHPULSE$", {{"PathpulseDollar", "", 0, 10}}},
      {"PATHPULSE$a", {{"SimpleIdentifier", "PATHPULSE$a", 0, 11}}},
      {"PATHPULSE$$", {{"SimpleIdentifier", "PATHPULSE$$", 0, 11}}},
      {"PATHPULSE", {{"SimpleIdentifier", "PATHPULSE", 0, 9}}},
      {"pathpulse$", {{"SimpleIdentifier", "pathpulse$", 0, 10}}},
      {"a.b", {{"SimpleIdentifier", "a", 0, 1}, {"Period", "", 1, 2}, {"SimpleIdentifier", "b", 2, 3}}},
      {"_1", {{"SimpleIdentifier", "_1", 0, 2}}},
      {"1step", {{"OneStep", "", 0, 5}}},
      {"1stepx", {{"OneStep", "", 0, 5}, {"SimpleIdentifier", "x", 5, 6}}},
      {"1step1", {{"OneStep", "", 0, 5}, {"UnsignedNumber", "1", 5, 6}}},
      {"01step", {{"UnsignedNumber", "01", 0, 2}, {"SimpleIdentifier", "step", 2, 6}}},
      {"11step", {{"UnsignedNumber", "11", 0, 2}, {"SimpleIdentifier", "step", 2, 6}}},
      {"1STEP", {{"UnsignedNumber", "1", 0, 1}, {"SimpleIdentifier", "STEP", 1, 5}}},
  });
}

// A dollar sign with at least one identifier character, digit or further dollar sign after it is a
// name, otherwise it is a lone Dollar. Known names have their own kinds without text, and as with
// keywords the whole run must match: "$root$" is one SystemTfIdentifier of 6 bytes, not DollarRoot
// and Dollar.
TEST(LexIdentifiers, DollarNames) {
  // A character that cannot continue a name ends it and begins the next token. "$unit::x"
  // therefore splits into DollarUnit 0..5, ColonColon 5..7 and x 7..8, with no blanks needed.
  check_cases({
      {"$root", {{"DollarRoot", "", 0, 5}}},
      {"$setuphold", {{"DollarSetuphold", "", 0, 10}}},
      {"$fatal", {{"DollarFatal", "", 0, 6}}},
      {"$rootx", {{"SystemTfIdentifier", "$rootx", 0, 6}}},
      {"$root$", {{"SystemTfIdentifier", "$root$", 0, 6}}},
      {"$roo", {{"SystemTfIdentifier", "$roo", 0, 4}}},
      {"$Root", {{"SystemTfIdentifier", "$Root", 0, 5}}},
      {"$1", {{"SystemTfIdentifier", "$1", 0, 2}}},
      {"$$", {{"SystemTfIdentifier", "$$", 0, 2}}},
      {"$a$b$", {{"SystemTfIdentifier", "$a$b$", 0, 5}}},
      {"$", {{"Dollar", "", 0, 1}}},
      {"$ a", {{"Dollar", "", 0, 1}, {"SimpleIdentifier", "a", 2, 3}}},
      {"$(", {{"Dollar", "", 0, 1}, {"Paren", "", 1, 2}}},
      {"$root.x", {{"DollarRoot", "", 0, 5}, {"Period", "", 5, 6}, {"SimpleIdentifier", "x", 6, 7}}},
      {"$unit::x", {{"DollarUnit", "", 0, 5}, {"ColonColon", "", 5, 7}, {"SimpleIdentifier", "x", 7, 8}}},
  });
}

// An escaped identifier runs from its backslash up to white space or the end of the input, so
// brackets, commas and grave accents inside belong to it. Its text keeps the backslash and exactly
// one closing white-space character. In "\\esc  x", where the doubled backslash is one byte, the
// token is 0..5 with the first blank, the second is skipped and x starts at 6. A closing character
// of three bytes is taken whole, and of "\r\n" only the carriage return is taken.
TEST(LexIdentifiers, EscapedIdentifiers) {
  // A control byte, NUL, DEL or non-ASCII character that is not white space undoes the identifier
  // when it comes before the closing white space. The lexer then gives a Bslash of one byte and
  // reads on right behind it, so "\\a\x7F" becomes Bslash 0..1, a 1..2 and Error 2..3. A later
  // escaped identifier is not affected: in the last case "\\c " is still one token, 6..9. A
  // backslash directly before white space or the end is a Bslash too.
  check_cases({
      {"\\esc  x", {{"EscapedIdentifier", "\\esc ", 0, 5}, {"SimpleIdentifier", "x", 6, 7}}},
      {"\\a", {{"EscapedIdentifier", "\\a", 0, 2}}},
      {"\\a\r\n", {{"EscapedIdentifier", "\\a\r", 0, 3}, {"Newline", "", 3, 4}}},
      {"\\a\xC2\xA0", {{"EscapedIdentifier", "\\a\xC2\xA0", 0, 4}}},
      {"\\a\xE2\x80\xA8z", {{"EscapedIdentifier", "\\a\xE2\x80\xA8", 0, 5}, {"SimpleIdentifier", "z", 5, 6}}},
      {"\\a\x0B", {{"EscapedIdentifier", "\\a\x0B", 0, 3}}},
      {"\\bus[3] ", {{"EscapedIdentifier", "\\bus[3] ", 0, 8}}},
      {"\\a``b ", {{"EscapedIdentifier", "\\a``b ", 0, 6}}},
      {"\\a,b ;", {{"EscapedIdentifier", "\\a,b ", 0, 5}, {"SColon", "", 5, 6}}},
      {"\\\\", {{"EscapedIdentifier", "\\\\", 0, 2}}},
      {"\\a\x7F", {{"Bslash", "", 0, 1}, {"SimpleIdentifier", "a", 1, 2}, {"Error", "", 2, 3}}},
      {"\\a\xC3\xA9", {{"Bslash", "", 0, 1}, {"SimpleIdentifier", "a", 1, 2}, {"Error", "", 2, 4}}},
      {"\\a\0"s, {{"Bslash", "", 0, 1}, {"SimpleIdentifier", "a", 1, 2}, {"Error", "", 2, 3}}},
      {"\\ ", {{"Bslash", "", 0, 1}}},
      {"\\", {{"Bslash", "", 0, 1}}},
      {"\\\n", {{"Bslash", "", 0, 1}, {"Newline", "", 1, 2}}},
      // Backslashes inside a run that ends in a bad byte are each a lone backslash.
      {"\\\\\\a\x7F",
       {{"Bslash", "", 0, 1}, {"Bslash", "", 1, 2}, {"Bslash", "", 2, 3}, {"SimpleIdentifier", "a", 3, 4},
        {"Error", "", 4, 5}}},
      {"\\(\\b\x01 \\c ",
       {{"Bslash", "", 0, 1}, {"Paren", "", 1, 2}, {"Bslash", "", 2, 3}, {"SimpleIdentifier", "b", 3, 4},
        {"Error", "", 4, 5}, {"EscapedIdentifier", "\\c ", 6, 9}}},
  });
}

// Directive names have their own kinds, and other names after a grave accent become text macros.
// The accent counts in the range but not in the text: "`definex" has the text "definex" and covers
// 0..8. Keywords get no special treatment here, so "`always" is a macro. An escaped macro name
// leaves its closing blank out and survives a bad byte behind it, both unlike an escaped
// identifier without the accent.
TEST(LexIdentifiers, GraveAccentForms) {
  // Two grave accents after a name join it to what follows, and they are taken strictly in pairs.
  // "`a```b" uses one pair and ends at 4, so the third accent begins the macro b at 4..6. A joint
  // may end the token, as in "a``", but a digit cannot follow it: "a``1" is "a``" and the number
  // 1. Numbers and dollar names cannot be joined, so in "1``a" the first accent is an error and
  // the second begins a macro.
  check_cases({
      {"`define", {{"DirDefine", "", 0, 7}}},
      {"`definex", {{"TextMacro", "definex", 0, 8}}},
      {"`define_x", {{"TextMacro", "define_x", 0, 9}}},
      {"`define1", {{"TextMacro", "define1", 0, 8}}},
      {"`define$", {{"TextMacro", "define$", 0, 8}}},
      {"`DEFINE", {{"TextMacro", "DEFINE", 0, 7}}},
      {"`__FILE__", {{"DirUnderscoreFile", "", 0, 9}}},
      {"`__FILE", {{"TextMacro", "__FILE", 0, 7}}},
      {"`__file__", {{"TextMacro", "__file__", 0, 9}}},
      {"`always", {{"TextMacro", "always", 0, 7}}},
      {"`\\a b", {{"TextMacro", "\\a", 0, 3}, {"SimpleIdentifier", "b", 4, 5}}},
      {"`\\a\x7F", {{"TextMacro", "\\a", 0, 3}, {"Error", "", 3, 4}}},
      {"`\\`\" ", {{"TextMacro", "\\`\"", 0, 4}}},
      {"`a``b", {{"ConcatenatedTextMacro", "a``b", 0, 5}}},
      {"`a``b``c", {{"ConcatenatedTextMacro", "a``b``c", 0, 8}}},
      {"`a````b", {{"ConcatenatedTextMacro", "a````b", 0, 7}}},
      {"`a``", {{"ConcatenatedTextMacro", "a``", 0, 4}}},
      {"`define``x", {{"ConcatenatedTextMacro", "define``x", 0, 10}}},
      {"`a```b", {{"ConcatenatedTextMacro", "a``", 0, 4}, {"TextMacro", "b", 4, 6}}},
      {"`a``1", {{"ConcatenatedTextMacro", "a``", 0, 4}, {"UnsignedNumber", "1", 4, 5}}},
      {"a``b", {{"PreprocessorIdentifier", "a``b", 0, 4}}},
      {"a``b``c", {{"PreprocessorIdentifier", "a``b``c", 0, 7}}},
      {"a``", {{"PreprocessorIdentifier", "a``", 0, 3}}},
      {"a````b", {{"PreprocessorIdentifier", "a````b", 0, 6}}},
      {"a$``b", {{"PreprocessorIdentifier", "a$``b", 0, 5}}},
      {"_``_", {{"PreprocessorIdentifier", "_``_", 0, 4}}},
      {"always``x", {{"PreprocessorIdentifier", "always``x", 0, 9}}},
      {"a``1", {{"PreprocessorIdentifier", "a``", 0, 3}, {"UnsignedNumber", "1", 3, 4}}},
      {"a```b", {{"PreprocessorIdentifier", "a``", 0, 3}, {"TextMacro", "b", 3, 5}}},
      {"a`b", {{"SimpleIdentifier", "a", 0, 1}, {"TextMacro", "b", 1, 3}}},
      {"1``a", {{"UnsignedNumber", "1", 0, 1}, {"Error", "", 1, 2}, {"TextMacro", "a", 2, 4}}},
      {"$a``b", {{"SystemTfIdentifier", "$a", 0, 2}, {"Error", "", 2, 3}, {"TextMacro", "b", 3, 5}}},
      {"` define", {{"Error", "", 0, 1}, {"SimpleIdentifier", "define", 2, 8}}},
      {"`1", {{"Error", "", 0, 1}, {"UnsignedNumber", "1", 1, 2}}},
      {"a`", {{"SimpleIdentifier", "a", 0, 1}, {"Error", "", 1, 2}}},
      {"`\\ ", {{"Error", "", 0, 2}}},
      {"`\\\n", {{"Error", "", 0, 2}, {"Newline", "", 2, 3}}},
  });
}

// Some three-character operators have a two-character beginning that is no operator. When the
// third character does not come, the lexer must return to the last complete operator and read the
// rest again: "#-#" is one token, but "#-" is Pound 0..1 and Minus 1..2. Pairs such as "*)" and
// "'{" have no token of their own and always come out as two.
TEST(LexOperators, LongestOperatorWithFallback) {
  // Matching is greedy from the left and does not look for a better split further on. "<<<<="
  // gives LtLtLt 0..3 and LtEq 3..5, not Lt and "<<<=", and "->>>" leaves a single Gt behind.
  check_cases({
      {"*)", {{"Star", "", 0, 1}, {"EParen", "", 1, 2}}},
      {"'{", {{"Apost", "", 0, 1}, {"Brace", "", 1, 2}}},
      {".*", {{"Period", "", 0, 1}, {"Star", "", 1, 2}}},
      {"[->", {{"Bracket", "", 0, 1}, {"MinusGt", "", 1, 3}}},
      {"#-", {{"Pound", "", 0, 1}, {"Minus", "", 1, 2}}},
      {"#=", {{"Pound", "", 0, 1}, {"Eq", "", 1, 2}}},
      {"|-", {{"Pipe", "", 0, 1}, {"Minus", "", 1, 2}}},
      {"<-", {{"Lt", "", 0, 1}, {"Minus", "", 1, 2}}},
      {"+/", {{"Plus", "", 0, 1}, {"Slash", "", 1, 2}}},
      {"+%", {{"Plus", "", 0, 1}, {"Percent", "", 1, 2}}},
      {"#-#", {{"PoundMinusPound", "", 0, 3}}},
      {"#=#", {{"PoundEqPound", "", 0, 3}}},
      {"|->", {{"PipeMinusGt", "", 0, 3}}},
      {"<->", {{"LtMinusGt", "", 0, 3}}},
      {"+/-", {{"PlusSlashMinus", "", 0, 3}}},
      {"+%-", {{"PlusPercentMinus", "", 0, 3}}},
      {"<<<=", {{"LtLtLtEq", "", 0, 4}}},
      {">>>=", {{"GtGtGtEq", "", 0, 4}}},
      {"==?", {{"EqEqQuest", "", 0, 3}}},
      {"!=?", {{"ExclEqQuest", "", 0, 3}}},
      {"&&&", {{"AmpAmpAmp", "", 0, 3}}},
      {"->>>", {{"MinusGtGt", "", 0, 3}, {"Gt", "", 3, 4}}},
      {"<<<<=", {{"LtLtLt", "", 0, 3}, {"LtEq", "", 3, 5}}},
      {"===?", {{"EqEqEq", "", 0, 3}, {"Quest", "", 3, 4}}},
      {"**=", {{"StarStar", "", 0, 2}, {"Eq", "", 2, 3}}},
      {"&&=", {{"AmpAmp", "", 0, 2}, {"Eq", "", 2, 3}}},
      {"::=", {{"ColonColon", "", 0, 2}, {"Eq", "", 2, 3}}},
      {"|=>>", {{"PipeEqGt", "", 0, 3}, {"Gt", "", 3, 4}}},
      {"###", {{"PoundPound", "", 0, 2}, {"Pound", "", 2, 3}}},
      {"#-##", {{"PoundMinusPound", "", 0, 3}, {"Pound", "", 3, 4}}},
      {"@@@", {{"AtAt", "", 0, 2}, {"At", "", 2, 3}}},
      {":/", {{"ColonSlash", "", 0, 2}}},
      {"int'(", {{"Int", "", 0, 3}, {"Apost", "", 3, 4}, {"Paren", "", 4, 5}}},
      {"a'q", {{"SimpleIdentifier", "a", 0, 1}, {"Apost", "", 1, 2}, {"SimpleIdentifier", "q", 2, 3}}},
  });
}

}  // namespace
