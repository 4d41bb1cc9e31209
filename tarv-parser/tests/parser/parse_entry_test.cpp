// The parse entry: the rule's failure merged with the noted error, Cut alone,
// the unsupported incomplete outcome, the top rule and the rule table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "toy_grammar.hpp"

namespace {

using namespace toy;
using namespace tarv_parser::parser::combinators;
using error::Expectation;

// Optionally `a b c` (as identifiers, any text), then `;`.
Result<Piece> abc_then_semi(TokenStream& s) {
  // Tries three identifiers as one unit. When fewer are there, the failure is noted, not returned,
  // and the stream goes back to the start. On `a b ;` the note therefore lies at `;` (4..5) while
  // the semicolon below fails at `a` (0..1).
  TARV_TRY(o, opt_note(s, [](TokenStream& s) -> Result<Unit> {
             for (int i = 0; i < 3; ++i) {
               TARV_TRY(id, identifier(s));
               (void)id;
             }
             return Unit{};
           }));
  (void)o;
  return g::node(NodeKind::SourceText, TokenKind::SColon)(s);
}

Result<Piece> comma_then_semi(TokenStream& s) {
  // A missing comma leaves a note at the very token where the semicolon is tried next, so both
  // errors meet at one place.
  TARV_TRY(c, optional_token(s, Token::of(TokenKind::Comma)));
  (void)c;
  return g::node(NodeKind::SourceText, TokenKind::SColon)(s);
}

Result<Piece> noted_then_cut(TokenStream& s) {
  TARV_TRY(c, optional_token(s, Token::of(TokenKind::Comma)));
  (void)c;
  // On `a` the optional plus succeeds without taking a token, so the repetition cannot advance and
  // ends in a Cut. The comma noted just before must not show up in that error.
  TARV_TRY(r, RepeatNote{[](TokenStream& s) { return optional_token(s, Token::of(TokenKind::Plus)); }}(s));
  (void)r;
  return Piece();
}

Result<Piece> incomplete(TokenStream&) { return ParseFailure::bare(ParseFailure::Kind::Incomplete); }

TEST(ParseEntry, MergesTheFailureWithTheNotedError) {
  struct Case {
    const char* what;
    const char* src;
    RuleFn rule;
    // What render gives: found token, span and expected list for an error, or the tree and the
    // number of tokens taken. In the last row the node covers only `;` at 1..2, yet `end 2` counts
    // the comma too. With no tokens at all the span has no file, hence the bare colon in `:0..0`.
    const char* want;
  } cases[] = {
      {"noted at a later token wins", "a b ;", abc_then_semi, "error ; 4..5"},
      {"same token: the failure's expectations first", "a", comma_then_semi,
       "error a 0..1 `;` `a comma`"},
      {"noted end of input wins over an earlier failure", "a b", abc_then_semi, "error <eoi> 3..3"},
      {"failure at the end joins the noted end of input, failure first", "", comma_then_semi,
       "error <eoi> :0..0 `;` `a comma`"},
      {"a Cut comes back alone", "a", noted_then_cut, "error a 0..1"},
      {"success drops the noted errors", ",;", comma_then_semi, "SourceText 1..2\nend 2\n"},
  };
  for (const Case& c : cases) {
    auto toks = lex(c.src);
    // How errors are collected must not change the result, so each row has to give the same text
    // in both modes.
    for (bool two_pass : {true, false}) {
      ParseOutcome o = parse_rule(toks, c.rule, {true, two_pass});
      EXPECT_EQ(render(o), c.want) << c.what << (two_pass ? " (two passes)" : " (one pass)");
    }
  }
}

TEST(ParseEntry, IncompleteIsAnInternalFailure) {
  auto toks = lex("a");
  ParseOutcome o = parse_rule(toks, incomplete);
  EXPECT_EQ(o.status, ParseOutcome::Status::Internal);
  EXPECT_EQ(o.message, "Produced 'incomplete', an unsupported error");
}

TEST(ParseEntry, TopRuleAndRuleTable) {
  // With no tokens the top rule still succeeds and gives a root, but there is no token to take a
  // file name from.
  std::vector<SpannedToken> none;
  ParseOutcome empty = parse(none);
  ASSERT_EQ(empty.status, ParseOutcome::Status::Ok);
  EXPECT_EQ(empty.root().name(), "SourceText");
  EXPECT_TRUE(empty.root().span().file.empty());

  // The two spaces count in the offsets: `endmodule` starts at 11 and is nine characters long, so
  // the root ends at 20.
  auto toks = lex("module m;  endmodule");
  ParseOutcome o = parse(toks);
  ASSERT_EQ(o.status, ParseOutcome::Status::Ok);
  EXPECT_EQ(o.root().span().start, 0u);
  EXPECT_EQ(o.root().span().end, 20u);
  EXPECT_EQ(o.root().span().file, "t.sv");

  // Tokens that no description takes fail the whole text.
  auto stray = lex("x  y z");
  EXPECT_EQ(parse(stray).status, ParseOutcome::Status::Error);

  // The top rule has to stay first in the registry. An unknown name gives a null pointer, which
  // callers must test before use.
  EXPECT_EQ(find_rule("source_text_parser"), rule_registry().front().fn);
  EXPECT_EQ(find_rule("no_such_parser"), nullptr);
}

TEST(ParseEntry, ToyGrammarTrees) {
  struct Case {
    const char* src;
    // Spans count characters and `end` counts tokens: `(a+b) , c;` is 10 characters but 8 tokens.
    const char* want;
  } cases[] = {
      {"a", "SourceText 0..1\n  Expression.IncOrDec 0..1\n    Identifier.SimpleIdentifier 0..1\nend 1\n"},
      {"(a+b) , c;",
       "SourceText 0..10\n  Expression.IncOrDec 0..5\n    Primary.PrimaryLiteral 0..5\n      SourceText 1..4\n"
       "        Expression.Primary 1..4\n          Identifier.SimpleIdentifier 1..2\n"
       "          Expression.IncOrDec 3..4\n            Identifier.SimpleIdentifier 3..4\n"
       "  Expression.IncOrDec 8..9\n    Identifier.SimpleIdentifier 8..9\nend 8\n"},
      {"a +", "error + 2..3 `a comma` `;`"},
      {"a b", "error b 2..3 `a comma` `;`"},
  };
  for (const Case& c : cases) {
    // The unary plus turns the lambda, which captures nothing, into a plain function pointer.
    auto toks = lex(c.src);
    // The top rule must take every token: stop at the first left over.
    ParseOutcome o = parse_rule(toks, +[](TokenStream& s) -> Result<Piece> {
      TARV_TRY(l, list(s));
      // This failure names no expectations itself. For `a b` the list stops at `b`, and the comma
      // and semicolon in the message come from what was noted there.
      if (!s.at_end()) return backtrack_here(s);
      return l;
    });
    EXPECT_EQ(render(o), c.want) << c.src;
  }
}

}  // namespace

