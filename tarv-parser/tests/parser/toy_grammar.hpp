// A small grammar over identifiers and punctuation for exercising the framework:
//   list := expr (',' expr)* [';']           (SourceText)
//   expr := term '+' expr | term '*' expr | term   (Expression, variants 0..2; re-parses term)
//   term := '(' list ')' | identifier          (Primary / Identifier), labelled "a term"
// The list inside parentheses makes memoised calls note errors of their own.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tarv_parser/lexer/lexer.hpp"
#include "tarv_parser/parser/parse.hpp"
#include "tarv_parser/parser/rule.hpp"
#include "tarv_syntax/iter.hpp"

namespace toy {

using namespace tarv_parser;
using namespace tarv_parser::parser;
using tarv_parser::lexer::tokens::Token;

inline Token tk(TokenKind k) { return Token::of(k); }

// Counts rule bodies actually run, to show what memoisation saves.
inline int g_term_bodies = 0;

inline constexpr MemoRule kExpr{"expr"};
inline constexpr MemoRule kTerm{"term"};

Result<Piece> expr(TokenStream& s);
Result<Piece> list(TokenStream& s);

inline Result<Piece> identifier(TokenStream& s) {
  using combinators::verified_map;
  TARV_TRY(t, verified_map(s, utils::next_token, [](utils::MatchedToken m) {
             return m.token->token.kind == TokenKind::SimpleIdentifier ? std::optional(m)
                                                                         : std::nullopt;
           }));
  return NodeBuilder(s).add(t.metadata()).finish(NodeKind::Identifier);
}

inline Result<Piece> term(TokenStream& s) {
  return memoized(s, kTerm, 0, [](TokenStream& s) -> Result<Piece> {
    ++g_term_bodies;
    return utils::with_label(s, "a term", [](TokenStream& s) {
      return combinators::alt(
          s,
          [](TokenStream& s) -> Result<Piece> {
            NodeBuilder b(s);
            TARV_TRY(l, utils::token(s, TokenKind::Paren));
            b.add(l);
            TARV_TRY(e, list(s));
            b.add(e);
            TARV_TRY(r, utils::token(s, TokenKind::EParen));
            b.add(r);
            return b.finish(NodeKind::Primary);
          },
          identifier);
    });
  });
}

inline Result<Piece> binary(TokenStream& s, TokenKind op, std::uint16_t variant) {
  NodeBuilder b(s);
  TARV_TRY(l, term(s));
  b.add(l);
  TARV_TRY(o, utils::token(s, op));
  b.add(o);
  TARV_TRY(r, expr(s));
  b.add(r);
  return b.finish(NodeKind::Expression, variant);
}

inline Result<Piece> expr(TokenStream& s) {
  return memoized(s, kExpr, 0, [](TokenStream& s) {
    return combinators::alt(
        s, [](TokenStream& s) { return binary(s, TokenKind::Plus, 0); },
        [](TokenStream& s) { return binary(s, TokenKind::Star, 1); },
        [](TokenStream& s) -> Result<Piece> {
          NodeBuilder b(s);
          TARV_TRY(t, term(s));
          b.add(t);
          return b.finish(NodeKind::Expression, 2);
        });
  });
}

inline Result<Piece> list(TokenStream& s) {
  NodeBuilder b(s);
  TARV_TRY(first, expr(s));
  b.add(first);
  // The comma pairs are one list part, each pair a tuple: merged group by group.
  TARV_TRY(rest, combinators::repeat_pieces(s, [](TokenStream& s) -> Result<Piece> {
             SpanAcc pair(s);
             TARV_TRY(c, utils::token(s, TokenKind::Comma));
             pair.add(c);
             TARV_TRY(e, expr(s));
             pair.add(e);
             return pair.piece();
           }));
  b.add(rest);
  TARV_TRY(semi, combinators::opt_note(s, [](TokenStream& s) { return utils::token(s, TokenKind::SColon); }));
  if (semi) b.add(*semi);
  return b.finish(NodeKind::SourceText);
}

// Tokens of `src` as file `file`, newlines dropped.
inline std::vector<SpannedToken> lex(std::string_view src, std::string_view file = "t.sv") {
  std::vector<SpannedToken> out;
  for (auto& t : lexer::lex_all(src, file))
    if (t.token.kind != TokenKind::Newline) out.push_back(t);
  return out;
}

inline std::string token_text(const Token& t) {
  return std::string(t.has_text() ? t.text() : t.as_str());
}

// A readable rendering of an outcome: the tree dump, or the error.
inline std::string render(const ParseOutcome& o, std::string_view file = "t.sv") {
  std::string out;
  switch (o.status) {
    case ParseOutcome::Status::Ok:
      for (auto id : o.roots) out += tarv_syntax::iter::dump_tree(o.tree.node(id), file);
      out += "end " + std::to_string(o.end) + "\n";
      return out;
    case ParseOutcome::Status::Error: {
      out = "error ";
      out += o.error.found ? token_text(*o.error.found) : std::string("<eoi>");
      out += " ";
      tarv_syntax::iter::append_span_text(out, o.error.span, file);
      for (const auto& e : o.error.expected) {
        out += e.kind == error::Expectation::Kind::Token ? " `" + token_text(e.token) + "`"
                                                         : " <" + std::string(e.label()) + ">";
      }
      return out;
    }
    default:
      return "status " + std::to_string(int(o.status)) + ": " + o.message;
  }
}

}  // namespace toy
