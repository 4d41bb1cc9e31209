// Token kinds: canonical and display texts, equality, keyword sets.
#include <gtest/gtest.h>

#include "tarv_parser/lexer/tokens.hpp"

namespace {

using namespace tarv_parser::lexer::tokens;

// The numeric values are pinned, so a kind inserted in the middle of the enumeration shifts those
// after it and fails here. Several checks sit on neighbouring values, such as Uwire 124 and Alias
// 125, Soft 248 and DirUnderscoreFile 249, or Bslash 351 and Std 352, which shows on which side of
// a boundary a kind was added.
TEST(TokenVocabulary, KindBlocksAndNames) {
  // The count is one more than the last value, Newline at 397, because numbering starts at 0 with
  // Error.
  EXPECT_EQ(kTokenKindCount, 398u);
  EXPECT_EQ(static_cast<int>(TokenKind::Error), 0);
  EXPECT_EQ(static_cast<int>(TokenKind::Always), 1);
  EXPECT_EQ(static_cast<int>(TokenKind::Automatic), 103);
  EXPECT_EQ(static_cast<int>(TokenKind::Uwire), 124);
  EXPECT_EQ(static_cast<int>(TokenKind::Alias), 125);
  EXPECT_EQ(static_cast<int>(TokenKind::AcceptOn), 222);
  EXPECT_EQ(static_cast<int>(TokenKind::Soft), 248);
  EXPECT_EQ(static_cast<int>(TokenKind::DirUnderscoreFile), 249);
  EXPECT_EQ(static_cast<int>(TokenKind::Plus), 271);
  EXPECT_EQ(static_cast<int>(TokenKind::Bslash), 351);
  EXPECT_EQ(static_cast<int>(TokenKind::Std), 352);
  EXPECT_EQ(static_cast<int>(TokenKind::DollarSetup), 359);
  EXPECT_EQ(static_cast<int>(TokenKind::OnelineComment), 377);
  EXPECT_EQ(static_cast<int>(TokenKind::Newline), 397);
  // name() gives the enumerator's spelling, while as_str() gives the canonical text, which for a
  // keyword is its source spelling.
  EXPECT_EQ(Token::of(TokenKind::SUntilWith).name(), "SUntilWith");
  EXPECT_EQ(Token::of(TokenKind::PulsestyleOndetect).as_str(), "pulsestyle_ondetect");
}

// Canonical text is chosen by kind alone: punctuation may be described in words, as with the
// comma, or shown as written, and kinds with variable text get a placeholder in angle brackets.
TEST(TokenVocabulary, CanonicalTexts) {
  struct Row { TokenKind kind; const char* text; };
  const Row rows[] = {
      {TokenKind::Comma, "a comma"},         {TokenKind::Error, "a lexer error"},
      {TokenKind::Newline, "newline"},       {TokenKind::SimpleIdentifier, "<simple identifier>"},
      {TokenKind::DirDefine, "`define"},     {TokenKind::Bslash, "\\"},
      {TokenKind::OneStep, "1step"},         {TokenKind::PathpulseDollar, "PATHPULSE$"},
      {TokenKind::DollarInfo, "$info"},      {TokenKind::LtLtLtEq, "<<<="},
      {TokenKind::PreprocessorTripleQuoteStringLiteral, "<preprocessor triple-quote string>"},
  };
  // The enumerator name is printed on failure because the text under test may not identify the
  // kind.
  for (const auto& r : rows) EXPECT_EQ(Token::of(r.kind).as_str(), r.text) << Token::of(r.kind).name();
  // Canonical text ignores the token's own text.
  EXPECT_EQ(Token::with_text(TokenKind::SimpleIdentifier, "abc").as_str(), "<simple identifier>");
}

// Unlike the canonical text, the display text builds in the token's own text, with wording and
// quoting that depend on the kind. The number forms end in a blank, which is part of the expected
// string. An empty text still gets its quotes, and kinds without their own text fall back to the
// canonical one.
TEST(TokenVocabulary, DisplayTexts) {
  struct Row { Token token; const char* display; };
  const Row rows[] = {
      {Token::with_text(TokenKind::ScientificNumber, "1e3"), "real number '1e3' "},
      {Token::with_text(TokenKind::FixedPointNumber, "1.5"), "real number '1.5' "},
      {Token::with_text(TokenKind::UnsignedNumber, "12"), "number '12' "},
      {Token::with_text(TokenKind::SystemTfIdentifier, "$display"), "$display"},
      {Token::of(TokenKind::DollarFatal), "$fatal"},
      {Token::with_text(TokenKind::TextMacro, "foo"), "text macro 'foo'"},
      {Token::with_text(TokenKind::OnelineComment, ""), "comment ''"},
      {Token::with_text(TokenKind::StringLiteral, "ab"), "string \"ab\""},
      {Token::with_text(TokenKind::PreprocessorStringLiteral, "ab"), "preprocessor string `\"ab`\""},
      {Token::with_text(TokenKind::TripleQuoteStringLiteral, "ab"), "string \"\"\"ab\"\"\""},
      {Token::with_text(TokenKind::PreprocessorTripleQuoteStringLiteral, "a"),
       "preprocessor string `\"\"\"a`\"\"\""},
      {Token::of(TokenKind::Comma), "a comma"},
      {Token::of(TokenKind::Error), "a lexer error"},
  };
  for (const auto& r : rows) EXPECT_EQ(r.token.display(), r.display);
}

// Two tokens are equal when both kind and text match. Text is compared with case, and an
// identifier spelled like a keyword still differs from the keyword token.
TEST(TokenVocabulary, Equality) {
  auto id = [](const char* t) { return Token::with_text(TokenKind::SimpleIdentifier, t); };
  EXPECT_EQ(id("a"), id("a"));
  EXPECT_NE(id("a"), id("A"));
  EXPECT_NE(id("always"), Token::of(TokenKind::Always));
  EXPECT_EQ(Token::of(TokenKind::Error), Token::of(TokenKind::Error));
  EXPECT_EQ(Token::of(TokenKind::Newline), Token::of(TokenKind::Newline));
}

TEST(KeywordSets, Replacement) {
  // Kind -> the editions (by number) under which it becomes an identifier.
  struct Row { TokenKind kind; std::vector<int> replaced; };
  const Row rows[] = {
      {TokenKind::Logic, {0, 1, 2, 3}},
      {TokenKind::Config, {0, 2}},
      {TokenKind::Generate, {0}},
      {TokenKind::Uwire, {0, 1, 2}},
      {TokenKind::Nettype, {0, 1, 2, 3, 4, 5}},
      {TokenKind::Checker, {0, 1, 2, 3, 4}},
      {TokenKind::Always, {}},
      {TokenKind::Randomize, {}},
      {TokenKind::DollarRoot, {}},
      {TokenKind::Plus, {}},
  };
  // The full range of editions is tried for each row, so an edition missing from a list is checked
  // to give false, and an empty list means the kind stays as it is under all nine. Config lists 0
  // and 2 but not 1, so replacement cannot be reduced to "older than some edition".
  for (const auto& r : rows) {
    // The same number serves as the enumeration value and as the index into the edition texts. An
    // edition numbered above 8 would go untested until this bound is raised.
    for (int s = 0; s <= 8; ++s) {
      bool expected = std::find(r.replaced.begin(), r.replaced.end(), s) != r.replaced.end();
      EXPECT_EQ(Token::of(r.kind).keyword_replace(static_cast<KeywordStandard>(s)), expected)
          << Token::of(r.kind).name() << " under " << kKeywordStandardTexts[s];
    }
  }
}

TEST(KeywordSets, VersionTexts) {
  KeywordStandard s;
  // The assertion has to stop the test on failure, since s has no value until a successful lookup
  // fills it.
  ASSERT_TRUE(keyword_standard_from_text("1364-2001-noconfig", s));
  EXPECT_EQ(s, KeywordStandard::V1364_2001_noconfig);
  ASSERT_TRUE(keyword_standard_from_text("1800-2023", s));
  EXPECT_EQ(s, KeywordStandard::V1800_2023);
  // The match is exact: a trailing blank is enough to reject a known edition.
  EXPECT_FALSE(keyword_standard_from_text("1800-2023 ", s));
  EXPECT_FALSE(keyword_standard_from_text("1800-2020", s));
}

}  // namespace