namespace {

// Unpreprocessed, many files keep directives that no description takes; every
// file must still end in a tree or an error, and a tree covers its tokens.
TEST(ParseEntry, CorpusThroughTheTopRule) {
  namespace fs = std::filesystem;
  const fs::path root(TARV_CORPUS_DIR);
  if (!fs::is_directory(root)) GTEST_SKIP() << "no corpus at " << root;
  int files = 0;
  int trees = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".sv") continue;
    // Binary mode keeps line endings as they are on disk, so offsets match the bytes of the file.
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string src((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = entry.path().string();
    std::vector<tarv_parser::SpannedToken> toks;
    for (auto& t : tarv_parser::lexer::lex_all(src, name)) {
      const auto k = t.token.kind;
      // Same filter as the shared lex helper, but the spans carry the real path, which is checked
      // against the root below.
      if (k != TokenKind::Newline && k != TokenKind::OnelineComment && k != TokenKind::BlockComment)
        toks.push_back(t);
    }
    auto o = tarv_parser::parser::parse(toks);
    ++files;
    if (o.status == tarv_parser::parser::ParseOutcome::Status::Error) continue;
    // An error is an accepted outcome; running out of stack or an internal failure stops the test
    // with the file's name.
    ASSERT_EQ(o.status, tarv_parser::parser::ParseOutcome::Status::Ok) << name << ": " << o.message;
    ++trees;
    const auto span = o.root().span();
    if (toks.empty()) {
      EXPECT_TRUE(span.file.empty()) << name;
    } else {
      EXPECT_EQ(span.file, name);
      // Comments were dropped before parsing, so the tree starts at the first token kept, not at
      // offset 0.
      EXPECT_EQ(span.start, toks.front().span.start) << name;
      EXPECT_EQ(span.end, toks.back().span.end) << name;
    }
  }
  EXPECT_GT(files, 0);
  // More than half must parse, with integer division: 7 files need at least 4 trees, 8 files need
  // 5.
  EXPECT_GT(trees, files / 2);
}

}  // namespace
