// What a grammar rule file includes: the combinators rules are written with.
//
// A rule is one expression that reads like its production, given to TARV_RULE in
// the rule file's section namespace (every rule and every combinator is visible
// there unqualified):
//
//   using V = ModulePathPrimaryVariant;
//   TARV_RULE(module_path_primary,
//             memo(kModulePathPrimary,
//                  alt(node(V::Number, number_parser), node(V::Identifier, identifier_parser),
//                      node(V::ModulePathMintypmaxExpression, parenthesised(module_path_mintypmax_expression_parser)))))
//
// The declaration of every rule is generated from tables/grammar.tsv; see
// tarv-parser/src/parser/README.md for adding a rule, the tables and the case files.
//
// Parts (each parses and contributes a Piece: a span and the nodes it built):
//   K::Comma              one token of that kind (expected by kind on failure)
//   tok(Token)            one token with its text
//   some_rule_parser      a rule; arg(expression_bp_parser, 9) one with an argument
//   [](TokenStream& s) -> Result<Piece> {...}   a hand-written step (also Result<Metadata>,
//                         or Result<Unit> for a step that only checks)
//   seq(a, b, ...)        a tuple: its parts merged as one group
//   flat(a, b, ...)       several parts added one by one to the enclosing node or group
//   opt(a, ...)           an optional part (a tuple of several); a Backtrack rewinds, is
//                         noted and leaves it absent; a Cut passes
//   many(a, ...)          zero or more (each a tuple of several), ending at the first
//                         Backtrack (noted); an element that consumes nothing is a Cut
//   sep_list(a, K::Comma) a {, a}: two parts, the first element and the list of pairs
//   alt(a, b, ...)        ordered choice from one checkpoint; Backtracks merge in order
//   node(V::X, parts...)  the node of variant X over its parts (node(NodeKind::K, ...)
//                         for a kind without variants); it guards the stack
//   keywords(V{}, K::A, K::B, ...)  a node whose variant is the index of the token matched
//   kind_leaf(V{}, K::A, ...)       a leaf node of the next token if its kind is listed
//   token_leaf(NodeKind, pick)      a leaf node of the next token, variant pick(token) (-1: refused)
//   memo(kRule, p)        p's outcome remembered by position and grammar context
//   look(p) / not_followed_by(p)   look-aheads that leave the position
//   fast_needs_ahead(K::X) the fast pass's refusal where no X follows a primary-like run
//   fast_needs_ahead_then(K::X, K::Y...)  the same where no X then one of Y follows it
//   fast_needs_ahead_then_scope(K::X, K::Y...)  the same, a name of Y only with `::` or `#` after it
//   fast_needs_assignment()  the same where no assignment operator follows it
//   fast_peek(n, K::X)    the fast pass's refusal where the token n ahead is no X
//   fast_after_identifier(K::X, K::Y)  the same where an identifier is next and no X or Y follows it
//   fast_not_range()      the fast pass's refusal where the next `[` holds a range, not one expression
//   labelled(Label::X, p) the label appended to p's failure
//   in_context(Context::X, p)      p with a grammar-context flag set
//   one_of(K::A, ...)     the first of the tokens that matches (no node)
//   parenthesised(...), bracketed(...), braced(...), braced_list(e), opt_bracketed(p)
//   starts_like(f, step)  a hand-written step whose first tokens are those of parts f
//   fast_empty_unless(K::A, K::B, build, p)  p, or in the fast pass build's empty nodes where no A or B is next
//   fast_shortcut(f, p)   p, or in the fast pass what f builds where it builds anything
//
// Each rule's first set (the tokens it can start with) is worked out from its
// body once per process (first_sets.hpp); the fast pass refuses a rule at once
// at any other token. Hand-written rule functions declare theirs with
// TARV_FIRST(function, parts); undeclared ones may start with anything.
//
// Hand-written steps build nodes with extend(s, V::X, left, parts...), wrap(s,
// piece, V::X) and build(s, V::X, pieces...); no rule holds a node builder, so
// no parsed node can be left out of its parent.
//
// Groups matter: a node's span keeps to the file of its first part, and each
// tuple, list or optional part is merged as its own group first, as the node
// types store them.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "tarv_parser/parser/combinators.hpp"
#include "tarv_parser/parser/first_sets.hpp"
#include "tarv_parser/parser/memo.hpp"
#include "tarv_parser/parser/rules.hpp"
#include "tarv_parser/parser/stack_guard.hpp"
#include "tarv_parser/parser/token_stream.hpp"
#include "tarv_parser/parser/utils.hpp"

namespace tarv_parser::parser {

[[noreturn]] void throw_stack_exhausted(const TokenStream& s, NodeKind kind);

}  // namespace tarv_parser::parser

