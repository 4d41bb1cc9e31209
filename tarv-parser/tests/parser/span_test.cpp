// Span order across include and expansion chains, and span merging.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tarv_parser/parser/token_list.hpp"
#include "tarv_syntax/metadata/metadata.hpp"
#include "tarv_syntax/metadata/span.hpp"

namespace {

using tarv_syntax::metadata::merge_span;
using tarv_syntax::metadata::PackedSpan;
using tarv_syntax::metadata::Span;
using tarv_syntax::metadata::SpanOrder;
using tarv_syntax::metadata::SpanSource;
using tarv_parser::SpannedToken;
using tarv_parser::Token;
using tarv_parser::parser::TokenList;

// An `end` of 0 stands for a span one character long, so `at("f", 6)` is 6..7. The links are kept
// as pointers, so the spans they point to must outlive the result.
Span at(std::string_view file, std::uint32_t start, std::uint32_t end = 0,
        const Span* exp = nullptr, const Span* inc = nullptr) {
  return Span{file, start, end ? end : start + 1, exp, inc};
}

// A span is ordered by lists of start offsets, one list per expansion level, each running from the
// outermost include site to the span's own start. The included token gives {20, 3}, which falls
// after {10} and before {40}. The two expansion tokens tie on 50 and are settled by their body
// offsets, 6 against 9.
TEST(SpanCompare, FollowsIncludeAndExpansionChains) {
  // main.sv: `include "inc.sv" at 20..36; a macro use at 50..55 whose body sits in main.sv 5..15.
  const Span include_site = at("main.sv", 20, 36);
  const Span body_a = at("main.sv", 6), body_b = at("main.sv", 9);
  const Span before = at("main.sv", 10), after = at("main.sv", 40);
  const Span in_inc = at("inc.sv", 3, 0, nullptr, &include_site);
  const Span exp_a = Span{"main.sv", 50, 55, &body_a, nullptr};
  const Span exp_b = Span{"main.sv", 50, 55, &body_b, nullptr};
  const Span past_use = at("main.sv", 56);
  struct Case {
    const char* what;
    // Some rows bind these references to temporaries; the braced initialisation of the array keeps
    // those alive as long as `cases` itself.
    const Span& a;
    const Span& b;
    SpanOrder want;
  } cases[] = {
      {"same file, by start", before, after, SpanOrder::Earlier},
      {"same file, reversed", after, before, SpanOrder::Later},
      {"same start, other end", at("main.sv", 10, 99), before, SpanOrder::Same},
      {"included token after the text before the include", in_inc, before, SpanOrder::Later},
      {"included token before the text after the include", in_inc, after, SpanOrder::Earlier},
      {"two tokens of one expansion, by body place", exp_a, exp_b, SpanOrder::Earlier},
      {"expansion tokens before what follows the use", exp_b, past_use, SpanOrder::Earlier},
      {"identical chains", exp_a, Span{"x", 50, 51, &body_a, nullptr}, SpanOrder::Same},
  };
  for (const Case& c : cases) EXPECT_EQ(Span::compare(c.a, c.b), c.want) << c.what;
}

TEST(SpanCompare, UnorderablePairsGetTheShorterListFirst) {
  // A token of a macro defined without a file (no link) against a token of a
  // file-defined macro used inside that body (one more level), at one use.
  const Span body = at("m.sv", 4);
  // The lists are {30} then {4} here, and just {30} for the unlinked span. All that both have is
  // equal, so the one with fewer levels comes first.
  const Span linked = Span{"main.sv", 30, 35, &body, nullptr};
  const Span unlinked = at("main.sv", 30, 35);
  EXPECT_EQ(Span::compare(unlinked, linked), SpanOrder::Earlier);
  EXPECT_EQ(Span::compare(linked, unlinked), SpanOrder::Later);
  // One include list a proper prefix of the other, at the same level.
  const Span site = at("main.sv", 30);
  // Here the tie is inside one level: {30} against {30, 0}. The include site sorts before the text
  // it brings in, even at offset 0.
  const Span inner = at("inc.sv", 0, 0, nullptr, &site);
  EXPECT_EQ(Span::compare(site, inner), SpanOrder::Earlier);
  EXPECT_EQ(Span::compare(inner, site), SpanOrder::Later);
}

TEST(SpanCompare, IsATotalPreorderOverRandomChains) {
  // Random chains over few offsets, so that ties and prefixes are common.
  std::mt19937 rng(7);
  // Owning each span through its own pointer keeps the addresses stable while the vector grows,
  // since other spans link to them.
  std::vector<std::unique_ptr<Span>> pool;
  // A lambda cannot name itself, so it is passed in as `self`. Depth drops by one at each link,
  // which ends the recursion after at most three links in a row.
  auto make = [&](auto&& self, int depth) -> const Span* {
    auto s = std::make_unique<Span>(at("f", rng() % 3));
    if (depth > 0 && rng() % 2) s->included_from = self(self, depth - 1);
    if (depth > 0 && rng() % 3 == 0) s->expanded_from = self(self, depth - 1);
    pool.push_back(std::move(s));
    return pool.back().get();
  };
  std::vector<const Span*> spans;
  for (int i = 0; i < 60; ++i) spans.push_back(make(make, 3));
  // Mapped to -1, 0 and 1 so that swapping the operands must flip the sign.
  auto rank = [](SpanOrder o) { return o == SpanOrder::Earlier ? -1 : o == SpanOrder::Later ? 1 : 0; };
  for (const Span* a : spans)
    for (const Span* b : spans) {
      const int ab = rank(Span::compare(*a, *b));
      // With `a` and `b` the same span this also forces the result to be 0.
      ASSERT_EQ(ab, -rank(Span::compare(*b, *a)));
      // Two spans tie exactly when their index lists are equal; file names and ends play no part.
      ASSERT_EQ(ab == 0, a->indeces_to_compare() == b->indeces_to_compare());
      for (const Span* c : spans) {
        const int bc = rank(Span::compare(*b, *c));
        // Transitivity, ties included: if `a` is not after `b` and `b` is not after `c`, then `a`
        // may not be after `c`.
        if (ab <= 0 && bc <= 0) {
          ASSERT_LE(rank(Span::compare(*a, *c)), 0);
        }
      }
    }
}

TEST(SpanCompare, IndexLists) {
  const Span outer = at("main.sv", 20), mid = at("a.sv", 7, 0, nullptr, &outer);
  const Span body = at("m.sv", 3, 0, nullptr, &outer);
  // The include chain is read outermost first: 20 in main.sv, 7 in a.sv, then 2 for the token. The
  // body has an include chain of its own, so the second level is {20, 3} and not just {3}.
  const Span s = Span{"b.sv", 2, 3, &body, &mid};
  EXPECT_EQ(s.include_indeces(), (std::vector<std::uint32_t>{20, 7, 2}));
  EXPECT_EQ(s.indeces_to_compare(),
            (std::vector<std::vector<std::uint32_t>>{{20, 7, 2}, {20, 3}}));
}

TEST(SpanMerge, Rules) {
  const Span link = at("z.sv", 1);
  const Span a1 = Span{"a.sv", 10, 12, &link, nullptr};
  struct Case {
    const char* what;
    std::vector<Span> pieces;
    Span want;
  } cases[] = {
      {"widens in one file, first links kept",
       {a1, Span{"a.sv", 13, 20, nullptr, &link}, at("a.sv", 21, 22)},
       Span{"a.sv", 10, 22, &link, nullptr}},
      {"missing piece replaced by the next", {Span{}, Span{"a.sv", 5, 9, &link, nullptr}},
       Span{"a.sv", 5, 9, &link, nullptr}},
      {"other file ignored", {at("a.sv", 10, 12), at("b.sv", 0, 4)}, at("a.sv", 10, 12)},
      {"empty file name after a file ignored", {at("a.sv", 10, 12), Span{"", 0, 40}},
       at("a.sv", 10, 12)},
      {"empty file name with a range replaced whole", {Span{"", 3, 4, &link}, at("a.sv", 30, 31)},
       at("a.sv", 30, 31)},
      {"smaller start later", {at("a.sv", 10, 12), at("a.sv", 2, 3)}, at("a.sv", 2, 12)},
  };
  for (const Case& c : cases) {
    // Starts as a missing span, so the first piece with a file replaces it whole, links included.
    // Later pieces of the same file only move the bounds: 10..12 merged with 2..3 gives 2..12.
    Span acc{};
    for (const Span& p : c.pieces) merge_span(acc, p);
    EXPECT_EQ(acc.file, c.want.file) << c.what;
    EXPECT_EQ(acc.start, c.want.start) << c.what;
    EXPECT_EQ(acc.end, c.want.end) << c.what;
    // Links are compared by address, so the merged span must point to the very same link and not
    // to an equal one.
    EXPECT_EQ(acc.expanded_from, c.want.expanded_from) << c.what;
    EXPECT_EQ(acc.included_from, c.want.included_from) << c.what;
  }
}

TEST(SpanMerge, PackedFormAgreesWithFullSpans) {
  const Span link = at("z.sv", 1);
  const Token id = Token::with_text(tarv_parser::TokenKind::SimpleIdentifier, "x");
  // The mix covers the merge rules: a.sv tokens with and without an expansion link, one with an
  // empty file name, and one from another file.
  std::vector<SpannedToken> toks = {{id, at("a.sv", 0, 2)},  {id, Span{"", 3, 5}}, {id, at("b.sv", 1, 4)},
                                    {id, Span{"a.sv", 7, 9, &link}}, {id, at("a.sv", 11, 12)}};
  const TokenList list(toks);
  const SpanSource src = list.spans();
  std::mt19937 rng(3);
  for (int round = 0; round < 500; ++round) {
    Span full{};
    PackedSpan packed{};
    // Up to four pieces, in random order; with none, the untouched packed span must unpack to an
    // empty one.
    const int n = rng() % 5;
    for (int i = 0; i < n; ++i) {
      const bool empty_piece = rng() % 5 == 0;
      const std::uint32_t k = rng() % toks.size();
      const Span piece = empty_piece ? Span{} : toks[k].span;
      // The packed form holds only the bounds and a token index. The file and the links are looked
      // up through that index, so `k` must be the token's place in the list behind `src`.
      const PackedSpan ppiece = empty_piece ? PackedSpan{} : PackedSpan{piece.start, piece.end, k};
      merge_span(full, piece);
      src.merge(packed, ppiece);
    }
    // Both sides took the same pieces in the same order, so the unpacked span has to match the
    // full one in file, bounds and expansion link.
    const Span un = src.unpack(packed);
    ASSERT_EQ(un.file, full.file);
    ASSERT_EQ(un.start, full.start);
    ASSERT_EQ(un.end, full.end);
    ASSERT_EQ(un.expanded_from, full.expanded_from);
  }
}

}  // namespace
