// Number literals: the eight number kinds, fallbacks, and where numbers meet
// other text and white space.
#include <string>
#include <string_view>

#include "lex_table.hpp"

namespace {

using lexer_test::check_cases;
using lexer_test::lex_rows;
using lexer_test::Row;

// One token of `kind` over the whole input.
void expect_whole(std::string_view kind, std::initializer_list<std::string_view> inputs) {
  // The single expected row has the input as its text and the input's size as its end. A token
  // that stops early or a second row fails the comparison, and white space inside or before a
  // number must show up in its text. The cast is needed because braces do not allow a size_t to
  // narrow to 32 bits.
  for (std::string_view in : inputs) {
    const std::vector<Row> want{{std::string(kind), std::string(in), 0, static_cast<std::uint32_t>(in.size())}};
    EXPECT_EQ(lex_rows(in), want) << "input: \"" << lexer_test::printable(in) << '"';
  }
}

// A based number is an optional size, an apostrophe, an optional s, a base letter and a value.
// White space may stand before the apostrophe and between base letter and value, and it becomes
// part of the token.
TEST(LexNumbers, WholeTokens) {
  // Underscores may follow a digit, also doubled or at the end, but may not come first, so "1_" is
  // whole while "_1" is an identifier.
  expect_whole("UnsignedNumber", {"0", "00", "1_000", "1__2", "1_", "007"});
  expect_whole("FixedPointNumber", {"1.5", "1_.5", "1.5_", "0.0"});
  // An exponent may follow with or without a fraction, in either case and with an optional sign.
  expect_whole("ScientificNumber", {"1e3", "1E3", "1e+3", "1e-3", "1.5E-3", "1.5e3_4", "00.00e00",
                                    "1_000.000_1e-1_0"});
  // The literal ending in "\x8A" is split before the 1 because a hex escape takes as many hex
  // digits as follow. Written together, the 1 would become part of the escape and not the binary
  // digit.
  expect_whole("BinaryNumber", {"4'b1010", "'b0", "'SB0", "'sB0", "3'b1_0_1", "'b?", "4'b0__1", "0'b0",
                                "04'b0", "4__'b0", "4 'b0", "4\n'b0", "4'b \n 0", "4'sb\nx", "4'b\n\n\n1",
                                "4\x0B'b0", "4\xC2\xA0'b0", "4\xE3\x80\x80'b\xE1\x9A\x80z",
                                "'b\xE2\x80\x8A" "1", "\x0B'b0", "\n'b0"});
  // In binary, octal and hex values x, z and ? count as digits and mix freely with the others.
  expect_whole("OctalNumber", {"32'o777", "'o?", "'o0_7xZ"});
  // A decimal value is either a run of digits or a single x, z or ?, and underscores may follow
  // either. The two forms do not mix: "'dx_" is whole, but "'dx1" ends after the x.
  expect_whole("DecimalNumber", {"16'sd123", "'d09_", "'dx", "'dX", "'dz", "'dZ", "'d?", "'dx_", "'dZ_",
                                 "'D?__", "1234567890123456789012'd1"});
  // Within a hex value e is a digit and not an exponent, so "4'h1e3" is one number with three
  // value digits.
  expect_whole("HexNumber", {"12'hABCD_ef01", "'hx_x", "'h?", "12'HaBcD", "'hFfAa09xXzZ?", "8'hff__",
                             "4'h\tz", "4'h1e3", "\x0B'h5", "\n'h5"});
  // These are an apostrophe and exactly one character, without size or base letter.
  expect_whole("UnbasedUnsizedLiteral", {"'0", "'1", "'x", "'X", "'z", "'Z", "'?"});
  // A run of 20000 digits must stay one token, so no small limit on length may cut it.
  expect_whole("UnsignedNumber", {std::string(20000, '7')});
}

// Four bases and 30 characters give 120 inputs of three bytes. The underscore, g and G are in none
// of the digit sets, which checks that a value cannot begin with them.
TEST(LexNumbers, DigitClassesPerBase) {
  // Exactly these characters begin a value after each base letter.
  const std::string all = "0123456789abcdefABCDEFxXzZ?_gG";
  struct Base { char letter; std::string_view digits; const char* kind; };
  const Base bases[] = {{'b', "01xXzZ?", "BinaryNumber"},
                        {'o', "01234567xXzZ?", "OctalNumber"},
                        {'h', "0123456789abcdefABCDEFxXzZ?", "HexNumber"},
                        {'d', "0123456789xXzZ?", "DecimalNumber"}};
  for (const Base& b : bases) {
    for (char c : all) {
      const std::string in = std::string("'") + b.letter + c;
      const auto rows = lex_rows(in);
      ASSERT_FALSE(rows.empty());
      // An accepted character makes the whole input one number. A rejected one makes the lexer
      // fall back to the apostrophe alone, and base letter and character are read again as other
      // tokens, so only the first row is compared.
      if (b.digits.find(c) != std::string_view::npos) {
        EXPECT_EQ(rows[0], (Row{b.kind, in, 0, 3})) << in;
      } else {
        EXPECT_EQ(rows[0], (Row{"Apost", "", 0, 1})) << in;
      }
    }
  }
}

// The 25 characters listed are tried in three places: between size and apostrophe, between base
// letter and value, and twice in a row before an apostrophe without a size. Each must be taken
// whole, whether it has one, two or three bytes, so that a single row reaches the end of the
// input.
TEST(LexNumbers, EveryWhiteSpaceCharacterAndNoOther) {
  const std::string_view white[] = {
      "\t", "\n", "\x0B", "\f", "\r", " ", "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\x80",
      "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
      "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9",
      "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
  for (std::string_view w : white) {
    for (const std::string& in : {"4" + std::string(w) + "'b0", "'h" + std::string(w) + "5",
                                  std::string(w) + std::string(w) + "'d1"}) {
      const auto rows = lex_rows(in);
      ASSERT_EQ(rows.size(), 1u) << lexer_test::printable(in);
      EXPECT_EQ(rows[0].end, in.size()) << lexer_test::printable(in);
    }
  }
  // These resemble the accepted characters but must break the number into several rows. The byte
  // \x85 counts as white space only behind its lead byte \xC2, so alone it belongs here.
  const std::string_view not_white[] = {"\xE1\xA0\x8E", "\xE2\x80\x8B", "\xEF\xBB\xBF", "\x1C", "\x1F", "\x85"};
  for (std::string_view w : not_white) {
    for (const std::string& in : {"4" + std::string(w) + "'b0", "'h" + std::string(w) + "5"}) {
      EXPECT_GT(lex_rows(in).size(), 1u) << lexer_test::printable(in);
    }
  }
}

// When a longer number does not work out, the lexer keeps the longest token that was complete and
// reads the rest again. "4'b2" has no valid value, so it falls back to 4, an apostrophe and the
// identifier b2. In "4'b02" the value has begun with 0, so BinaryNumber 0..4 stands and only the 2
// is left over.
TEST(LexNumbers, Fallbacks) {
  // White space read while looking for an apostrophe or a value is given back as well: in "4 \n x"
  // the blanks are skipped and the line break becomes Newline 2..3. It is not allowed after the
  // apostrophe, after the s, or inside a value, so "8'b1 0" is two numbers. A fraction or exponent
  // needs a digit: "1e+" falls back to 1, e and a plus sign.
  check_cases({
      {"4'", {{"UnsignedNumber", "4", 0, 1}, {"Apost", "", 1, 2}}},
      {"4'b2", {{"UnsignedNumber", "4", 0, 1}, {"Apost", "", 1, 2}, {"SimpleIdentifier", "b2", 2, 4}}},
      {"4'b02", {{"BinaryNumber", "4'b0", 0, 4}, {"UnsignedNumber", "2", 4, 5}}},
      {"4'b1a", {{"BinaryNumber", "4'b1", 0, 4}, {"SimpleIdentifier", "a", 4, 5}}},
      {"'o78", {{"OctalNumber", "'o7", 0, 3}, {"UnsignedNumber", "8", 3, 4}}},
      {"8'hFG", {{"HexNumber", "8'hF", 0, 4}, {"SimpleIdentifier", "G", 4, 5}}},
      {"'hG", {{"Apost", "", 0, 1}, {"SimpleIdentifier", "hG", 1, 3}}},
      {"'h_F", {{"Apost", "", 0, 1}, {"SimpleIdentifier", "h_F", 1, 4}}},
      {"'d_1", {{"Apost", "", 0, 1}, {"SimpleIdentifier", "d_1", 1, 4}}},
      {"4's b0",
       {{"UnsignedNumber", "4", 0, 1}, {"Apost", "", 1, 2}, {"SimpleIdentifier", "s", 2, 3},
        {"SimpleIdentifier", "b0", 4, 6}}},
      {"4' b0", {{"UnsignedNumber", "4", 0, 1}, {"Apost", "", 1, 2}, {"SimpleIdentifier", "b0", 3, 5}}},
      {"8' h ff",
       {{"UnsignedNumber", "8", 0, 1}, {"Apost", "", 1, 2}, {"SimpleIdentifier", "h", 3, 4},
        {"SimpleIdentifier", "ff", 5, 7}}},
      {"8'b1 0", {{"BinaryNumber", "8'b1", 0, 4}, {"UnsignedNumber", "0", 5, 6}}},
      {"4 \n x", {{"UnsignedNumber", "4", 0, 1}, {"Newline", "", 2, 3}, {"SimpleIdentifier", "x", 4, 5}}},
      {"4 'b \n y",
       {{"UnsignedNumber", "4", 0, 1}, {"Apost", "", 2, 3}, {"SimpleIdentifier", "b", 3, 4},
        {"Newline", "", 5, 6}, {"SimpleIdentifier", "y", 7, 8}}},
      {"'b \n y",
       {{"Apost", "", 0, 1}, {"SimpleIdentifier", "b", 1, 2}, {"Newline", "", 3, 4},
        {"SimpleIdentifier", "y", 5, 6}}},
      {" \n 'q", {{"Newline", "", 1, 2}, {"Apost", "", 3, 4}, {"SimpleIdentifier", "q", 4, 5}}},
      {"\n'x", {{"Newline", "", 0, 1}, {"UnbasedUnsizedLiteral", "'x", 1, 3}}},
      {"'", {{"Apost", "", 0, 1}}},
      {"'2", {{"Apost", "", 0, 1}, {"UnsignedNumber", "2", 1, 2}}},
      {"'01", {{"UnbasedUnsizedLiteral", "'0", 0, 2}, {"UnsignedNumber", "1", 2, 3}}},
      {"'0_", {{"UnbasedUnsizedLiteral", "'0", 0, 2}, {"SimpleIdentifier", "_", 2, 3}}},
      {"'xz", {{"UnbasedUnsizedLiteral", "'x", 0, 2}, {"SimpleIdentifier", "z", 2, 3}}},
      {"' 0", {{"Apost", "", 0, 1}, {"UnsignedNumber", "0", 2, 3}}},
      {"'s0", {{"Apost", "", 0, 1}, {"SimpleIdentifier", "s0", 1, 3}}},
      {"1.", {{"UnsignedNumber", "1", 0, 1}, {"Period", "", 1, 2}}},
      {"1.e3", {{"UnsignedNumber", "1", 0, 1}, {"Period", "", 1, 2}, {"SimpleIdentifier", "e3", 2, 4}}},
      {"1._5", {{"UnsignedNumber", "1", 0, 1}, {"Period", "", 1, 2}, {"SimpleIdentifier", "_5", 2, 4}}},
      {"1..2",
       {{"UnsignedNumber", "1", 0, 1}, {"Period", "", 1, 2}, {"Period", "", 2, 3}, {"UnsignedNumber", "2", 3, 4}}},
      {"1e", {{"UnsignedNumber", "1", 0, 1}, {"SimpleIdentifier", "e", 1, 2}}},
      {"1e+", {{"UnsignedNumber", "1", 0, 1}, {"SimpleIdentifier", "e", 1, 2}, {"Plus", "", 2, 3}}},
      {"1e_3", {{"UnsignedNumber", "1", 0, 1}, {"SimpleIdentifier", "e_3", 1, 4}}},
      {"1e--3",
       {{"UnsignedNumber", "1", 0, 1}, {"SimpleIdentifier", "e", 1, 2}, {"MinusMinus", "", 2, 4},
        {"UnsignedNumber", "3", 4, 5}}},
      {"1.5e", {{"FixedPointNumber", "1.5", 0, 3}, {"SimpleIdentifier", "e", 3, 4}}},
      {"1.5e+_3",
       {{"FixedPointNumber", "1.5", 0, 3}, {"SimpleIdentifier", "e", 3, 4}, {"Plus", "", 4, 5},
        {"SimpleIdentifier", "_3", 5, 7}}},
      {"'dx1", {{"DecimalNumber", "'dx", 0, 3}, {"UnsignedNumber", "1", 3, 4}}},
      {"'d1x", {{"DecimalNumber", "'d1", 0, 3}, {"SimpleIdentifier", "x", 3, 4}}},
      {"'dxx", {{"DecimalNumber", "'dx", 0, 3}, {"SimpleIdentifier", "x", 3, 4}}},
      {"4'sb\n_0",
       {{"UnsignedNumber", "4", 0, 1}, {"Apost", "", 1, 2}, {"SimpleIdentifier", "sb", 2, 4},
        {"Newline", "", 4, 5}, {"SimpleIdentifier", "_0", 5, 7}}},
      {"-1", {{"Minus", "", 0, 1}, {"UnsignedNumber", "1", 1, 2}}},
      // Characters that look like white space but are not: no number.
      {"4\xE2\x80\x8B'b0", {{"UnsignedNumber", "4", 0, 1}, {"Error", "", 1, 4}, {"BinaryNumber", "'b0", 4, 7}}},
      {"4\xEF\xBB\xBF'b0", {{"UnsignedNumber", "4", 0, 1}, {"Error", "", 1, 4}, {"BinaryNumber", "'b0", 4, 7}}},
  });
}

// A based number without a size takes the white space before it into its range and text. In "a =
// 'h0;" the number is 3..7 with its leading blank, although blanks are otherwise skipped. A line
// break can vanish this way too: after "`define X" the 1 on the first line becomes the size of
// "'d5" on the next, one token 10..15 without a Newline.
TEST(LexNumbers, WhiteSpaceBeforeTheApostrophe) {
  // Unsized literals take no white space, so " '0" starts at 1. A vertical tab or no-break space
  // is neither a blank nor a token, so when no number follows, the error covers all that was read
  // in the attempt: "\x0B'" is Error 0..2, and "\x0B'sq" reaches past the s to 3. The apostrophe
  // is used up by the error, which is why the 0 in "\x0B'0" becomes an UnsignedNumber.
  check_cases({
      {"a = 'h0;",
       {{"SimpleIdentifier", "a", 0, 1}, {"Eq", "", 2, 3}, {"HexNumber", " 'h0", 3, 7}, {"SColon", "", 7, 8}}},
      {"x \n 'b0", {{"SimpleIdentifier", "x", 0, 1}, {"BinaryNumber", " \n 'b0", 1, 7}}},
      {"x\n'b0", {{"SimpleIdentifier", "x", 0, 1}, {"BinaryNumber", "\n'b0", 1, 5}}},
      {"x 'b0", {{"SimpleIdentifier", "x", 0, 1}, {"BinaryNumber", " 'b0", 1, 5}}},
      {"'b0 'b1", {{"BinaryNumber", "'b0", 0, 3}, {"BinaryNumber", " 'b1", 3, 7}}},
      {"4 // c\n'b0",
       {{"UnsignedNumber", "4", 0, 1}, {"OnelineComment", " c", 2, 6}, {"BinaryNumber", "\n'b0", 6, 10}}},
      {"`define X 1\n'd5\n",
       {{"DirDefine", "", 0, 7}, {"SimpleIdentifier", "X", 8, 9}, {"DecimalNumber", "1\n'd5", 10, 15},
        {"Newline", "", 15, 16}}},
      {"\n\n\n'q",
       {{"Newline", "", 0, 1}, {"Newline", "", 1, 2}, {"Newline", "", 2, 3}, {"Apost", "", 3, 4},
        {"SimpleIdentifier", "q", 4, 5}}},
      {" \n \n'b ",
       {{"Newline", "", 1, 2}, {"Newline", "", 3, 4}, {"Apost", "", 4, 5}, {"SimpleIdentifier", "b", 5, 6}}},
      // A second run of the same shape after a failed one still makes a number.
      {"\n 'b \n 'b0",
       {{"Newline", "", 0, 1}, {"Apost", "", 2, 3}, {"SimpleIdentifier", "b", 3, 4},
        {"BinaryNumber", " \n 'b0", 4, 10}}},
      {" '0", {{"UnbasedUnsizedLiteral", "'0", 1, 3}}},
      {"\x0B'", {{"Error", "", 0, 2}}},
      {"\x0B'0", {{"Error", "", 0, 2}, {"UnsignedNumber", "0", 2, 3}}},
      {"\x0B'{", {{"Error", "", 0, 2}, {"Brace", "", 2, 3}}},
      {"\x0B'sq", {{"Error", "", 0, 3}, {"SimpleIdentifier", "q", 3, 4}}},
      {"\xC2\xA0'b", {{"Error", "", 0, 4}}},
      {"4\x0B'", {{"UnsignedNumber", "4", 0, 1}, {"Error", "", 1, 3}}},
  });
}

// Numbers need no separator after them. Each ends at the first character that cannot continue it,
// and that character begins the next token, as with "10ns" giving 10 at 0..2 and ns at 2..4. A
// fraction or exponent is taken once: "1.5.3" is 1.5, a period and 3, and "1e3e4" leaves e4 as an
// identifier. Based decimals have neither, so "4'd1.5" ends after the 1.
TEST(LexNumbers, WhereNumbersMeetOtherText) {
  check_cases({
      {"10ns", {{"UnsignedNumber", "10", 0, 2}, {"SimpleIdentifier", "ns", 2, 4}}},
      {"10 ns", {{"UnsignedNumber", "10", 0, 2}, {"SimpleIdentifier", "ns", 3, 5}}},
      {"1.5ns", {{"FixedPointNumber", "1.5", 0, 3}, {"SimpleIdentifier", "ns", 3, 5}}},
      {"1e3s", {{"ScientificNumber", "1e3", 0, 3}, {"SimpleIdentifier", "s", 3, 4}}},
      {"123abc", {{"UnsignedNumber", "123", 0, 3}, {"SimpleIdentifier", "abc", 3, 6}}},
      {"1_step", {{"UnsignedNumber", "1_", 0, 2}, {"SimpleIdentifier", "step", 2, 6}}},
      {"'1step", {{"UnbasedUnsizedLiteral", "'1", 0, 2}, {"SimpleIdentifier", "step", 2, 6}}},
      {"4'b1step", {{"BinaryNumber", "4'b1", 0, 4}, {"SimpleIdentifier", "step", 4, 8}}},
      {"123$", {{"UnsignedNumber", "123", 0, 3}, {"Dollar", "", 3, 4}}},
      {"1$display", {{"UnsignedNumber", "1", 0, 1}, {"SystemTfIdentifier", "$display", 1, 9}}},
      {"123`x", {{"UnsignedNumber", "123", 0, 3}, {"TextMacro", "x", 3, 5}}},
      {"1.5.3", {{"FixedPointNumber", "1.5", 0, 3}, {"Period", "", 3, 4}, {"UnsignedNumber", "3", 4, 5}}},
      {"1e3.4", {{"ScientificNumber", "1e3", 0, 3}, {"Period", "", 3, 4}, {"UnsignedNumber", "4", 4, 5}}},
      {"1e3e4", {{"ScientificNumber", "1e3", 0, 3}, {"SimpleIdentifier", "e4", 3, 5}}},
      {"4'd1.5", {{"DecimalNumber", "4'd1", 0, 4}, {"Period", "", 4, 5}, {"UnsignedNumber", "5", 5, 6}}},
      {"'d1e3", {{"DecimalNumber", "'d1", 0, 3}, {"SimpleIdentifier", "e3", 3, 5}}},
      {"1'b0'b1", {{"BinaryNumber", "1'b0", 0, 4}, {"BinaryNumber", "'b1", 4, 7}}},
      {"1.5'b1", {{"FixedPointNumber", "1.5", 0, 3}, {"BinaryNumber", "'b1", 3, 6}}},
      {"'0'1", {{"UnbasedUnsizedLiteral", "'0", 0, 2}, {"UnbasedUnsizedLiteral", "'1", 2, 4}}},
      {"4'0", {{"UnsignedNumber", "4", 0, 1}, {"UnbasedUnsizedLiteral", "'0", 1, 3}}},
      {"'{0}",
       {{"Apost", "", 0, 1}, {"Brace", "", 1, 2}, {"UnsignedNumber", "0", 2, 3}, {"EBrace", "", 3, 4}}},
      {"4'(x)",
       {{"UnsignedNumber", "4", 0, 1}, {"Apost", "", 1, 2}, {"Paren", "", 2, 3}, {"SimpleIdentifier", "x", 3, 4},
        {"EParen", "", 4, 5}}},
      {"1+2", {{"UnsignedNumber", "1", 0, 1}, {"Plus", "", 1, 2}, {"UnsignedNumber", "2", 2, 3}}},
      {"4/**/'b0", {{"UnsignedNumber", "4", 0, 1}, {"BlockComment", "", 1, 5}, {"BinaryNumber", "'b0", 5, 8}}},
      {"1 2'b0", {{"UnsignedNumber", "1", 0, 1}, {"BinaryNumber", "2'b0", 2, 6}}},
  });
}

}  // namespace