namespace tarv_parser::parser::grammar {

using K = TokenKind;
using error::Label;
using lexer::tokens::Token;
using tarv_syntax::NodeKind;
using namespace ::tarv_syntax::variants;

// Every combinator object derives from Part, which tells them from hand-written steps.
struct Part {};

template <class T>
inline constexpr bool is_part_v = std::is_base_of_v<Part, std::remove_cvref_t<T>>;

#define TARV_GRAMMAR_INLINE [[gnu::always_inline]] inline

namespace detail {

// A part that adds what it parsed to a group itself: `bool into(s, acc, fail)`,
// false with the failure in `fail`.
template <class P>
concept AddsItself = requires(const P& p, TokenStream& s, SpanAcc& acc, ParseFailure& fail) {
  { p.into(s, acc, fail) } -> std::same_as<bool>;
};

// Runs part `p` and adds what it parsed to `acc`; on failure leaves it in `fail`.
template <class P>
TARV_GRAMMAR_INLINE bool add_to(const P& p, TokenStream& s, SpanAcc& acc, ParseFailure& fail) {
  if constexpr (AddsItself<P>) {
    return p.into(s, acc, fail);
  } else {
    auto r = p(s);
    if (!r.ok()) [[unlikely]] {
      fail = std::move(r).take_failure();
      return false;
    }
    acc.add(r.value());
    return true;
  }
}

// Runs the parts in order into `acc`; the first failure stops them.
template <std::size_t I = 0, class Tuple>
TARV_GRAMMAR_INLINE bool add_all(const Tuple& parts, TokenStream& s, SpanAcc& acc, ParseFailure& fail) {
  if constexpr (I == std::tuple_size_v<Tuple>) {
    return true;
  } else {
    if (!add_to(std::get<I>(parts), s, acc, fail)) return false;
    return add_all<I + 1>(parts, s, acc, fail);
  }
}

// A part run on its own: its parts merged as one group.
template <class P>
TARV_GRAMMAR_INLINE Result<Piece> as_group(const P& p, TokenStream& s) {
  SpanAcc g(s);
  ParseFailure fail;
  if (!p.into(s, g, fail)) return fail;
  return g.piece();
}

// The first set of a part: its own when it says, anything when it cannot.
// Not inlined: one function per part type, shared by every rule that uses the part.
template <class P>
[[gnu::noinline]] first::FirstSet first_of(const P& p, const first::FirstCx& cx) {
  if constexpr (requires { p.first(cx); }) return p.first(cx);
  else return first::FirstSet::unknown();
}
// A refusal of the fast pass: it skips what follows it in its sequence.
template <class P>
constexpr bool is_pruning_site() {
  if constexpr (requires { P::kPruningSite; }) return P::kPruningSite;
  else return false;
}

// The first set of parts run in order: each part's set, then one out-of-line fold (the
// analysis runs once, so its code is kept small rather than fast).
template <class Tuple>
first::FirstSet first_of_seq(const Tuple& parts, const first::FirstCx& cx) {
  if constexpr (std::tuple_size_v<Tuple> == 0) return first::FirstSet::empty();
  else return [&]<std::size_t... I>(std::index_sequence<I...>) {
    std::array<first::FirstSet, sizeof...(I)> sets{first_of(std::get<I>(parts), cx)...};
    static constexpr bool pruning[] = {is_pruning_site<std::tuple_element_t<I, Tuple>>()...};
    return first::sequence(sets, pruning);
  }(std::make_index_sequence<std::tuple_size_v<Tuple>>{});
}
template <class Tuple>
first::FirstSet first_of_alt(const Tuple& parts, const first::FirstCx& cx) {
  first::FirstSet r;
  std::apply([&](const auto&... p) { (r.unite(first_of(p, cx)), ...); }, parts);
  return r;
}
template <std::size_t N>
first::FirstSet first_of_kinds(const TokenKind (&kinds)[N]) {
  first::FirstSet r;
  for (const TokenKind k : kinds) r.tokens.set(static_cast<std::size_t>(k));
  r.moves = r.tokens;
  return r;
}

}  // namespace detail

// --- single tokens and steps

struct TokenPart : Part {
  TokenKind kind;
  TARV_GRAMMAR_INLINE bool into(TokenStream& s, SpanAcc& acc, ParseFailure& fail) const {
    const ParserToken* next = s.peek();
    if (!next || !(s.is_kind(s.position(), kind))) [[unlikely]] {
      fail = backtrack_here(s).add_context(kind);
      return false;
    }
    const std::uint32_t at = s.position();
    s.set_position(at + 1);
    acc.add(Metadata::make(at, next->place));
    return true;
  }
  Result<Piece> operator()(TokenStream& s) const { return detail::as_group(*this, s); }
  first::FirstSet first(const first::FirstCx&) const { return first::FirstSet::token(kind); }
};

struct TokenTextPart : Part {
  Token token;
  first::FirstSet first(const first::FirstCx&) const { return first::FirstSet::token(token.kind); }
  Result<Piece> operator()(TokenStream& s) const {
    auto r = utils::token(s, token);
    if (!r.ok()) return std::move(r).take_failure();
    return Piece(r.value());
  }
};
// One token with its text (`tok(Token::with_text(K::SimpleIdentifier, "x"))`).
constexpr TokenTextPart tok(Token t) { return {{}, t}; }

// A hand-written step or a rule function, as a part.
template <class F>
struct CallPart : Part {
  F fn;
  Result<Piece> operator()(TokenStream& s) const {
    using R = std::remove_cvref_t<std::invoke_result_t<const F&, TokenStream&>>;
    if constexpr (std::is_same_v<R, Result<Piece>>) {
      return fn(s);
    } else {
      auto r = fn(s);
      if (!r.ok()) return std::move(r).take_failure();
      if constexpr (std::is_same_v<R, Result<Metadata>>) return Piece(r.value());
      else return Piece();  // a check: it contributes nothing
    }
  }
  first::FirstSet first(const first::FirstCx& cx) const {
    if constexpr (std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>>) return cx.of(first::key_of(fn));
    else return first::FirstSet::unknown();
  }
};

// Any part-like value as a part object.
template <class T>
constexpr auto lift(T&& x) {
  using D = std::remove_cvref_t<T>;
  if constexpr (is_part_v<D>) return D(std::forward<T>(x));
  else if constexpr (std::is_same_v<D, TokenKind>) return TokenPart{{}, x};
  else if constexpr (std::is_same_v<D, Token>) return TokenTextPart{{}, x};
  else if constexpr (std::is_function_v<std::remove_pointer_t<D>>) return CallPart<std::decay_t<D>>{{}, x};
  else return CallPart<D>{{}, std::forward<T>(x)};
}
template <class T>
using lifted_t = decltype(lift(std::declval<T>()));

// A rule with an argument: arg(expression_bp_parser, 9).
template <class A>
struct ArgPart : Part {
  Result<Piece> (*fn)(TokenStream&, A);
  A value;
  Result<Piece> operator()(TokenStream& s) const { return fn(s, value); }
  first::FirstSet first(const first::FirstCx& cx) const { return cx.of(first::key_of(fn)); }
};
template <class A, class B>
constexpr ArgPart<A> arg(Result<Piece> (*fn)(TokenStream&, A), B value) {
  return {{}, fn, static_cast<A>(value)};
}

// --- groups

template <class... Ps>
struct SeqPart : Part {
  std::tuple<Ps...> parts;
  Result<Piece> operator()(TokenStream& s) const {
    SpanAcc g(s);
    ParseFailure fail;
    if (!detail::add_all(parts, s, g, fail)) return fail;
    return g.piece();
  }
  first::FirstSet first(const first::FirstCx& cx) const { return detail::first_of_seq(parts, cx); }
};
// A tuple: its parts merged as one group.
template <class... Ts>
constexpr auto seq(Ts&&... xs) {
  return SeqPart<lifted_t<Ts>...>{{}, {lift(std::forward<Ts>(xs))...}};
}

template <class... Ps>
struct FlatPart : Part {
  std::tuple<Ps...> parts;
  TARV_GRAMMAR_INLINE bool into(TokenStream& s, SpanAcc& acc, ParseFailure& fail) const {
    return detail::add_all(parts, s, acc, fail);
  }
  Result<Piece> operator()(TokenStream& s) const { return detail::as_group(*this, s); }
  first::FirstSet first(const first::FirstCx& cx) const { return detail::first_of_seq(parts, cx); }
};
// Several parts that go to the enclosing node or group one by one (not as a
// group of their own): the shape of a reusable run of a node's fields.
template <class... Ts>
constexpr auto flat(Ts&&... xs) {
  return FlatPart<lifted_t<Ts>...>{{}, {lift(std::forward<Ts>(xs))...}};
}

// One part as it is, several as a tuple.
template <class... Ts>
constexpr auto group(Ts&&... xs) {
  if constexpr (sizeof...(Ts) == 1) return lift(std::forward<Ts>(xs)...);
  else return seq(std::forward<Ts>(xs)...);
}
template <class... Ts>
using group_t = decltype(group(std::declval<Ts>()...));

template <class P>
struct OptPart : Part {
  P inner;
  // Absent adds nothing: the empty piece changes no span.
  TARV_GRAMMAR_INLINE bool into(TokenStream& s, SpanAcc& acc, ParseFailure& fail) const {
    const Checkpoint cp = s.checkpoint();
    auto r = inner(s);
    if (r.ok()) {
      acc.add(r.value());
      return true;
    }
    ParseFailure f = std::move(r).take_failure();
    if (!f.is_backtrack()) [[unlikely]] {
      fail = std::move(f);
      return false;
    }
    s.rewind(cp);
    s.note(std::move(f));
    return true;
  }
  Result<Piece> operator()(TokenStream& s) const { return detail::as_group(*this, s); }
  first::FirstSet first(const first::FirstCx& cx) const {
    first::FirstSet r = detail::first_of(inner, cx);
    r.nullable = true;
    return r;
  }
};
// An optional part: absent (the empty piece) after a Backtrack, which is noted.
template <class... Ts>
constexpr auto opt(Ts&&... xs) {
  return OptPart<group_t<Ts...>>{{}, group(std::forward<Ts>(xs)...)};
}

template <class P>
struct ManyPart : Part {
  P element;
  Result<Piece> operator()(TokenStream& s) const { return combinators::repeat_pieces(s, element); }
  first::FirstSet first(const first::FirstCx& cx) const {
    first::FirstSet r = detail::first_of(element, cx);
    // An element that may be empty can end the parse with a Cut anywhere.
    if (r.nullable) {
      first::FirstSet a = first::FirstSet::anything();
      a.take_moves(r);
      return a;
    }
    r.nullable = true;
    return r;
  }
};
// Zero or more elements, as one list.
template <class... Ts>
constexpr auto many(Ts&&... xs) {
  return ManyPart<group_t<Ts...>>{{}, group(std::forward<Ts>(xs)...)};
}

template <class P>
struct SepListPart : Part {
  P element;
  ManyPart<SeqPart<TokenPart, P>> rest;
  TARV_GRAMMAR_INLINE bool into(TokenStream& s, SpanAcc& acc, ParseFailure& fail) const {
    return detail::add_to(element, s, acc, fail) && detail::add_to(rest, s, acc, fail);
  }
  Result<Piece> operator()(TokenStream& s) const { return detail::as_group(*this, s); }
  first::FirstSet first(const first::FirstCx& cx) const {
    first::FirstSet r = detail::first_of(element, cx);
    r.then(rest.first(cx));
    return r;
  }
};
// `a {sep a}`: the first element, then the list of (separator, element) pairs,
// added to the enclosing node as these two parts.
template <class T>
constexpr auto sep_list(T&& element, TokenKind separator) {
  using P = lifted_t<T>;
  const P e = lift(std::forward<T>(element));
  return SepListPart<P>{{}, e, {{}, {{}, {TokenPart{{}, separator}, e}}}};
}

// --- choice

template <class... Ps>
struct NodePart;
namespace detail {
// The gated rule an alternative calls and nothing else (a rule call, or a node over one), whose
// refusal the choice table may make for it; null for any other part.
using RulePointer = Result<Piece> (*)(TokenStream&);
template <class P>
struct RuleCall {
  static constexpr bool value = false;
  static const void* of(const P&) noexcept { return nullptr; }
};
template <class F>
  requires std::is_same_v<F, RulePointer>
struct RuleCall<CallPart<F>> {
  static constexpr bool value = true;
  static const void* of(const CallPart<F>& p) noexcept { return first::key_of(p.fn); }
};
template <class F>
  requires std::is_same_v<F, RulePointer>
struct RuleCall<NodePart<CallPart<F>>> {
  static constexpr bool value = true;
  static const void* of(const NodePart<CallPart<F>>& p) noexcept { return first::key_of(std::get<0>(p.parts).fn); }
};

// A choice whose alternatives hold two rule calls or more looks up which alternatives may start
// at the next token, so that the fast pass refuses the others without calling them (as their
// gates would): `Ps` are the alternatives' part types.
template <class... Ps>
inline constexpr bool kDispatches =
    sizeof...(Ps) <= 64 && (std::size_t{0} + ... + std::size_t{RuleCall<Ps>::value}) >= 2;
// The alternatives of `choice` that may be tried at the next token, bit i for alternative i.
template <class Choice, class... Ps>
std::uint64_t admitted_alternatives(const Choice* choice, const TokenStream& s) {
  if constexpr (kDispatches<Ps...>) {
    if (s.may_refuse_at_once())
      return first::choices().admitted(choice, &first::kChoiceTag<Choice>, first::gate_index(s));
  }
  return ~std::uint64_t{0};
}
// While the analysis reads the rule in place: which rule each alternative of `choice` calls.
template <class Choice, class... Ps>
void record_alternatives(const Choice* choice, const first::FirstCx& cx, const Ps&... parts) {
  if constexpr (kDispatches<Ps...>) {
    if (cx.records_choices()) {
      const std::array<const void*, sizeof...(Ps)> calls{RuleCall<Ps>::of(parts)...};
      first::record_choice(choice, &first::kChoiceTag<Choice>, calls);
    }
  }
}
}  // namespace detail

template <class... Ps>
struct AltPart : Part {
  std::tuple<Ps...> alternatives;
  Result<Piece> operator()(TokenStream& s) const {
    using R = std::invoke_result_t<const std::tuple_element_t<0, std::tuple<Ps...>>&, TokenStream&>;
    return combinators::detail::alt_all<R>(s, alternatives, detail::admitted_alternatives<AltPart, Ps...>(this, s),
                                           std::index_sequence_for<Ps...>{});
  }
  first::FirstSet first(const first::FirstCx& cx) const {
    std::apply([&](const Ps&... a) { detail::record_alternatives(this, cx, a...); }, alternatives);
    return detail::first_of_alt(alternatives, cx);
  }
};
// Ordered choice: each alternative from the same checkpoint; the first success
// or the first Cut ends it; the Backtracks merge left to right.
template <class... Ts>
constexpr auto alt(Ts&&... xs) {
  return AltPart<lifted_t<Ts>...>{{}, {lift(std::forward<Ts>(xs))...}};
}

// --- nodes

namespace detail {
inline void guard_stack(const TokenStream& s, NodeKind kind) {
  if (stack_below(s.stack_limit())) [[unlikely]]
    throw_stack_exhausted(s, kind);
}

template <class V>
constexpr NodeKind node_kind(V v) {
  if constexpr (std::is_same_v<V, NodeKind>) return v;
  else return VariantKind<V>::kind;
}
template <class V>
constexpr std::uint16_t variant_number(V v) {
  if constexpr (std::is_same_v<V, NodeKind>) return 0;
  else return static_cast<std::uint16_t>(v);
}
}  // namespace detail

template <class... Ps>
struct NodePart : Part {
  NodeKind kind;
  std::uint16_t variant;
  std::tuple<Ps...> parts;
  Result<Piece> operator()(TokenStream& s) const {
    detail::guard_stack(s, kind);
    if constexpr (sizeof...(Ps) == 1 && !detail::AddsItself<std::tuple_element_t<0, std::tuple<Ps...>>>) {
      // One part (a rule, mostly): the node wraps its piece; nothing to set
      // up when it fails, as most alternatives do.
      const std::uint32_t base = s.pending_size();
      auto r = std::get<0>(parts)(s);
      if (!r.ok()) return r;
      // Every node parsed since the start is a child, whatever the piece says.
      if constexpr (std::is_same_v<decltype(r), Result<Piece>>) {
        if (s.pending_size() == base + 1 && r.value().nodes == 1) [[likely]]
          return parser::detail::wrap_single(s, r.value(), kind, variant);
        return parser::detail::node_over(s, base, r.value(), kind, variant);
      } else {
        if constexpr (std::is_same_v<decltype(r), Result<Metadata>>) {
          if (s.pending_size() == base) return parser::detail::leaf(s, r.value(), kind, variant);
        }
        return parser::detail::NodeBuilder(s, parser::detail::NodeBuilder::AtBase{}, base)
            .add(r.value())
            .finish(kind, variant);
      }
    } else if constexpr (sizeof...(Ps) == 1 && std::is_same_v<std::tuple_element_t<0, std::tuple<Ps...>>, TokenPart>) {
      // One token: a leaf.
      SpanAcc acc(s);
      ParseFailure fail;
      if (!std::get<0>(parts).into(s, acc, fail)) return fail;
      return parser::detail::leaf(s, Metadata{acc.piece().span}, kind, variant);
    } else {
      parser::detail::NodeBuilder b(s);
      ParseFailure fail;
      if (!detail::add_all(parts, s, b.acc(), fail)) return fail;
      return b.finish(kind, variant);
    }
  }
  first::FirstSet first(const first::FirstCx& cx) const { return detail::first_of_seq(parts, cx); }
};
// The node of variant `v` (a `XVariant` value, or a NodeKind for a kind without
// variants) over its parts in order. It owns its builder, so every part is in it.
template <class V, class... Ts>
constexpr auto node(V v, Ts&&... xs) {
  return NodePart<lifted_t<Ts>...>{{}, detail::node_kind(v), detail::variant_number(v), {lift(std::forward<Ts>(xs))...}};
}

// A node whose first part was parsed before (the left operand of an operator):
// `first` must be the last piece on the pending list; the parts follow it.
template <class V, class... Ts>
Result<Piece> extend(TokenStream& s, V v, const Piece& first, const Ts&... xs) {
  parser::detail::NodeBuilder b(s, first);
  if constexpr (sizeof...(Ts) > 0) {
    const auto parts = std::make_tuple(lift(xs)...);
    ParseFailure fail;
    if (!detail::add_all(parts, s, b.acc(), fail)) return fail;
  }
  return b.finish(detail::node_kind(v), detail::variant_number(v));
}
// A node of one part that is already parsed.
template <class V>
Piece wrap(TokenStream& s, const Piece& inner, V v) {
  if (inner.nodes == 1) return parser::detail::wrap_single(s, inner, detail::node_kind(v), detail::variant_number(v));
  return parser::detail::NodeBuilder(s, inner).finish(detail::node_kind(v), detail::variant_number(v));
}
// Nodes of one part over one another, innermost first: wrap() of each in turn, with the
// wrappers of a piece that is its node, span and all, added at once.
template <class... Vs>
Piece wrap_all(TokenStream& s, const Piece& inner, Vs... vs) {
  if (inner.nodes == 1) {
    NodeId& last = s.pending().back();
    if (s.tree().recent_span_of(last) == inner.span) [[likely]] {
      const std::array<tarv_syntax::WrapRec, sizeof...(Vs)> levels{
          tarv_syntax::WrapRec{tarv_syntax::kNoNode, detail::node_kind(vs), detail::variant_number(vs)}...};
      last = s.tree().wrap_chain(levels, last, inner.span);
      return Piece(inner.span, 1);
    }
  }
  Piece p = inner;
  ((p = wrap(s, p, vs)), ...);
  return p;
}
// A node of parts that are all parsed already (their nodes the last on the
// pending list, in this order).
template <class V, class... Pieces>
Piece build(TokenStream& s, V v, const Pieces&... pieces) {
  parser::detail::NodeBuilder b(s, (std::uint32_t{0} + ... + pieces.nodes));
  (b.add(pieces), ...);
  return b.finish(detail::node_kind(v), detail::variant_number(v));
}

template <std::size_t N>
struct KeywordsPart : Part {
  NodeKind kind;
  TokenKind kinds[N];
  Result<Piece> operator()(TokenStream& s) const {
    auto c = combinators::keyword_choice(s, std::span<const TokenKind>(kinds, N));
    if (!c.ok()) return std::move(c).take_failure();
    return parser::detail::leaf(s, c.value().metadata, kind, c.value().index);
  }
  first::FirstSet first(const first::FirstCx&) const { return detail::first_of_kinds(kinds); }
};
// A node whose alternatives are single tokens: its variant is the index of the
// token matched; none matching expects every one of them, in order.
template <class V, class... Ks>
constexpr auto keywords(V, Ks... ks) {
  return KeywordsPart<sizeof...(Ks)>{{}, VariantKind<V>::kind, {static_cast<TokenKind>(ks)...}};
}

template <std::size_t N>
struct OneOfPart : Part {
  TokenKind kinds[N];
  Result<Piece> operator()(TokenStream& s) const {
    auto c = combinators::keyword_choice(s, std::span<const TokenKind>(kinds, N));
    if (!c.ok()) return std::move(c).take_failure();
    return Piece(c.value().metadata);
  }
  first::FirstSet first(const first::FirstCx&) const { return detail::first_of_kinds(kinds); }
};
// The first of these tokens that matches, as a token part.
template <class... Ks>
constexpr auto one_of(Ks... ks) {
  return OneOfPart<sizeof...(Ks)>{{}, {static_cast<TokenKind>(ks)...}};
}

template <std::size_t N>
struct KindLeafPart : Part {
  NodeKind kind;
  bool numbered;  // the variant is the index of the kind matched
  TokenKind kinds[N];
  std::optional<Label> label = std::nullopt;  // labelled(): expected on failure
  Result<Piece> operator()(TokenStream& s) const {
    const ParserToken* next = s.peek();
    if (next) {
      for (std::size_t i = 0; i < N; ++i) {
        if (next->kind != kinds[i]) continue;
        const std::uint32_t at = s.position();
        s.set_position(at + 1);
        return parser::detail::leaf(s, Metadata::make(at, next->place), kind,
                                    numbered ? static_cast<std::uint16_t>(i) : 0);
      }
    }
    if (label) return backtrack_here(s).add_context(*label);
    return backtrack_here(s);
  }
  first::FirstSet first(const first::FirstCx&) const { return detail::first_of_kinds(kinds); }
};
// A leaf node made of the next token when its kind is one of those given (any
// text); the variant is the index of the kind matched. No expectation on
// failure: label it.
template <class V, class... Ks>
constexpr auto kind_leaf(V v, Ks... ks) {
  return KindLeafPart<sizeof...(Ks)>{
      {}, detail::node_kind(v), !std::is_same_v<V, NodeKind>, {static_cast<TokenKind>(ks)...}, std::nullopt};
}

template <class F>
struct TokenLeafPart : Part {
  NodeKind kind;
  F pick;  // int(const Token&): the variant, or -1 to refuse the token
  std::array<TokenKind, 2> kinds;  // the only kinds pick may take (the rest are refused first)
  std::uint8_t kind_count;
  std::optional<Label> label = std::nullopt;  // labelled(): expected on failure
  bool takes_kind(TokenKind k) const {
    for (std::uint8_t i = 0; i < kind_count; ++i)
      if (kinds[i] == k) return true;
    return false;
  }
  Result<Piece> operator()(TokenStream& s) const {
    const ParserToken* next = s.peek();
    const int v = next && takes_kind(next->kind) ? pick(s.token(s.position())) : -1;
    if (v < 0) {
      if (label) return backtrack_here(s).add_context(*label);
      return backtrack_here(s);
    }
    const std::uint32_t at = s.position();
    s.set_position(at + 1);
    return parser::detail::leaf(s, Metadata::make(at, next->place), kind, static_cast<std::uint16_t>(v));
  }
  first::FirstSet first(const first::FirstCx&) const {
    first::FirstSet r;  // one token, of a kind pick takes (by its text too)
    r.any = true;
    for (std::uint8_t i = 0; i < kind_count; ++i) r.moves.set(static_cast<std::size_t>(kinds[i]));
    return r;
  }
};
// A leaf node of the next token, of one of the kinds given, whose variant
// `pick(token)` chooses, or a Backtrack with no expectation when it refuses the
// token (returns -1).
template <class F, class... Ks>
constexpr auto token_leaf(NodeKind kind, F pick, Ks... kinds) {
  static_assert(sizeof...(Ks) >= 1 && sizeof...(Ks) <= 2);
  return TokenLeafPart<F>{{}, kind, pick, {kinds...}, static_cast<std::uint8_t>(sizeof...(Ks)), std::nullopt};
}

// --- memo, look-ahead, labels, context

template <class P>
struct MemoPart : Part {
  const MemoRule* rule;
  P inner;
  Result<Piece> operator()(TokenStream& s) const { return memoized(s, *rule, 0, inner); }
  first::FirstSet first(const first::FirstCx& cx) const {
    first::FirstSet r = detail::first_of(inner, cx);
    first::record_memo(rule, r);
    return r;
  }
};
// p's outcome remembered by (rule, position, grammar context) and replayed exactly.
template <class T>
constexpr auto memo(const MemoRule& rule, T&& p) {
  return MemoPart<lifted_t<T>>{{}, &rule, lift(std::forward<T>(p))};
}

// A part that consumes and builds nothing: its check `bool c(s, fail)` lets the parse go on, or
// stops it with the failure it leaves in `fail`. The look-aheads and the fast pass's early
// refusals are such parts, each written as its check alone.
template <class C>
struct CheckPart : Part {
  static constexpr bool kPruningSite = requires { C::kPrunes; };
  C check;
  TARV_GRAMMAR_INLINE bool into(TokenStream& s, SpanAcc&, ParseFailure& fail) const { return check(s, fail); }
  Result<Piece> operator()(TokenStream& s) const { return detail::as_group(*this, s); }
  first::FirstSet first(const first::FirstCx& cx) const {
    // Consumes nothing, but a check that runs a part moves over that part's first tokens
    // (and comes back): a rule whose first token none of its parts can take then fails
    // with errors at that token alone. It could stop the parse only with a Cut of the part.
    first::FirstSet r = first::FirstSet::empty();
    if constexpr (requires { check.inner; }) {
      const first::FirstSet inner = detail::first_of(check.inner, cx);
      r.tokens = inner.tokens;
      r.any = inner.any;
      r.take_moves(inner);
    }
    // A refusal's own set says nothing of what it skips: the sequence around it tells.
    if constexpr (requires { C::kPrunes; }) r.pruned_any = true;
    return r;
  }
};
template <class C>
constexpr CheckPart<C> check_part(C c) {
  return {{}, std::move(c)};
}

namespace checks {

template <class P>
struct Look {
  P inner;
  bool operator()(TokenStream& s, ParseFailure& fail) const {
    auto r = combinators::look_ahead(s, inner);
    if (r.ok()) return true;
    fail = std::move(r).take_failure();
    return false;
  }
};

template <class P>
struct NotFollowedBy {
  P inner;
  bool operator()(TokenStream& s, ParseFailure& fail) const {
    auto r = combinators::not_followed_by(s, inner);
    if (r.ok()) return true;
    fail = std::move(r).take_failure();
    return false;
  }
};

}  // namespace checks

// Succeeds where p would, consuming and building nothing.
template <class... Ts>
constexpr auto look(Ts&&... xs) {
  return check_part(checks::Look<group_t<Ts...>>{group(std::forward<Ts>(xs)...)});
}

// Fails (no expectation) where p would succeed; where p backtracks, succeeds
// without noting p's error. Consumes nothing.
template <class... Ts>
constexpr auto not_followed_by(Ts&&... xs) {
  return check_part(checks::NotFollowedBy<group_t<Ts...>>{group(std::forward<Ts>(xs)...)});
}

template <class P>
struct LabelledPart : Part {
  Label label;
  P inner;
  TARV_GRAMMAR_INLINE bool into(TokenStream& s, SpanAcc& acc, ParseFailure& fail) const {
    if (detail::add_to(inner, s, acc, fail)) return true;
    fail = std::move(fail).add_context(label);
    return false;
  }
  Result<Piece> operator()(TokenStream& s) const {
    auto r = inner(s);
    if (!r.ok()) return std::move(r).take_failure().add_context(label);
    return r;
  }
  first::FirstSet first(const first::FirstCx& cx) const { return detail::first_of(inner, cx); }
};
template <class T>
struct is_leaf : std::false_type {};
template <std::size_t N>
struct is_leaf<KindLeafPart<N>> : std::true_type {};
template <class F>
struct is_leaf<TokenLeafPart<F>> : std::true_type {};

// p, with `label` appended after p's own expectations when it fails.
template <class T>
constexpr auto labelled(Label label, T&& p) {
  if constexpr (is_leaf<std::remove_cvref_t<T>>::value) {
    // A leaf expects nothing of its own: it fails with the label at once.
    auto leaf = p;
    leaf.label = label;
    return leaf;
  } else {
    return LabelledPart<lifted_t<T>>{{}, label, lift(std::forward<T>(p))};
  }
}

namespace detail {
// Tokens that never stand outside brackets in a primary-like run (names,
// scopes, selects, literals, calls, bracketed groups): operators, separators,
// assignments and closing brackets.
constexpr std::array<bool, lexer::tokens::kTokenKindCount> kEndsPrimaryRun = [] {
  std::array<bool, lexer::tokens::kTokenKindCount> t{};
  for (const K k : {K::Plus, K::Minus, K::Star, K::Slash, K::Percent, K::EqEq, K::ExclEq, K::EqEqEq, K::ExclEqEq,
                    K::EqEqQuest, K::ExclEqQuest, K::AmpAmp, K::PipePipe, K::StarStar, K::Lt, K::LtEq, K::Gt,
                    K::GtEq, K::Amp, K::Pipe, K::Caret, K::CaretTilde, K::TildeCaret, K::GtGt, K::LtLt, K::GtGtGt,
                    K::LtLtLt, K::MinusGt, K::LtMinusGt, K::Eq, K::Quest, K::Colon, K::SColon, K::Comma, K::EParen,
                    K::EBracket, K::EBrace})
    t[static_cast<std::size_t>(k)] = true;
  return t;
}();
// How many tokens outside brackets the scan reads before giving up and letting
// the parts run.
inline constexpr std::uint32_t kAheadScanLimit = 64;
// The assignment operators, `=` and the compound ones.
constexpr std::array<bool, lexer::tokens::kTokenKindCount> kAssignmentOperators = [] {
  std::array<bool, lexer::tokens::kTokenKindCount> t{};
  for (const K k : {K::Eq, K::PlusEq, K::MinusEq, K::StarEq, K::SlashEq, K::PercentEq, K::AmpEq, K::PipeEq,
                    K::CaretEq, K::LtLtEq, K::GtGtEq, K::LtLtLtEq, K::GtGtGtEq})
    t[static_cast<std::size_t>(k)] = true;
  return t;
}();
}  // namespace detail

namespace checks {

struct FastNeedsAhead {
  static constexpr bool kPrunes = true;  // refuses in the fast pass only
  TokenKind kind;
  TokenKind other;  // a second kind that will do, or `kind` again
  // When set, one of these must come right after that token.
  std::array<TokenKind, 4> then{};
  std::uint8_t then_count = 0;
  // When set, any kind this table marks will do as well.
  const std::array<bool, lexer::tokens::kTokenKindCount>* any = nullptr;
  // When set, a name (or `$unit`) of `then` counts only as a scope's start: `::` or `#` after it.
  bool then_scope = false;
  bool then_ok(const TokenStream& s, std::uint32_t i) const {
    if (then_count == 0) return true;
    const auto tokens = s.tokens();
    if (i + 1 >= tokens.size()) return false;
    const TokenKind next = tokens[i + 1].kind;
    for (std::uint8_t t = 0; t < then_count; ++t) {
      if (next != then[t]) continue;
      if (then_scope && (next == K::SimpleIdentifier || next == K::EscapedIdentifier || next == K::DollarUnit))
        return i + 2 < tokens.size() && (tokens[i + 2].kind == K::ColonColon || tokens[i + 2].kind == K::Pound);
      return true;
    }
    return false;
  }
  bool operator()(TokenStream& s, ParseFailure& fail) const {
    if (!s.may_prune()) return true;
    const auto tokens = s.tokens();
    const std::uint32_t size = static_cast<std::uint32_t>(tokens.size());
    for (std::uint32_t i = s.position(), read = 0; i < size; ++read) {
      if (read == detail::kAheadScanLimit) return true;  // out of patience: let the parts decide
      const TokenKind k = tokens[i].kind;
      if (k == kind || k == other || (any && (*any)[static_cast<std::size_t>(k)])) {
        if (then_ok(s, i)) return true;
        break;
      }
      if (k == K::Paren || k == K::Bracket || k == K::Brace) {
        // A run nests its brackets properly: what they hold is skipped whole.
        const std::uint32_t close = s.closing_bracket(i);
        if (close == TokenStream::kUnclosed) return true;  // let the parts decide
        i = close + 1;
      } else if (detail::kEndsPrimaryRun[static_cast<std::size_t>(k)]) {
        break;
      } else {
        ++i;
      }
    }
    fail = backtrack_here(s);
    return false;
  }
};

struct FastPeek {
  static constexpr bool kPrunes = true;  // refuses in the fast pass only
  std::uint32_t offset;
  TokenKind kind;
  bool operator()(TokenStream& s, ParseFailure& fail) const {
    if (!s.may_prune()) return true;
    if (s.remaining() > offset && s.tokens()[s.position() + offset].kind == kind) return true;
    fail = backtrack_here(s);
    return false;
  }
};

struct FastAfterIdentifier {
  static constexpr bool kPrunes = true;  // refuses in the fast pass only
  TokenKind kind;
  TokenKind other;
  bool operator()(TokenStream& s, ParseFailure& fail) const {
    if (s.remaining() < 2 || !s.may_prune()) return true;
    const auto tokens = s.tokens();
    const TokenKind first = tokens[s.position()].kind;
    if (first != K::SimpleIdentifier && first != K::EscapedIdentifier) return true;
    const TokenKind second = tokens[s.position() + 1].kind;
    if (second == kind || second == other) return true;
    fail = backtrack_here(s);
    return false;
  }
};

struct FastNotRange {
  static constexpr bool kPrunes = true;  // refuses in the fast pass only
  bool operator()(TokenStream& s, ParseFailure& fail) const {
    if (!holds_range(s) || !s.may_prune()) return true;
    fail = backtrack_here(s);
    return false;
  }

