// What a grammar rule file includes: the stream, matchers, combinators, memo and stack guard.
//
// How rules are written against this framework:
// - A rule is `Result<Piece> name_parser(TokenStream& s)` (binding-power rules
//   take the minimum power as a second argument). It builds its node directly
//   into the stream's arena with a NodeBuilder, adding every part in source
//   order: token Metadata, the Pieces of sub-rules, and groups.
// - A sub-rule leaves its node on the stream's pending list and returns its
//   Piece; adding that Piece to the builder merges its span, and finishing
//   makes the pending nodes the new node's children. A part that is a tuple,
//   a list or an optional piece is merged as its own group (SpanAcc, or
//   repeat_pieces / opt_piece), because span merging across files depends on
//   the grouping.
// - Failing: return the callee's failure (TARV_TRY) or backtrack_here(s);
//   combinators that catch a Backtrack rewind position, pending list and arena.
// - Recursive rules that alternatives re-parse at the same position go through
//   memoized(s, kRule, arg, body) with an `inline constexpr MemoRule kRule{"name"}`;
//   it also guards the stack. Other recursive rules use TARV_STACK_GUARD.
// - Register the rule by name in src/parser/rules.inc.
//
//   inline constexpr MemoRule kParenExpr{"parenthesised expression"};
//   Result<Piece> paren_expr_parser(TokenStream& s) {
//     return memoized(s, kParenExpr, 0, [](TokenStream& s) -> Result<Piece> {
//       NodeBuilder b(s);
//       TARV_TRY(open, utils::token(s, TokenKind::Paren));
//       b.add(open);
//       TARV_TRY(e, expressions::expression_parser(s));
//       b.add(e);
//       TARV_TRY(close, utils::token(s, TokenKind::EParen));
//       b.add(close);
//       return b.finish(NodeKind::Primary, /*variant=*/7);
//     });
//   }
#pragma once

#include "tarv_parser/parser/combinators.hpp"
#include "tarv_parser/parser/memo.hpp"
#include "tarv_parser/parser/stack_guard.hpp"
#include "tarv_parser/parser/token_stream.hpp"
#include "tarv_parser/parser/utils.hpp"
