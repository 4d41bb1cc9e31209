// A small grammar over identifiers and punctuation for exercising the framework:
//   list := expr (',' expr)* [';']           (SourceText)
//   expr := term '+' expr | term '*' expr | term   (Expression, variants 0..2; re-parses term)
//   term := '(' list ')' | identifier          (Primary / Identifier), labelled "an identifier"
// The list inside parentheses makes memoised calls note errors of their own.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tarv_parser/lexer/lexer.hpp"
#include "tarv_parser/parser/grammar.hpp"
#include "tarv_parser/parser/parse.hpp"
#include "tarv_syntax/iter.hpp"

namespace toy {

using namespace tarv_parser;
using namespace tarv_parser::parser;
using tarv_parser::lexer::tokens::Token;
namespace g = tarv_parser::parser::grammar;

inline Token tk(TokenKind k) { return Token::of(k); }

// Counts rule bodies actually run, to show what memoisation saves.
inline int g_term_bodies = 0;

inline constexpr MemoRule kExpr{"expr"};
inline constexpr MemoRule kTerm{"term"};

Result<Piece> expr(TokenStream& s);
Result<Piece> list(TokenStream& s);

// The toy's expression variants are its own numbering of the kind's variants.
constexpr auto kPlus = static_cast<g::ExpressionVariant>(0);
constexpr auto kStar = static_cast<g::ExpressionVariant>(1);
constexpr auto kTermOnly = static_cast<g::ExpressionVariant>(2);

inline Result<Piece> identifier(TokenStream& s) {
  return g::node(NodeKind::Identifier, [](TokenStream& s) -> Result<Metadata> {
    using combinators::verified_map;
    TARV_TRY(t, verified_map(s, utils::next_token, [](utils::MatchedToken m) {
               return m.token->kind == TokenKind::SimpleIdentifier ? std::optional(m) : std::nullopt;
             }));
    return t.metadata();
  })(s);
}

inline Result<Piece> term(TokenStream& s) {
  return g::memo(kTerm, [](TokenStream& s) -> Result<Piece> {
    ++g_term_bodies;
    return g::labelled(g::Label::Identifier, g::alt(g::node(NodeKind::Primary, g::K::Paren, list, g::K::EParen), identifier))(s);
  })(s);
}

inline Result<Piece> expr(TokenStream& s) {
  return g::memo(kExpr, g::alt(g::node(kPlus, term, g::K::Plus, expr), g::node(kStar, term, g::K::Star, expr),
                               g::node(kTermOnly, term)))(s);
}

// The comma pairs are one list part, each pair a tuple: merged group by group.
inline Result<Piece> list(TokenStream& s) {
  return g::node(NodeKind::SourceText, expr, g::many(g::K::Comma, expr), g::opt(g::K::SColon))(s);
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
      for (auto id : o.roots) out += tarv_syntax::iter::render_tree(o.tree.node(id), {file});
      out += "end " + std::to_string(o.end) + "\n";
      return out;
    case ParseOutcome::Status::Error: {
      out = "error ";
      out += o.error.found ? token_text(*o.error.found) : std::string("<eoi>");
      out += " ";
      tarv_syntax::iter::append_span_text(out, o.error.span, file);
      for (const auto& e : o.error.expected) {
        out += e.kind == error::Expectation::Kind::Token ? " `" + token_text(e.token()) + "`"
                                                         : " <" + std::string(e.label()) + ">";
      }
      return out;
    }
    default:
      return "status " + std::to_string(int(o.status)) + ": " + o.message;
  }
}

}  // namespace toy