 private:
  // Whether the `[` next holds `:`, `+:` or `-:` outside inner brackets and no
  // `?` there: no expression can then fill the brackets, as only `?:` puts a
  // colon outside brackets in one.
  static bool holds_range(TokenStream& s) {
    const auto tokens = s.tokens();
    const std::uint32_t at = s.position();
    if (at >= tokens.size() || tokens[at].kind != K::Bracket) return false;
    const std::uint32_t close = s.closing_bracket(at);
    if (close == TokenStream::kUnclosed) return false;  // let the parts decide
    bool colon = false;
    for (std::uint32_t i = at + 1; i < close;) {
      const TokenKind k = tokens[i].kind;
      if (k == K::Quest) return false;
      colon |= k == K::Colon || k == K::PlusColon || k == K::MinusColon;
      if (k == K::Paren || k == K::Bracket || k == K::Brace) {
        const std::uint32_t inner = s.closing_bracket(i);
        if (inner == TokenStream::kUnclosed || inner >= close) return false;
        i = inner + 1;
      } else {
        ++i;
      }
    }
    return colon;
  }
};

}  // namespace checks

// In the fast pass only, refuses at once (a Backtrack) unless token `kind`
// stands outside brackets before anything that ends a primary-like run; with
// error detail it always passes, so the parts after it still record their
// expectations. Put it only before parts that can succeed solely where such a
// run is followed by `kind` (`fast_needs_ahead(K::Apost), casting_type_parser,
// K::Apost`): then it refuses only what would have backtracked, and the parse
// takes the same path and builds the same tree, only sooner.
constexpr CheckPart<checks::FastNeedsAhead> fast_needs_ahead(TokenKind kind) { return {{}, {kind, kind}}; }
// The same where either of two kinds will do.
constexpr CheckPart<checks::FastNeedsAhead> fast_needs_ahead(TokenKind kind, TokenKind other) {
  return {{}, {kind, other}};
}
// The same where an assignment operator (`=`, `+=`, ...) must follow.
constexpr CheckPart<checks::FastNeedsAhead> fast_needs_assignment() {
  return {{}, {K::Eq, K::Eq, {}, 0, &detail::kAssignmentOperators}};
}
// The same where `kind` must be followed at once by one of `then` (`= new`).
template <class... Ks>
constexpr CheckPart<checks::FastNeedsAhead> fast_needs_ahead_then(TokenKind kind, Ks... then) {
  static_assert(sizeof...(Ks) >= 1 && sizeof...(Ks) <= 4);
  return {{}, {kind, kind, {static_cast<TokenKind>(then)...}, static_cast<std::uint8_t>(sizeof...(Ks))}};
}
// The same where a name of `then` must start a scope (`= pkg::cls::new`): `::` or `#` after it.
template <class... Ks>
constexpr CheckPart<checks::FastNeedsAhead> fast_needs_ahead_then_scope(TokenKind kind, Ks... then) {
  static_assert(sizeof...(Ks) >= 1 && sizeof...(Ks) <= 4);
  return {{}, {kind, kind, {static_cast<TokenKind>(then)...}, static_cast<std::uint8_t>(sizeof...(Ks)), nullptr, true}};
}

// In the fast pass only, refuses at once (a Backtrack) unless the token
// `offset` places ahead is of `kind`; with error detail it always passes. Put
// it only before parts that need that token there to succeed.
constexpr CheckPart<checks::FastPeek> fast_peek(std::uint32_t offset, TokenKind kind) {
  return {{}, {offset, kind}};
}

// In the fast pass only, refuses at once (a Backtrack) where an identifier is
// next and neither `kind` nor `other` follows it: the guard of scopes, which
// start with a name only as `name::` or `name #(...)`.
constexpr CheckPart<checks::FastAfterIdentifier> fast_after_identifier(TokenKind kind, TokenKind other) {
  return {{}, {kind, other}};
}

// In the fast pass only, refuses at once (a Backtrack) where the next `[`
// holds a range (`a:b`, `a+:b`, `a-:b`) rather than one expression; with error
// detail it always passes. Put it only before `[` expression `]`.
constexpr CheckPart<checks::FastNotRange> fast_not_range() { return {}; }

// Sets grammar-context flags for the scope's lifetime.
class ContextScope {
 public:
  ContextScope(TokenStream& s, Context c) noexcept : s_(s), saved_(s.context()) { s.set_context(saved_ | c); }
  ~ContextScope() { s_.set_context(saved_); }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  TokenStream& s_;
  Context saved_;
};

template <class P>
struct InContextPart : Part {
  Context flags;
  P inner;
  bool into(TokenStream& s, SpanAcc& acc, ParseFailure& fail) const {
    ContextScope scope(s, flags);
    return detail::add_to(inner, s, acc, fail);
  }
  Result<Piece> operator()(TokenStream& s) const {
    ContextScope scope(s, flags);
    return inner(s);
  }
  first::FirstSet first(const first::FirstCx& cx) const { return detail::first_of(inner, cx); }
};
// p parsed with the context flags set.
template <class... Ts>
constexpr auto in_context(Context flags, Ts&&... xs) {
  return InContextPart<group_t<Ts...>>{{}, flags, group(std::forward<Ts>(xs)...)};
}

namespace detail {
template <class F, class T>
first::FirstSet hand_written(const F& first_like, const T& takes_like, bool prunes, const first::FirstCx& cx);
}  // namespace detail

// A hand-written step whose first set is that of `first_like`, combinators
// that start wherever the step can: the analysis cannot see into the step.
template <class F, class P>
struct StartsLikePart : Part {
  F first_like;
  P inner;
  Result<Piece> operator()(TokenStream& s) const { return inner(s); }
  first::FirstSet first(const first::FirstCx& cx) const {
    // Starts as `first_like` says; takes what the step takes.
    first::FirstSet r = detail::first_of(first_like, cx);
    const first::FirstSet step = detail::first_of(inner, cx);
    r.moves = step.moves;
    r.moves_any = step.moves_any;
    r.pruned = step.pruned;
    r.pruned_any = step.pruned_any;
    return r;
  }
};
template <class F, class T>
constexpr auto starts_like(F&& first_like, T&& step) {
  return StartsLikePart<lifted_t<F>, lifted_t<T>>{{}, lift(std::forward<F>(first_like)), lift(std::forward<T>(step))};
}

// A hand-written step that starts like `first_like` (or anywhere, `taking` alone) and takes
// what `takes_like` takes: combinators over every rule and token the step and its helpers
// call or match. Refusals of the fast pass in the step (`prunes`) skip what the step takes.
template <class F, class T, class P>
struct TakingPart : Part {
  F first_like;
  T takes_like;
  P inner;
  bool prunes;
  Result<Piece> operator()(TokenStream& s) const { return inner(s); }
  first::FirstSet first(const first::FirstCx& cx) const {
    return detail::hand_written(first_like, takes_like, prunes, cx);
  }
};
template <class F, class T, class P>
constexpr auto starts_like(F&& first_like, P&& step, T&& takes_like, bool prunes = false) {
  return TakingPart<lifted_t<F>, lifted_t<T>, lifted_t<P>>{
      {}, lift(std::forward<F>(first_like)), lift(std::forward<T>(takes_like)), lift(std::forward<P>(step)), prunes};
}
namespace detail {
struct StartsAnywhere : Part {
  first::FirstSet first(const first::FirstCx&) const { return first::FirstSet::anything(); }
};
}  // namespace detail
template <class P, class T>
constexpr auto taking(T&& takes_like, P&& step) {
  return TakingPart<detail::StartsAnywhere, lifted_t<T>, lifted_t<P>>{
      {}, {}, lift(std::forward<T>(takes_like)), lift(std::forward<P>(step)), false};
}

// A part that may match nothing, with a shortcut for the fast pass: where the
// next token is neither `a` nor `b` (nor is there one), `empty(s)` builds at
// once what `inner` would build there, consuming nothing. Only for parts whose
// every non-empty match starts with `a` or `b`, and whose empty result is the
// same wherever that holds; the exact pass always runs `inner`, and the
// checks that compare the two passes pin the shortcut to it.
template <class P, class E>
struct FastEmptyPart : Part {
  TokenKind a;
  TokenKind b;
  P inner;
  E empty;
  Result<Piece> operator()(TokenStream& s) const {
    if (s.may_shortcut_empty()) {
      const ParserToken* next = s.peek();
      if (!next || (next->kind != a && next->kind != b)) {
        s.reached_here();  // where the part would have failed and noted its errors
        return empty(s);
      }
    }
    return inner(s);
  }
  first::FirstSet first(const first::FirstCx& cx) const {
    first::FirstSet r = detail::first_of(inner, cx);
    first::FirstSet others = r;
    others.tokens.reset(static_cast<std::size_t>(a));
    others.tokens.reset(static_cast<std::size_t>(b));
    if (r.any || others.tokens.any()) first::note_unsound_empty_shortcut();
    return r;
  }
};
template <class T, class E>
constexpr auto fast_empty_unless(TokenKind a, TokenKind b, E empty, T&& inner) {
  return FastEmptyPart<lifted_t<T>, E>{{}, a, b, lift(std::forward<T>(inner)), empty};
}

// A part with a shortcut for the fast pass: `shortcut(s)` returns the piece
// that `inner` would build at the position, having built its nodes and moved
// past it, or nothing (consuming nothing) where it cannot tell. Only for
// shortcuts that look at the next tokens' kinds; the exact pass always runs
// `inner`, and the checks that compare the two passes pin the shortcut to it.
template <class P>
struct FastShortcutPart : Part {
  std::optional<Piece> (*shortcut)(TokenStream&);
  P inner;
  Result<Piece> operator()(TokenStream& s) const {
    if (s.may_prune()) {
      s.reached_here();
      if (std::optional<Piece> p = shortcut(s)) return *p;
    }
    return inner(s);
  }
  first::FirstSet first(const first::FirstCx& cx) const {
    first::FirstSet r = detail::first_of(inner, cx);
    r.skips(r);  // the shortcut stands for the whole inner part
    return r;
  }
};
template <class T>
constexpr auto fast_shortcut(std::optional<Piece> (*shortcut)(TokenStream&), T&& inner) {
  return FastShortcutPart<lifted_t<T>>{{}, shortcut, lift(std::forward<T>(inner))};
}

// --- shapes that recur across sections

// `(` parts `)`, `[` parts `]`, `{` parts `}`: as fields of the enclosing node.
template <class... Ts>
constexpr auto parenthesised(Ts&&... xs) {
  return flat(K::Paren, std::forward<Ts>(xs)..., K::EParen);
}
template <class... Ts>
constexpr auto bracketed(Ts&&... xs) {
  return flat(K::Bracket, std::forward<Ts>(xs)..., K::EBracket);
}
template <class... Ts>
constexpr auto braced(Ts&&... xs) {
  return flat(K::Brace, std::forward<Ts>(xs)..., K::EBrace);
}
// `{` element {`,` element} `}`.
template <class T>
constexpr auto braced_list(T&& element) {
  return braced(sep_list(std::forward<T>(element), K::Comma));
}
// An optional `[` range `]`, one group.
template <class T>
constexpr auto opt_bracketed(T&& range) {
  return opt(K::Bracket, std::forward<T>(range), K::EBracket);
}

// `[ : name ]` after a closing keyword (`endmodule : m`): any name of the
// declaration's identifier kind, never compared with the declared one. A `:`
// without a name after it is noted and left for what follows.
template <class T>
constexpr auto end_label(T&& name) {
  return opt(K::Colon, std::forward<T>(name));
}

// For TARV_FIRST_TAKES: every kind of a table (the operators a hand-written loop takes).
template <std::size_t N>
struct TakesKinds : Part {
  const std::array<TokenKind, N>* kinds;
  first::FirstSet first(const first::FirstCx&) const {
    first::FirstSet r;
    for (const TokenKind k : *kinds) r.tokens.set(static_cast<std::size_t>(k));
    r.moves = r.tokens;
    return r;
  }
};
template <std::size_t N>
constexpr TakesKinds<N> takes_kinds(const std::array<TokenKind, N>& kinds) {
  return {{}, &kinds};
}

namespace detail {
// What a hand-written function takes when nothing says: anything.
struct TakesAnything : Part {
  first::FirstSet first(const first::FirstCx&) const { return first::FirstSet::unknown(); }
};
template <class F, class T>
first::FirstSet hand_written(const F& first_like, const T& takes_like, bool prunes, const first::FirstCx& cx) {
  first::FirstSet r = first_of(first_like, cx);
  const first::FirstSet takes = first_of(takes_like, cx);
  r.moves = takes.moves;
  r.moves_any = takes.moves_any;
  r.pruned = takes.pruned;
  r.pruned_any = takes.pruned_any;
  if (prunes) r.skips(takes);
  return r;
}
}  // namespace detail

}  // namespace tarv_parser::parser::grammar

