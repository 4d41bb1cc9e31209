// Combinators the rules are written with: optional and repeated parts that note
// their swallowed failure, alternation with error merging, look-aheads, verified
// map and the shared keyword-choice bodies.
#pragma once
#include <array>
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

// Alternation: each alternative from the same checkpoint; the first success or
// the first Cut ends it; Backtracks merge left to right. When all fail the
// position is left where the last alternative stopped.
template <class P0, class... Ps>
auto alt(TokenStream& s, P0&& first, Ps&&... rest) -> std::invoke_result_t<P0&, TokenStream&> {
  using R = std::invoke_result_t<P0&, TokenStream&>;
  const Checkpoint cp = s.checkpoint();
  std::optional<ParseFailure> acc;
  std::optional<R> done;
  auto attempt = [&](auto& p) {
    if (done) return;
    s.rewind(cp);
    R r = p(s);
    if (r.ok()) {
      done.emplace(std::move(r));
      return;
    }
    ParseFailure f = std::move(r).take_failure();
    if (!f.is_backtrack()) {
      done.emplace(std::move(f));
      return;
    }
    acc = acc ? ParseFailure::or_(std::move(*acc), std::move(f)) : std::move(f);
  };
  attempt(first);
  (attempt(rest), ...);
  if (done) return std::move(*done);
  return std::move(*acc);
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

// Tries the tokens in order; none matching is a Backtrack expecting all of
// them in that order.
template <std::size_t N>
Result<KeywordChoice> keyword_choice(TokenStream& s, const std::array<Token, N>& ts) {
  const SpannedToken* next = s.peek();
  if (next) {
    for (std::size_t i = 0; i < N; ++i) {
      if (next->token == ts[i]) {
        const std::uint32_t at = s.position();
        s.set_position(at + 1);
        return KeywordChoice{static_cast<std::uint16_t>(i), Metadata::make(at, next->span)};
      }
    }
  }
  ParseFailure f = backtrack_here(s);
  for (const Token& t : ts) f = std::move(f).add_context(t);
  return f;
}
Result<KeywordChoice> keyword_choice2(TokenStream& s, Token t0, Token t1);
Result<KeywordChoice> keyword_choice3(TokenStream& s, Token t0, Token t1, Token t2);
Result<KeywordChoice> keyword_choice4(TokenStream& s, Token t0, Token t1, Token t2, Token t3);
Result<KeywordChoice> keyword_choice6(TokenStream& s, Token t0, Token t1, Token t2, Token t3,
                                      Token t4, Token t5);

// A rule whose alternatives are single keywords or operators: one node of
// `kind` whose variant is the matched token's index, span that token's.
template <std::size_t N>
Result<Piece> keyword_node(TokenStream& s, NodeKind kind, const std::array<Token, N>& ts) {
  TARV_TRY(c, keyword_choice(s, ts));
  return NodeBuilder(s).add(c.metadata).finish(kind, c.index);
}

}  // namespace tarv_parser::parser::combinators
