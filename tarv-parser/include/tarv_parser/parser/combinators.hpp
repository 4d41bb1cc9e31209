// The combinator functions under the grammar combinators (grammar.hpp): optional
// and repeated parts that note their swallowed failure, alternation with error
// merging, look-aheads, verified map and the keyword choice.
#pragma once
#include <array>
#include <span>
#include <tuple>
#include <optional>
#include <type_traits>
#include <utility>

#include "tarv_parser/parser/utils.hpp"

namespace tarv_parser::parser::combinators {

// Optional part: p's value, or absent after rewinding and noting p's Backtrack.
// A Cut of p passes unchanged.
template <class P>
Result<std::optional<parser_value_t<P, TokenStream&>>> opt_note(TokenStream& s, P&& p) {
  const Checkpoint cp = s.checkpoint();
  auto r = p(s);
  if (r.ok()) return std::optional<parser_value_t<P, TokenStream&>>(std::move(r).take());
  ParseFailure f = std::move(r).take_failure();
  if (!f.is_backtrack()) return f;
  s.rewind(cp);
  s.note(std::move(f));
  return std::optional<parser_value_t<P, TokenStream&>>();
}

// An optional part that yields a Piece: absent is the empty piece.
template <class P>
Result<Piece> opt_piece(TokenStream& s, P&& p) {
  TARV_TRY(v, opt_note(s, std::forward<P>(p)));
  return v ? Piece(*v) : Piece();
}

inline Result<std::optional<Metadata>> optional_token(TokenStream& s, const Token& t) {
  return opt_note(s, [&](TokenStream& st) { return utils::token(st, t); });
}
inline Result<std::optional<Metadata>> optional_token(TokenStream& s, TokenKind k) {
  return opt_note(s, [k](TokenStream& st) { return utils::token(st, k); });
}

// Zero or more p, folded from `init` with `step(acc, value)`. Ends at the first
// Backtrack (rewound to the end of the last complete element and noted). An
// element that succeeds without consuming a token ends the whole parse with a
// Cut at that position: the only place a Cut is made.
template <class Acc, class P, class Step>
Result<Acc> fold_repeat0_(TokenStream& s, P&& p, Acc init, Step&& step) {
  Acc acc = std::move(init);
  for (;;) {
    const Checkpoint cp = s.checkpoint();
    auto r = p(s);
    if (r.ok()) {
      if (s.position() == cp.position) return cut_here(s);
      step(acc, std::move(r).take());
      continue;
    }
    ParseFailure f = std::move(r).take_failure();
    if (!f.is_backtrack()) return f;
    s.rewind(cp);
    s.note(std::move(f));
    return acc;
  }
}

// RepeatNote over an element parser: the list of its values in input order.
template <class P>
struct RepeatNote {
  P element;
  auto operator()(TokenStream& s) {
    using T = parser_value_t<P, TokenStream&>;
    return fold_repeat0_(s, element, std::vector<T>{},
                         [](std::vector<T>& acc, T&& v) { acc.push_back(std::move(v)); });
  }
};
template <class P>
RepeatNote(P) -> RepeatNote<P>;

// A repetition whose elements are pieces of the tree: the list's merged span,
// its elements' nodes left on the pending list in order.
template <class P>
Result<Piece> repeat_pieces(TokenStream& s, P&& p) {
  TARV_TRY(acc, fold_repeat0_(s, std::forward<P>(p), SpanAcc(s),
                              [](SpanAcc& a, Piece v) { a.add(v); }));
  return acc.piece();
}

namespace detail {
// One frame for all the alternatives: each attempt returns before the next
// starts, so a long choice costs no deeper stack than a short one.
// `admitted`: bit i clear refuses alternative i at once, as the rule it calls would (only where
// the fast pass may refuse: first::ChoiceTable).
template <class R, class Tuple, std::size_t... I>
R alt_all(TokenStream& s, const Tuple& alternatives, std::uint64_t admitted, std::index_sequence<I...>) {
  const Checkpoint cp = s.checkpoint();
  // The outcome: the first success or Cut; else the Backtracks merged, from a bare Backtrack
  // (which merges as nothing) on.
  R out = ParseFailure::bare(ParseFailure::Kind::Backtrack, 0);
  auto attempt = [&](auto index, auto& p) -> bool {
    // The first alternative starts where the checkpoint was taken: no rewind.
    if constexpr (decltype(index)::value > 0) s.rewind(cp);
    if (!((admitted >> decltype(index)::value) & 1)) {
      s.reached_here();
      ParseFailure& acc = out.failure();
      if (s.position() > acc.at) acc.at = s.position();
      return false;
    }
    R r = p(s);
    if (r.ok() || !r.failure().is_backtrack()) {
      out = std::move(r);
      return true;
    }
    ParseFailure& acc = out.failure();
    ParseFailure& f = r.failure();
    if (acc.detailed() || f.detailed()) acc = ParseFailure::or_(std::move(acc), std::move(f));
    else if (f.at > acc.at) acc.at = f.at;  // two bare Backtracks: only the position to merge
    return false;
  };
  (attempt(std::integral_constant<std::size_t, I>{}, std::get<I>(alternatives)) || ...);
  return out;
}
}  // namespace detail

// Alternation: each alternative from the same checkpoint; the first success or
// the first Cut ends it; Backtracks merge left to right. When all fail the
// position is left where the last alternative stopped.
template <class P0, class... Ps>
auto alt(TokenStream& s, P0&& first, Ps&&... rest) -> std::invoke_result_t<P0&, TokenStream&> {
  using R = std::invoke_result_t<P0&, TokenStream&>;
  return detail::alt_all<R>(s, std::forward_as_tuple(first, rest...), ~std::uint64_t{0},
                            std::make_index_sequence<1 + sizeof...(Ps)>{});
}

// Look-ahead: runs p and comes back to the start whatever the outcome. Nodes
// p built are dropped with the rewind, so look at tokens and outcomes only.
template <class P>
auto look_ahead(TokenStream& s, P&& p) -> std::invoke_result_t<P&, TokenStream&> {
  const Checkpoint cp = s.checkpoint();
  auto r = p(s);
  s.rewind(cp);
  return r;
}

// Negative look-ahead: fails (no expectation, at the start) when p succeeds;
// succeeds when p backtracks, dropping p's error unnoted; a Cut passes.
template <class P>
Result<Unit> not_followed_by(TokenStream& s, P&& p) {
  const Checkpoint cp = s.checkpoint();
  auto r = p(s);
  s.rewind(cp);
  if (r.ok()) return backtrack_here(s);
  ParseFailure f = std::move(r).take_failure();
  if (!f.is_backtrack()) return f;
  return Unit{};
}

// Verified map: runs p, then `convert(value)` which yields an optional; a
// refusal rewinds to the start and backtracks with no expectation.
template <class P, class F>
auto verified_map(TokenStream& s, P&& p, F&& convert)
    -> Result<typename std::invoke_result_t<F&, parser_value_t<P, TokenStream&>&&>::value_type> {
  const Checkpoint cp = s.checkpoint();
  TARV_TRY(v, p(s));
  auto out = convert(std::move(v));
  if (!out) {
    s.rewind(cp);
    return backtrack_here(s);
  }
  return std::move(*out);
}

// Keep-first sequence: both in order, the first one's value.
template <class P, class Q>
auto keep_first(TokenStream& s, P&& p, Q&& q) -> std::invoke_result_t<P&, TokenStream&> {
  TARV_TRY(v, p(s));
  TARV_TRY(ignored, q(s));
  (void)ignored;
  return v;
}

// A keyword choice: which of the caller's tokens matched, and its Metadata.
struct KeywordChoice {
  std::uint16_t index;
  Metadata metadata;
};

// The one keyword-choice body, for any number of tokens: tries them in order;
// none matching is a Backtrack expecting all of them in that order.
inline Result<KeywordChoice> keyword_choice(TokenStream& s, std::span<const TokenKind> kinds) {
  if (const ParserToken* next = s.peek()) {
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      if (s.is_kind(s.position(), kinds[i])) {
        const std::uint32_t at = s.position();
        s.set_position(at + 1);
        return KeywordChoice{static_cast<std::uint16_t>(i), Metadata::make(at, next->place)};
      }
    }
  }
  ParseFailure f = backtrack_here(s);
  for (const TokenKind k : kinds) f = std::move(f).add_context(k);
  return f;
}
template <class... Ks>
Result<KeywordChoice> keyword_choice(TokenStream& s, TokenKind first, Ks... rest) {
  const TokenKind kinds[] = {first, rest...};
  return keyword_choice(s, std::span<const TokenKind>(kinds));
}

}  // namespace tarv_parser::parser::combinators