#undef TARV_GRAMMAR_INLINE

// Registers `function` with the first-set analysis as starting like `parts`.
#define TARV_FIRST_REGISTRATION(var, function, ...)                                                  \
  const ::tarv_parser::parser::first::Registration var {                                             \
    ::tarv_parser::parser::first::key_of(&function),                                                 \
        [](const ::tarv_parser::parser::first::FirstCx& cx) {                                        \
          return ::tarv_parser::parser::grammar::detail::first_of((__VA_ARGS__), cx);                \
        },                                                                                           \
        #function, true                                                                              \
  }
// The same for a hand-written function: it starts like `first_like`, and takes
// what `takes_like` takes (`prunes`: it holds refusals or shortcuts of the fast
// pass).
#define TARV_HAND_REGISTRATION(var, function, prunes, first_like, takes_like)                         \
  const ::tarv_parser::parser::first::Registration var {                                             \
    ::tarv_parser::parser::first::key_of(&function),                                                 \
        [](const ::tarv_parser::parser::first::FirstCx& cx) {                                        \
          return ::tarv_parser::parser::grammar::detail::hand_written(first_like, takes_like, prunes, cx); \
        },                                                                                           \
        #function                                                                                    \
  }

// TARV_RULE(name, body): defines `name_parser`, declared from the grammar table,
// as the parser `body` (a constant expression of the combinators above).
// TARV_RULE_FN(function, body) does the same for a rule whose name already
// holds `_parser` (context copies such as `primary_parser_method_root`).
#define TARV_RULE_FN(function, ...)                                                                  \
  namespace {                                                                                        \
  constexpr auto TARV_PARSER_CAT(function, _body_) = (__VA_ARGS__);                                  \
  TARV_FIRST_REGISTRATION(TARV_PARSER_CAT(function, _first_), function, TARV_PARSER_CAT(function, _body_)); \
  }                                                                                                  \
  ::tarv_parser::parser::Result<::tarv_parser::parser::Piece> function(::tarv_parser::parser::TokenStream& s) { \
    if (!::tarv_parser::parser::first::admits(s, TARV_PARSER_CAT(function, _first_))) [[unlikely]] { \
      s.reached_here();                                                                              \
      return ::tarv_parser::parser::ParseFailure::bare(::tarv_parser::parser::ParseFailure::Kind::Backtrack, s.position()); \
    }                                                                                                \
    return TARV_PARSER_CAT(function, _body_)(s);                                                     \
  }
