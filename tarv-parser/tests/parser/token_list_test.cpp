// The packed token list gives back every token exactly as it was packed: kind, text (the same
// bytes at the same address), span and links, whichever way its text is kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarv_parser/parser/token_list.hpp"

namespace {

using tarv_parser::SpannedToken;
using tarv_parser::Token;
using tarv_parser::TokenKind;
using tarv_parser::parser::TextForm;
using tarv_parser::parser::TokenList;
using tarv_syntax::metadata::Span;

void expect_same(const SpannedToken& want, const SpannedToken& got, std::size_t i) {
  EXPECT_EQ(got.token.kind, want.token.kind) << i;
  EXPECT_EQ(got.token.len, want.token.len) << i;
  EXPECT_EQ(got.token.ptr, want.token.ptr) << i;
  EXPECT_EQ(got.span.file.data(), want.span.file.data()) << i;
  EXPECT_EQ(got.span.file.size(), want.span.file.size()) << i;
  EXPECT_EQ(got.span.start, want.span.start) << i;
  EXPECT_EQ(got.span.end, want.span.end) << i;
  EXPECT_EQ(got.span.expanded_from, want.span.expanded_from) << i;
  EXPECT_EQ(got.span.included_from, want.span.included_from) << i;
}

TEST(TokenList, GivesBackEachTokenWhicheverWayItsTextIsKept) {
  const std::string a = "module m; x = \"str\"; endmodule";
  const std::string b = "wire w;";
  const std::string made = "pasted";  // a text the preprocessor made, in no source
  const std::string_view fa = "a.sv", fb = "b.sv";
  const Span macro_use{fa, 10, 13};
  const Span include_at{fa, 0, 6};
  const auto text = [](const std::string& s, std::size_t at, std::size_t n) { return std::string_view(s).substr(at, n); };
  struct Case {
    SpannedToken token;
    TextForm form;
  };
  const Case cases[] = {
      {{Token::of(TokenKind::Module), Span{fa, 0, 6}}, TextForm::None},
      {{Token::with_text(TokenKind::SimpleIdentifier, text(a, 7, 1)), Span{fa, 7, 8}}, TextForm::Located},
      {{Token::with_text(TokenKind::SimpleIdentifier, text(a, 10, 1)), Span{fa, 10, 11}}, TextForm::Located},
      // A string literal's text leaves out its quotes.
      {{Token::with_text(TokenKind::StringLiteral, text(a, 15, 3)), Span{fa, 14, 19}}, TextForm::Inset},
      // Made text, and a text of the right length from elsewhere: kept apart.
      {{Token::with_text(TokenKind::SimpleIdentifier, made), Span{fa, 20, 26}}, TextForm::Apart},
      {{Token::with_text(TokenKind::SimpleIdentifier, text(b, 0, 1)), Span{fa, 7, 8}}, TextForm::Apart},
      // A reversed range keeps its text apart too.
      {{Token::with_text(TokenKind::SimpleIdentifier, text(a, 7, 1)), Span{fa, 8, 7}}, TextForm::Apart},
      // Another file, and the same file through a macro or an include: origins of their own.
      {{Token::with_text(TokenKind::SimpleIdentifier, text(b, 5, 1)), Span{fb, 5, 6}}, TextForm::Located},
      {{Token::with_text(TokenKind::SimpleIdentifier, text(a, 7, 1)), Span{fa, 7, 8, &macro_use}}, TextForm::Located},
      {{Token::with_text(TokenKind::SimpleIdentifier, text(a, 7, 1)), Span{fa, 7, 8, nullptr, &include_at}},
       TextForm::Located},
      {{Token::of(TokenKind::Endmodule), Span{fa, 21, 30}}, TextForm::None},
      {{Token::with_text(TokenKind::SimpleIdentifier, text(a, 10, 1)), Span{fa, 10, 11}}, TextForm::Located},
  };
  std::vector<SpannedToken> tokens;
  for (const Case& c : cases) tokens.push_back(c.token);
  const TokenList list(tokens);
  ASSERT_EQ(list.size(), tokens.size());
  EXPECT_EQ(list.origin_count(), 4u);
  const auto spans = list.spans();
  const std::vector<SpannedToken> back = list.to_spanned();
  ASSERT_EQ(back.size(), tokens.size());
  for (std::uint32_t i = 0; i < tokens.size(); ++i) {
    EXPECT_EQ(list[i].form, cases[i].form) << i;
    expect_same(tokens[i], list.full(i), i);
    expect_same(tokens[i], back[i], i);
    const Span s = spans.at(i);
    EXPECT_EQ(s.start, tokens[i].span.start) << i;
    EXPECT_EQ(s.expanded_from, tokens[i].span.expanded_from) << i;
    EXPECT_EQ(s.included_from, tokens[i].span.included_from) << i;
  }
  // Packed in pieces of any size, as the preprocessor hands them over: the same list.
  for (std::size_t piece = 1; piece <= tokens.size(); ++piece) {
    TokenList pieces;
    TokenList::Packer packer(pieces);
    for (std::size_t at = 0; at < tokens.size(); at += piece)
      packer.add(std::span(tokens).subspan(at, std::min(piece, tokens.size() - at)));
    ASSERT_EQ(pieces.size(), tokens.size());
    EXPECT_EQ(pieces.origin_count(), list.origin_count());
    for (std::uint32_t i = 0; i < tokens.size(); ++i) {
      EXPECT_EQ(pieces[i].form, list[i].form) << piece << ' ' << i;
      expect_same(tokens[i], pieces.full(i), i);
    }
  }
}

TEST(TokenList, EmptyAndOriginless) {
  const TokenList none(std::span<const SpannedToken>{});
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(none.to_spanned().empty());
  // Tokens made with no span at all (as the parser's own tests make them).
  const std::vector<SpannedToken> bare = {{Token::with_text(TokenKind::SimpleIdentifier, "x"), Span{}},
                                          {Token::of(TokenKind::SColon), Span{}}};
  const TokenList list(bare);
  for (std::uint32_t i = 0; i < bare.size(); ++i) expect_same(bare[i], list.full(i), i);
}

}  // namespace
