// Spanned-token values: compact values that share a context agree with values made whole, a
// change to one value never shows in another that shared its context, and a preprocessor's
// output keeps every text and link when converted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tarv_parser/preprocessor/preprocessor.hpp"
#include "token_value.hpp"

namespace tarv_python {
namespace {

namespace pp = tarv_parser::preprocessor;
using tarv_parser::lexer::tokens::TokenKind;

constexpr auto kIdent = static_cast<std::uint32_t>(TokenKind::SimpleIdentifier);
constexpr auto kComma = static_cast<std::uint32_t>(TokenKind::Comma);

TokenValue ident(const char* text) { return TokenValue{kIdent, TextRef::copy_of(text)}; }

TEST(SpannedTokenValue, SharedContextAgreesWithWholeValues) {
  const ContextRef ctx = ContextRef::make(SharedText("ab, cd"), SpanValue(SharedText("f.sv"), 0, 0));
  const SpannedTokenValue a(ctx, kIdent, 0, 2, 0, 2);
  const SpannedTokenValue comma(ctx, kComma, 0, 0, 2, 3);
  const SpannedTokenValue d(ctx, kIdent, 4, 2, 4, 6);
  EXPECT_EQ(a.text(), "ab");
  EXPECT_EQ(d.token(), ident("cd"));
  EXPECT_TRUE(comma.text().empty());
  EXPECT_TRUE(a == SpannedTokenValue(ident("ab"), SpanValue(SharedText("f.sv"), 0, 2)));
  EXPECT_FALSE(a == SpannedTokenValue(ident("ab"), SpanValue(SharedText("g.sv"), 0, 2)));
  EXPECT_FALSE(a == d);
  const SpanValue s = d.span();
  EXPECT_EQ(s.file.view(), "f.sv");
  EXPECT_EQ(s.start, 4u);
  EXPECT_EQ(s.end, 6u);
}

TEST(SpannedTokenValue, ChangesNeverReachAnotherValue) {
  const ContextRef ctx = ContextRef::make(SharedText("xy"), SpanValue(SharedText("f.sv"), 0, 0));
  SpannedTokenValue a(ctx, kIdent, 0, 2, 0, 2);
  const SpannedTokenValue b = a;
  SpanValue elsewhere(SharedText("g.sv"), 7, 9);
  elsewhere.expanded_from = std::make_unique<SpanValue>(SharedText("m.sv"), 1, 2);
  a.set_span(elsewhere);
  EXPECT_EQ(a.span(), elsewhere);
  EXPECT_EQ(a.text(), "xy");  // the token stays
  EXPECT_EQ(b.span(), SpanValue(SharedText("f.sv"), 0, 2));
  a.set_token(ident("zz"));
  EXPECT_EQ(a.text(), "zz");
  EXPECT_EQ(a.span(), elsewhere);  // the span stays
  EXPECT_EQ(b.text(), "xy");
}

TEST(SpannedTokenValue, PreprocessorOutputKeepsTextsAndLinks) {
  const std::string src = "`define M(x) x + long_name\nfirst `M(arg) last";
  pp::PreprocessorCache cache;
  pp::PreprocessorState state({}, {});
  pp::TextTokenSource source(src, "top.sv");
  auto out = pp::preprocess(source, state, cache);
  ASSERT_TRUE(out);
  FileNames names;
  const std::vector<SpannedTokenValue> values = spanned_token_values(*out, names);
  ASSERT_EQ(values.size(), out->size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(values[i].token(), token_value((*out)[i].token));
    EXPECT_EQ(values[i].span(), span_value((*out)[i].span));
  }
  // The expanded tokens link into the macro body; the others have no link.
  EXPECT_FALSE(values.front().span().has_links());
  EXPECT_TRUE(values[1].span().has_links());
  EXPECT_FALSE(values.back().span().has_links());
}

}  // namespace
}  // namespace tarv_python
