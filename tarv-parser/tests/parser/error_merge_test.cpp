// Merging errors and failures, context, and errors built at the current position.
#include <gtest/gtest.h>

#include <map>

#include <algorithm>
#include <random>

#include "toy_grammar.hpp"

namespace {

using namespace toy;
using error::Expectation;

// Builds errors by hand and checks how they combine, first as plain errors and then wrapped in
// failures that also carry a kind. For plain errors the position decides: the later one wins, the
// end of input beats any token, and equal positions join their expectations. For failures the kind
// is compared first, and positions matter only between two backtracks. The random tests fold the
// same errors in different groupings, since the outcome must not depend on how the merges are
// nested. The last test covers errors made from a stream's current position.
const Token kA = Token::with_text(TokenKind::SimpleIdentifier, "a");

// The found token is the same for every such error, so merges differ only by start offset and
// expectations.
VerboseError at_token(std::uint32_t start, std::vector<Expectation> exp) {
  return VerboseError{kA, Span{"t.sv", start, start + 1}, std::move(exp)};
}
// A missing found token is what marks the end of input; the span is empty because there is nothing
// to cover.
VerboseError at_eoi(std::vector<Expectation> exp) {
  return VerboseError{std::nullopt, Span{"t.sv", 9, 9}, std::move(exp)};
}
// Tests name labels by short tags; each tag stands for a distinct label of the table.
error::Label tag(std::string_view s) {
  // The map is static, so a tag keeps its label across all tests in the process. The transparent
  // comparator allows lookup by string_view without building a string.
  static std::map<std::string, std::uint16_t, std::less<>> ids;
  auto it = ids.find(s);
  // A new tag gets the number of tags seen before it: the first is 0, the next 1.
  if (it == ids.end()) it = ids.emplace(std::string(s), static_cast<std::uint16_t>(ids.size())).first;
  // The remainder keeps the value inside the label table. Tags stay distinct only while there are
  // no more of them than labels.
  return static_cast<error::Label>(it->second % error::kLabelCount);
}
Expectation L(std::string_view s) { return Expectation::of_label(tag(s)); }

TEST(VerboseErrorMerge, Rules) {
  struct Case {
    const char* what;
    VerboseError a, b;
    bool want_found;
    std::uint32_t want_start;
    std::vector<Expectation> want;
  } cases[] = {
      {"later wins", at_token(2, {L("x")}), at_token(5, {L("y")}), true, 5, {L("y")}},
      {"earlier loses", at_token(5, {L("x")}), at_token(2, {L("y")}), true, 5, {L("x")}},
      {"same position joins, first's items first, duplicates kept",
       at_token(3, {L("x"), L("y")}), at_token(3, {L("y")}), true, 3, {L("x"), L("y"), L("y")}},
      {"end of input beats a later token", at_eoi({L("e")}), at_token(8, {L("y")}), false, 9, {L("e")}},
      {"end of input beats an earlier token", at_token(1, {L("x")}), at_eoi({L("e")}), false, 9, {L("e")}},
      {"two ends of input join", at_eoi({L("e")}), at_eoi({L("f")}), false, 9, {L("e"), L("f")}},
  };
  for (Case& c : cases) {
    VerboseError m = VerboseError::or_(c.a, c.b);
    EXPECT_EQ(m.found.has_value(), c.want_found) << c.what;
    EXPECT_EQ(m.span.start, c.want_start) << c.what;
    EXPECT_EQ(m.expected, c.want) << c.what;
    // The in-place form must give the same list as or_, so each case is run through both.
    VerboseError in_place = c.a;
    in_place.or_in_place(VerboseError(c.b));
    EXPECT_EQ(in_place.expected, c.want) << c.what;
  }
}

TEST(VerboseErrorMerge, SamePositionKeepsTheFirstFoundAndSpan) {
  // The two errors share start 4 but end at 5 and 9. Only the start decides whether they are at
  // the same position, and the first operand then supplies the token and the whole span.
  VerboseError a{Token::with_text(TokenKind::SimpleIdentifier, "p"), Span{"t.sv", 4, 5}, {L("x")}};
  VerboseError b{Token::with_text(TokenKind::SimpleIdentifier, "q"), Span{"t.sv", 4, 9}, {L("y")}};
  VerboseError m = VerboseError::or_(a, b);
  EXPECT_EQ(m.found->text(), "p");
  EXPECT_EQ(m.span.end, 5u);
}

TEST(VerboseErrorMerge, IsAssociativeSoNotesReplayAsOne) {
  // The fixed seed makes a failing round repeatable.
  std::mt19937 rng(11);
  auto random_error = [&](int tag) {
    if (rng() % 6 == 0) return at_eoi({L(tag % 2 ? "e" : "f")});
    // Only three start offsets are possible, so equal positions are frequent, and the shared z
    // makes joins produce duplicates that must survive in the same order.
    return at_token(rng() % 3, {L(tag % 2 ? "x" : "y"), L("z")});
  };
  for (int round = 0; round < 400; ++round) {
    std::vector<VerboseError> errs;
    for (int i = 0; i < 5; ++i) errs.push_back(random_error(i));
    VerboseError left = errs[0];
    for (int i = 1; i < 5; ++i) left.or_in_place(VerboseError(errs[i]));
    // The split lies between 1 and 4, so neither the head nor the tail of the five errors is ever
    // empty.
    const int split = 1 + rng() % 4;
    VerboseError head = errs[0];
    for (int i = 1; i < split; ++i) head.or_in_place(VerboseError(errs[i]));
    VerboseError tail = errs[split];
    for (int i = split + 1; i < 5; ++i) tail.or_in_place(VerboseError(errs[i]));
    head.or_in_place(std::move(tail));
    ASSERT_EQ(head.found.has_value(), left.found.has_value());
    ASSERT_EQ(head.span.start, left.span.start);
    ASSERT_EQ(head.expected, left.expected);
  }
}

// Past the size bound a join adds only expectations not yet listed: every
// distinct one stays, in order of first appearance, and grouping does not matter.
TEST(VerboseErrorMerge, LongListsKeepEveryDistinctExpectation) {
  constexpr std::size_t kMax = VerboseError::kMaxExpected;
  static const std::string_view names[] = {"p", "q", "r", "s", "t", "u", "v", "w"};
  std::mt19937 rng(5);
  auto random_list = [&](std::size_t n, std::size_t alphabet) {
    std::vector<Expectation> v;
    for (std::size_t i = 0; i < n; ++i) v.push_back(L(names[rng() % alphabet]));
    return v;
  };
  // Exact up to the bound, then only new values.
  VerboseError a = at_token(0, random_list(kMax - 1, 2));
  std::vector<Expectation> tail = {L("p"), L("q"), L("p"), L("v"), L("q"), L("v"), L("w")};
  a.or_in_place(at_token(0, tail));
  ASSERT_EQ(a.expected.size(), kMax + 2);
  // The list starts one short of the bound, so the first p is still appended although it is a
  // duplicate. After that the repeats of p, q and v are dropped and only the first v and w are
  // added, which gives kMax + 2 entries.
  EXPECT_EQ(a.expected[kMax - 1], L("p"));
  EXPECT_EQ(a.expected[kMax], L("v"));
  EXPECT_EQ(a.expected[kMax + 1], L("w"));
  for (int round = 0; round < 40; ++round) {
    std::vector<VerboseError> errs;
    // Lengths run to just under one and a half times the bound, so one list can exceed it before
    // any merge. The alphabet grows from 3 to 6 names, so later lists can bring in values the
    // earlier ones cannot contain.
    for (int i = 0; i < 4; ++i) errs.push_back(at_token(0, random_list(rng() % (kMax / 2 * 3), 3 + i)));
    VerboseError left = errs[0];
    for (int i = 1; i < 4; ++i) left.or_in_place(VerboseError(errs[i]));
    const int split = 1 + rng() % 3;
    VerboseError head = errs[0];
    for (int i = 1; i < split; ++i) head.or_in_place(VerboseError(errs[i]));
    VerboseError tail_err = errs[split];
    for (int i = split + 1; i < 4; ++i) tail_err.or_in_place(VerboseError(errs[i]));
    head.or_in_place(std::move(tail_err));
    ASSERT_EQ(head.expected, left.expected);
    // Equal results alone would not reveal a value lost in both groupings, so every input
    // expectation is looked up in the merged list.
    for (const auto& e : errs)
      for (const auto& x : e.expected)
        ASSERT_NE(std::find(left.expected.begin(), left.expected.end(), x), left.expected.end());
  }
}

TEST(ParseFailureMerge, CutWinsAndBacktracksMerge) {
  auto bt = [](std::uint32_t at) { return ParseFailure::backtrack(at_token(at, {L("b")})); };
  // Cuts sit at offset 0 and the backtracks below at 3. By position the backtrack would win, so
  // these cases show that the kind is compared first.
  auto cut = [](std::string_view tag) { return ParseFailure::cut(at_token(0, {L(tag)})); };
  ParseFailure m = ParseFailure::or_(bt(3), cut("c"));
  EXPECT_TRUE(m.is_cut());
  EXPECT_EQ(m.error().expected, std::vector<Expectation>{L("c")});
  m = ParseFailure::or_(cut("c"), bt(3));
  EXPECT_TRUE(m.is_cut());
  EXPECT_EQ(m.error().expected, std::vector<Expectation>{L("c")});
  // Two cuts are not joined even at the same position: the first is kept whole.
  m = ParseFailure::or_(cut("first"), cut("second"));
  EXPECT_EQ(m.error().expected, std::vector<Expectation>{L("first")});
  m = ParseFailure::or_(bt(3), bt(3));
  EXPECT_TRUE(m.is_backtrack());
  // Both carry the same expectation, and the join keeps the duplicate.
  EXPECT_EQ(m.error().expected.size(), 2u);
  // Incomplete outranks even a cut. A bare failure has no error detail, so only the kind can be
  // checked.
  EXPECT_EQ(ParseFailure::or_(cut("c"), ParseFailure::bare(ParseFailure::Kind::Incomplete)).kind,
            ParseFailure::Kind::Incomplete);
}

TEST(ParseFailureMerge, ContextAppendsOnlyWithDetail) {
  ParseFailure f = ParseFailure::cut(at_token(1, {L("body")}));
  // Context may be a token or a label. Each call appends after what is already listed and leaves
  // the kind unchanged.
  f = std::move(f).add_context(Token::of(TokenKind::Comma));
  f = std::move(f).add_context(tag("a label"));
  EXPECT_TRUE(f.is_cut());
  EXPECT_EQ(f.error().expected,
            (std::vector<Expectation>{L("body"), Expectation::of_token(Token::of(TokenKind::Comma)),
                                      L("a label")}));
  // A bare failure has no list to append to, and adding context must not create one.
  ParseFailure fast = ParseFailure::bare(ParseFailure::Kind::Backtrack);
  fast = std::move(fast).add_context(tag("ignored"));
  EXPECT_FALSE(fast.detailed());
}

TEST(FromInput, AtTokenAtEndAndOnEmptyInput) {
  std::vector<SpannedToken> none;
  TokenStream empty(none, {});
  VerboseError e = from_input(empty);
  EXPECT_FALSE(e.found);
  EXPECT_TRUE(e.span.file.empty());
  EXPECT_EQ(e.span.end, 0u);

  auto toks = lex("a  bb ");
  TokenStream s(toks, {});
  e = from_input(s);
  EXPECT_EQ(e.found->text(), "a");
  EXPECT_EQ(e.span.start, 0u);
  // Position 2 is past both tokens. The error sits at byte 5, where bb ends, and not at byte 6,
  // where the text ends after its trailing blank.
  s.set_position(2);
  e = from_input(s);
  EXPECT_FALSE(e.found);
  EXPECT_EQ(e.span.file, "t.sv");
  EXPECT_EQ(e.span.start, 5u);
  EXPECT_EQ(e.span.end, 5u);

  // The last token came from an included file: the error sits at the end of
  // the outermost `include span, in the main file, without links.
  const Span outer{"main.sv", 10, 30};
  // The spans link from leaf.sv through mid.sv to main.sv by pointer, so inner and outer must
  // outlive the use of the token that refers to them.
  const Span inner{"mid.sv", 4, 20, nullptr, &outer};
  toks.back().span = Span{"leaf.sv", 0, 2, nullptr, &inner};
  TokenStream t(toks, {});
  t.set_position(2);
  e = from_input(t);
  EXPECT_EQ(e.span.file, "main.sv");
  EXPECT_EQ(e.span.start, 30u);
  EXPECT_EQ(e.span.end, 30u);
  EXPECT_EQ(e.span.included_from, nullptr);
}

}  // namespace
