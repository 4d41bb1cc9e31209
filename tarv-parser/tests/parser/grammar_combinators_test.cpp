// The grammar combinators on small made-up rules: what a node holds, how the
// grouping parts merge, the context flags and the memo key, the node's stack guard.
#include <gtest/gtest.h>
#include <pthread.h>

#include "toy_grammar.hpp"

namespace {

using namespace toy;
using namespace tarv_parser::parser::grammar;
using tarv_syntax::iter::render_tree;

std::string tree_of(TokenStream& s) {
  std::string out;
  for (NodeId id : s.pending()) out += render_tree(s.tree().node(id), {"t.sv"});
  return out;
}

struct Fixture {
  std::vector<SpannedToken> toks;
  TokenStream s;
  explicit Fixture(std::string_view src, std::string_view file = "t.sv") : toks(lex(src, file)), s(toks, {}) {}
};

TEST(Node, VariantKindSpanAndChildrenInOrder) {
  Fixture f("( a , b )");
  const auto p = node(PrimaryVariant::MintypmaxExpression, parenthesised(sep_list(identifier, K::Comma)));
  auto r = p(f.s);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(tree_of(f.s),
            "Primary.MintypmaxExpression 0..9\n  Identifier.SimpleIdentifier 2..3\n  Identifier.SimpleIdentifier 6..7\n");
  EXPECT_EQ(r.value().nodes, 1u);
}

// A failing node leaves the rewinding to the combinator that catches it.
TEST(Node, AFailingNodeLeavesTheRewindToItsCaller) {
  Fixture f("( a ;");
  ASSERT_FALSE(node(NodeKind::Primary, K::Paren, identifier, K::EParen)(f.s).ok());
  EXPECT_EQ(f.s.position(), 2u);
  EXPECT_EQ(f.s.pending_size(), 1u);  // the identifier
  ASSERT_TRUE(opt(node(NodeKind::Primary, K::Paren, identifier, K::EParen))(f.s).ok());
}

TEST(Keywords, VariantIsTheIndexAndAllAreExpected) {
  Fixture f("<< +");
  const auto ops = keywords(StreamOperatorVariant{}, K::GtGt, K::LtLt);
  ASSERT_TRUE(ops(f.s).ok());
  EXPECT_EQ(tree_of(f.s), "StreamOperator.LtLt 0..2\n");
  auto miss = ops(f.s);
  ASSERT_FALSE(miss.ok());
  EXPECT_EQ(miss.failure().error().expected,
            (std::vector<Expectation>{Expectation::of_token(K::GtGt), Expectation::of_token(K::LtLt)}));
}

TEST(Leaves, KindAndLabel) {
  Fixture f("\\x a 1");
  const auto id = labelled(Label::Identifier, kind_leaf(IdentifierVariant{}, K::SimpleIdentifier, K::EscapedIdentifier));
  ASSERT_TRUE(id(f.s).ok());
  ASSERT_TRUE(id(f.s).ok());
  EXPECT_EQ(tree_of(f.s), "Identifier.EscapedIdentifier 0..3\nIdentifier.SimpleIdentifier 3..4\n");
  auto miss = id(f.s);
  ASSERT_FALSE(miss.ok());
  EXPECT_EQ(miss.failure().error().expected, std::vector<Expectation>{Expectation::of_label(Label::Identifier)});
  EXPECT_EQ(miss.failure().error().expected.front().label(), "an identifier");
}

// A tuple merges as one group, a flat run part by part: with the middle token
// in another file the grouping decides the span.
TEST(Groups, SeqMergesAsOneGroupFlatPartByPart) {
  std::vector<SpannedToken> toks = lex("x y z", "a.sv");
  toks[1].span.file = "b.sv";
  TokenStream s(toks, {});
  auto g = node(NodeKind::Expression, identifier, seq(identifier, identifier))(s);
  ASSERT_TRUE(g.ok());
  EXPECT_EQ(g.value().span.end, 1u);  // the tuple lies in b.sv: z does not widen
  s.set_position(0);
  auto fl = node(NodeKind::Expression, identifier, flat(identifier, identifier))(s);
  ASSERT_TRUE(fl.ok());
  EXPECT_EQ(fl.value().span.end, 5u);
}

TEST(Optional, AbsentIsNotedAndAddsNothing) {
  Fixture f("a ;");
  auto r = node(NodeKind::Expression, identifier, opt(K::Comma, identifier), K::SColon)(f.s);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().span.end, 3u);
  ASSERT_TRUE(f.s.slot());
  EXPECT_EQ(f.s.slot()->expected, std::vector<Expectation>{Expectation::of_token(K::Comma)});
}

