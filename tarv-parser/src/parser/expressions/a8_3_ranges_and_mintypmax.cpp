// The other A.8.3 productions built on the expression parsers: min:typ:max
// forms, parameter values, ranges and part-select ranges, the optional
// bracketed ranges after concatenations and calls, and the pattern that
// follows `matches` inside an expression.
#include "rule_helpers.hpp"
#include "tarv_parser/parser/expressions/expressions.hpp"
#include "tarv_parser/parser/expressions/primaries.hpp"
#include "tarv_parser/parser/general/identifiers.hpp"
#include "tarv_parser/parser/pending_rules.hpp"

namespace tarv_parser::parser::expressions::expressions {

namespace {

using rule_helpers::tok;
using rule_helpers::wrap;
using K = TokenKind;
using rule_helpers::Rule;

// expr | expr `:` expr `:` expr, the three-part form tried first. The single
// form re-parses the first expression, which the memo makes free.
Result<Piece> mintypmax(TokenStream& s, Rule expr, NodeKind kind) {
  return combinators::alt(
      s,
      [=](TokenStream& s) -> Result<Piece> {
        NodeBuilder b(s);
        TARV_TRY(min, expr(s));
        b.add(min);
        TARV_TRY(c1, tok(s, K::Colon));
        b.add(c1);
        TARV_TRY(typ, expr(s));
        b.add(typ);
        TARV_TRY(c2, tok(s, K::Colon));
        b.add(c2);
        TARV_TRY(max, expr(s));
        b.add(max);
        return b.finish(kind, 1);
      },
      [=](TokenStream& s) -> Result<Piece> {
        TARV_TRY(e, expr(s));
        return wrap(s, e, kind, 0);
      });
}

Result<Piece> dollar_param(TokenStream& s, NodeKind kind) {
  TARV_TRY(d, tok(s, K::Dollar));
  return NodeBuilder(s).add(d).finish(kind, 2);
}

Result<Piece> data_type_param(TokenStream& s, NodeKind kind) {
  TARV_TRY(t, pending::data_type_parser(s));
  return wrap(s, t, kind, 1);
}

// left `:` right, both constant expressions.
Result<Piece> range_body(TokenStream& s) {
  NodeBuilder b(s);
  TARV_TRY(l, constant_expression_parser(s));
  b.add(l);
  TARV_TRY(c, tok(s, K::Colon));
  b.add(c);
  TARV_TRY(r, constant_expression_parser(s));
  b.add(r);
  return b.finish(NodeKind::ConstantRange);
}

// base `+:` width | base `-:` width; the base re-parsed for the second form.
Result<Piece> indexed(TokenStream& s, Rule base, NodeKind kind) {
  auto form = [=](TokenKind op, std::uint16_t variant) {
    return [=](TokenStream& s) -> Result<Piece> {
      NodeBuilder b(s);
      TARV_TRY(e, base(s));
      b.add(e);
      TARV_TRY(o, tok(s, op));
      b.add(o);
      TARV_TRY(w, constant_expression_parser(s));
      b.add(w);
      return b.finish(kind, variant);
    };
  };
  return combinators::alt(s, form(K::PlusColon, 0), form(K::MinusColon, 1));
}

// `[` range `]` as one optional group.
Result<Piece> optional_bracketed(TokenStream& s, Rule range) {
  return combinators::opt_piece(s, [range](TokenStream& s) -> Result<Piece> {
    SpanAcc g(s);
    TARV_TRY(l, tok(s, K::Bracket));
    g.add(l);
    TARV_TRY(r, range(s));
    g.add(r);
    TARV_TRY(e, tok(s, K::EBracket));
    g.add(e);
    return g.piece();
  });
}

template <class P>
auto as_variant(P p, NodeKind kind, std::uint16_t variant) {
  return [p, kind, variant](TokenStream& s) -> Result<Piece> {
    TARV_TRY(v, p(s));
    return wrap(s, v, kind, variant);
  };
}

}  // namespace

Result<Piece> mintypmax_expression_parser(TokenStream& s) {
  return mintypmax(s, expression_parser, NodeKind::MintypmaxExpression);
}
Result<Piece> constant_mintypmax_expression_parser(TokenStream& s) {
  return mintypmax(s, constant_expression_parser, NodeKind::ConstantMintypmaxExpression);
}
Result<Piece> module_path_mintypmax_expression_parser(TokenStream& s) {
  return mintypmax(s, module_path_expression_parser, NodeKind::ModulePathMintypmaxExpression);
}

Result<Piece> param_expression_parser(TokenStream& s) {
  constexpr NodeKind k = NodeKind::ParamExpression;
  return combinators::alt(
      s,
      [](TokenStream& s) -> Result<Piece> {
        // A name that `#` follows is a parameterised type, not an expression.
        TARV_TRY(e, mintypmax_expression_parser(s));
        if (rule_helpers::next_is(s, K::Pound)) return backtrack_here(s);
        return wrap(s, e, k, 0);
      },
      [](TokenStream& s) { return data_type_param(s, k); }, [](TokenStream& s) { return dollar_param(s, k); });
}

Result<Piece> constant_param_expression_parser(TokenStream& s) {
  constexpr NodeKind k = NodeKind::ConstantParamExpression;
  return combinators::alt(s, as_variant(constant_mintypmax_expression_parser, k, 0),
                          [](TokenStream& s) { return data_type_param(s, k); },
                          [](TokenStream& s) { return dollar_param(s, k); });
}

Result<Piece> constant_range_parser(TokenStream& s) { return range_body(s); }
Result<Piece> indexed_range_parser(TokenStream& s) {
  return indexed(s, expression_parser, NodeKind::IndexedRange);
}
Result<Piece> constant_indexed_range_parser(TokenStream& s) {
  return indexed(s, constant_expression_parser, NodeKind::ConstantIndexedRange);
}

Result<Piece> part_select_range_parser(TokenStream& s) {
  constexpr NodeKind k = NodeKind::PartSelectRange;
  return combinators::alt(s, as_variant(constant_range_parser, k, 0), as_variant(indexed_range_parser, k, 1));
}
Result<Piece> constant_part_select_range_parser(TokenStream& s) {
  constexpr NodeKind k = NodeKind::ConstantPartSelectRange;
  return combinators::alt(s, as_variant(constant_range_parser, k, 0),
                          as_variant(constant_indexed_range_parser, k, 1));
}

// The part-select range first: it needs `:`, `+:` or `-:` after the first
// expression, so a bracket holding one expression falls through to it.
Result<Piece> range_expression_parser(TokenStream& s) {
  constexpr NodeKind k = NodeKind::RangeExpression;
  return combinators::alt(s, as_variant(part_select_range_parser, k, 1), as_variant(expression_parser, k, 0));
}
Result<Piece> constant_range_expression_parser(TokenStream& s) {
  constexpr NodeKind k = NodeKind::ConstantRangeExpression;
  return combinators::alt(s, as_variant(constant_part_select_range_parser, k, 1),
                          as_variant(constant_expression_parser, k, 0));
}

Result<Piece> genvar_expression_parser(TokenStream& s) {
  TARV_TRY(e, constant_expression_parser(s));
  return wrap(s, e, NodeKind::GenvarExpression);
}

Result<Piece> optional_range_expression(TokenStream& s) { return optional_bracketed(s, range_expression_parser); }
Result<Piece> optional_constant_range_expression(TokenStream& s) {
  return optional_bracketed(s, constant_range_expression_parser);
}

// --- the pattern after `matches`

Result<Piece> pattern_bp_parser(TokenStream& s, BindingPower min) {
  using general::identifiers::member_identifier_parser;
  using pending::pattern_parser;
  constexpr NodeKind k = NodeKind::Pattern;
  // `,` pattern pairs, or `,` member `:` pattern groups, as one list.
  auto tail = [](bool keyed) {
    return [keyed](TokenStream& s) {
      return combinators::repeat_pieces(s, [keyed](TokenStream& s) -> Result<Piece> {
        SpanAcc g(s);
        TARV_TRY(c, tok(s, K::Comma));
        g.add(c);
        if (keyed) {
          TARV_TRY(m, member_identifier_parser(s));
          g.add(m);
          TARV_TRY(colon, tok(s, K::Colon));
          g.add(colon);
        }
        TARV_TRY(p, pattern_parser(s));
        g.add(p);
        return g.piece();
      });
    };
  };
  auto braced = [tail](bool keyed, std::uint16_t variant) {
    return [=](TokenStream& s) -> Result<Piece> {
      NodeBuilder b(s);
      TARV_TRY(a, tok(s, K::Apost));
      b.add(a);
      TARV_TRY(l, tok(s, K::Brace));
      b.add(l);
      if (keyed) {
        TARV_TRY(m, member_identifier_parser(s));
        b.add(m);
        TARV_TRY(colon, tok(s, K::Colon));
        b.add(colon);
      }
      TARV_TRY(p, pattern_parser(s));
      b.add(p);
      TARV_TRY(rest, tail(keyed)(s));
      b.add(rest);
      TARV_TRY(r, tok(s, K::EBrace));
      b.add(r);
      return b.finish(k, variant);
    };
  };
  return combinators::alt(
      s,
      [](TokenStream& s) -> Result<Piece> {
        NodeBuilder b(s);
        TARV_TRY(l, tok(s, K::Paren));
        b.add(l);
        TARV_TRY(p, pattern_parser(s));
        b.add(p);
        TARV_TRY(r, tok(s, K::EParen));
        b.add(r);
        return b.finish(k, 0);
      },
      [](TokenStream& s) -> Result<Piece> {
        NodeBuilder b(s);
        TARV_TRY(d, tok(s, K::Period));
        b.add(d);
        TARV_TRY(v, general::identifiers::variable_identifier_parser(s));
        b.add(v);
        return b.finish(k, 1);
      },
      [](TokenStream& s) -> Result<Piece> {
        NodeBuilder b(s);
        TARV_TRY(d, tok(s, K::Period));
        b.add(d);
        TARV_TRY(star, tok(s, K::Star));
        b.add(star);
        return b.finish(k, 2);
      },
      [min](TokenStream& s) -> Result<Piece> {
        TARV_TRY(e, gen_constant_expression_parser(s, min));
        return wrap(s, e, k, 3);
      },
      [](TokenStream& s) -> Result<Piece> {
        NodeBuilder b(s);
        TARV_TRY(t, tok(s, K::Tagged));
        b.add(t);
        TARV_TRY(m, member_identifier_parser(s));
        b.add(m);
        TARV_TRY(p, combinators::opt_piece(s, pattern_parser));
        b.add(p);
        return b.finish(k, 4);
      },
      braced(false, 5), braced(true, 6));
}

}  // namespace tarv_parser::parser::expressions::expressions