#define TARV_RULE(name, ...) TARV_RULE_FN(name##_parser, __VA_ARGS__)

// TARV_FIRST(function, parts): declares the first set of a hand-written rule
// function as that of `parts` (combinators that start as the function does),
// so that rules calling it are not taken to start with anything. What it takes
// stays unknown: it may take any token.
#define TARV_FIRST(function, ...)                                                                   \
  namespace {                                                                                       \
  TARV_HAND_REGISTRATION(TARV_PARSER_CAT(tarv_first_, __LINE__), function, false, (__VA_ARGS__),    \
                         ::tarv_parser::parser::grammar::detail::TakesAnything{});                  \
  }
// TARV_MEMO_LIKE(memo_rule, function): a hand-written function remembers its outcomes under
// `memo_rule` (memoized(s, memo_rule, ...)) and takes what the function's declaration says.
#define TARV_MEMO_LIKE(memo_rule, function)                                                          \
  namespace {                                                                                        \
  const ::tarv_parser::parser::first::MemoLike TARV_PARSER_CAT(tarv_memo_like_, __LINE__){           \
      &(memo_rule), ::tarv_parser::parser::first::key_of(&function)};                                \
  }
// TARV_FIRST_TAKES(function, prunes, first_like, takes_like): the same, with
// every token the function may take: those `takes_like` takes (combinators
// over everything the function and its helpers call or match). `prunes`: the
// function refuses or shortcuts in the fast pass.
#define TARV_FIRST_TAKES(function, prunes, first_like, takes_like)                                  \
  namespace {                                                                                       \
  TARV_HAND_REGISTRATION(TARV_PARSER_CAT(tarv_first_, __LINE__), function, prunes, first_like, takes_like); \
  }