TEST(SepList, AFinalSeparatorWithoutElementIsLeft) {
  Fixture f("a , b ,");
  auto r = node(NodeKind::IdentifierList, sep_list(identifier, K::Comma))(f.s);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(f.s.position(), 3u);
  EXPECT_EQ(tree_of(f.s),
            "IdentifierList 0..5\n  Identifier.SimpleIdentifier 0..1\n  Identifier.SimpleIdentifier 4..5\n");
}

// Whether fast_needs_ahead(K::Apost) lets the parts after it run at the
// first token of `src`, in the fast pass and with error detail.
bool apost_ahead(std::string_view src, bool exact) {
  const auto toks = lex(src);
  TokenStream s(toks, {exact, true});
  const bool ok = fast_needs_ahead(K::Apost)(s).ok();
  EXPECT_EQ(s.position(), 0u) << "it consumes nothing";
  return ok;
}

TEST(FastNeedsAhead, RefusesInTheFastPassOnlyWhereNoTokenCanFollow) {
  // The token outside brackets, before anything that ends the run.
  EXPECT_TRUE(apost_ahead("T'(x)", false));
  EXPECT_TRUE(apost_ahead("p::T#(1, 2).x[a+1:0] ' (x)", false));
  EXPECT_TRUE(apost_ahead("(a, b)'(x)", false));
  // Only within brackets, after an operator, a separator or a closing
  // bracket, or nowhere: refused, and only without error detail.
  for (std::string_view src : {"(a'b) + c", "{a, b}", "a + T'(x)", "a, T'(x)", "a) T'(x)", "a", "(a]) + b"}) {
    EXPECT_FALSE(apost_ahead(src, false)) << src;
    EXPECT_TRUE(apost_ahead(src, true)) << src;
  }
  // A bracket that nothing closes, or a long run: the parts decide.
  EXPECT_TRUE(apost_ahead("(a", false));
  EXPECT_TRUE(apost_ahead("{a, (b}", false));
  std::string long_run = "a";
  for (int i = 0; i < 100; ++i) long_run += ".a";
  EXPECT_TRUE(apost_ahead(long_run + " + b", false));
  // Brackets are skipped whole however long.
  std::string long_group = "(";
  for (int i = 0; i < 300; ++i) long_group += "a ";
  EXPECT_FALSE(apost_ahead(long_group + ") + b", false));
  EXPECT_TRUE(apost_ahead(long_group + ") ' (b)", false));
}

// A rule whose outcome depends on a context flag: `a` is taken only outside
// the attribute-value context.
inline constexpr MemoRule kFlagged{"flagged"};
Result<Piece> flagged(TokenStream& s) {
  return memo(kFlagged, [](TokenStream& s) -> Result<Piece> {
    if (s.in(Context::AttributeValue)) return backtrack_here(s);
    return identifier(s);
  })(s);
}

TEST(Context, SetForThePartAndPartOfTheMemoKey) {
  Fixture f("a");
  const auto inside = in_context(Context::AttributeValue, flagged);
  for (bool memo_on : {true, false}) {
    TokenStream s(f.toks, {true, memo_on});
    EXPECT_TRUE(flagged(s).ok());
    s.set_position(0);
    EXPECT_FALSE(inside(s).ok()) << "the remembered outcome outside must not answer inside";
    EXPECT_EQ(s.context(), Context::None);  // restored
    s.set_position(0);
    EXPECT_TRUE(flagged(s).ok());
  }
}

// Nodes guard the stack themselves: a recursion through nodes alone, with no
// memoised rule on the way, ends cleanly and names the kind in words.
Result<Piece> nest(TokenStream& s) {
  return node(NodeKind::ConstantPrimary, K::Paren, opt(nest), K::EParen)(s);
}

struct NestJob {
  std::string src;
  ParseOutcome out;
};

void* run_nest(void* p) {
  auto* job = static_cast<NestJob*>(p);
  auto toks = lex(job->src);
  job->out = parse_rule(toks, nest, {false, false});
  job->out.tree = Tree();  // it borrows the tokens
  return nullptr;
}

TEST(NodeGuard, DeepNestingEndsCleanly) {
  NestJob job{std::string(200'000, '(') + std::string(200'000, ')'), {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t t;
  ASSERT_EQ(pthread_create(&t, &attr, run_nest, &job), 0);
  pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(job.out.status, ParseOutcome::Status::StackExhausted);
  EXPECT_EQ(job.out.message.rfind("maximum recursion depth exceeded while parsing constant primary at t.sv", 0), 0u)
      << job.out.message;
}

}  // namespace
