// The three binding-power expression parsers (A.8.3): expressions, constant
// expressions and module-path expressions. One loop serves every binary
// precedence level; recursion happens only for right operands, the values of
// `?:` and the operands of `&&&` chains. Each parser is memoised by binding
// power and position, so alternatives that re-parse an operand cost nothing.
#include "tarv_parser/parser/expressions/expressions.hpp"

#include "rule_helpers.hpp"
#include "tarv_parser/parser/expressions/operators.hpp"
#include "tarv_parser/parser/expressions/primaries.hpp"
#include "tarv_parser/parser/general/identifiers.hpp"
#include "tarv_parser/parser/operators.inc"
#include "tarv_parser/parser/pending_rules.hpp"

namespace tarv_parser::parser::expressions::expressions {

namespace {

using rule_helpers::tok;
using rule_helpers::wrap;
using K = TokenKind;
using general::attributes::attribute_instance_vec_parser;
namespace ops = ::tarv_parser::parser::expressions::operators;

inline constexpr MemoRule kExpression{"expression"};
inline constexpr MemoRule kConstantExpression{"constant expression"};
inline constexpr MemoRule kModulePathExpression{"module path expression"};

// Powers of the operators that are not binary operators (the special set of
// the operator table): each is taken when the minimum is at most its left
// power; its right power is that of the operand after it.
namespace special = ops::table;
constexpr BindingPower kQuestMax = special::kSpecialOperatorLeftPower[0];
constexpr BindingPower kElsePower = special::kSpecialOperatorRightPower[0];  // the value otherwise of `?:`
constexpr BindingPower kMatchesMax = special::kSpecialOperatorLeftPower[1];
constexpr BindingPower kChainPower = special::kSpecialOperatorRightPower[1];  // patterns and `&&&` operands
constexpr BindingPower kAndAndAndMax = special::kSpecialOperatorLeftPower[2];
constexpr BindingPower kInsideMax = special::kSpecialOperatorLeftPower[3];
static_assert(special::kSpecialOperatorTokens[0] == TokenKind::Quest &&
              special::kSpecialOperatorTokens[1] == TokenKind::Matches &&
              special::kSpecialOperatorTokens[2] == TokenKind::AmpAmpAmp &&
              special::kSpecialOperatorTokens[3] == TokenKind::Inside);
static_assert(special::kSpecialOperatorRightPower[2] == kChainPower);

// The next token as a binary operator node of variant `index`.
Result<Piece> take_operator(TokenStream& s, NodeKind kind, int index) {
  return ops::token_to_variant_map(s, s.peek()->token, kind, static_cast<std::uint16_t>(index));
}

// --- expression

// The prefix forms of an expression, each wrapped in its Expression variant.
Result<Piece> basic_expression_parser(TokenStream& s) {
  using primaries::primary_parser;
  return combinators::alt(
      s,
      [](TokenStream& s) -> Result<Piece> {
        // A primary that a list separator or a parenthesis follows needs none
        // of the other forms.
        TARV_TRY(p, primary_parser(s));
        TARV_TRY(next, combinators::look_ahead(s, [](TokenStream& s) {
                   return primaries::one_of_four_tokens(s, K::Comma, K::Paren, K::EParen, K::SColon);
                 }));
        (void)next;
        return wrap(s, p, NodeKind::Expression, 0);
      },
      [](TokenStream& s) -> Result<Piece> {
        NodeBuilder b(s);
        TARV_TRY(op, ops::unary_operator_parser(s));
        b.add(op);
        TARV_TRY(attrs, attribute_instance_vec_parser(s));
        b.add(attrs);
        TARV_TRY(p, primary_parser(s));
        b.add(p);
        return b.finish(NodeKind::Expression, 1);
      },
      [](TokenStream& s) -> Result<Piece> {
        TARV_TRY(e, inc_or_dec_expression_parser(s));
        return wrap(s, e, NodeKind::Expression, 2);
      },
      [](TokenStream& s) -> Result<Piece> {
        NodeBuilder b(s);
        TARV_TRY(l, tok(s, K::Paren));
        b.add(l);
        TARV_TRY(a, pending::operator_assignment_parser(s));
        b.add(a);
        TARV_TRY(r, tok(s, K::EParen));
        b.add(r);
        return b.finish(NodeKind::Expression, 3);
      },
      [](TokenStream& s) -> Result<Piece> {
        TARV_TRY(e, tagged_union_expression_parser(s));
        return wrap(s, e, NodeKind::Expression, 7);
      },
      [](TokenStream& s) -> Result<Piece> {
        TARV_TRY(p, primary_parser(s));
        return wrap(s, p, NodeKind::Expression, 0);
      });
}

// `?` attrs value `:` value, after a finished predicate: an Expression of the
// conditional variant.
Result<Piece> conditional_tail(TokenStream& s, const Piece& predicate) {
  NodeBuilder c(s, predicate);
  TARV_TRY(q, tok(s, K::Quest));
  c.add(q);
  TARV_TRY(attrs, attribute_instance_vec_parser(s));
  c.add(attrs);
  TARV_TRY(yes, expression_bp_parser(s, 0));
  c.add(yes);
  TARV_TRY(colon, tok(s, K::Colon));
  c.add(colon);
  TARV_TRY(no, expression_bp_parser(s, kElsePower));
  c.add(no);
  return wrap(s, c.finish(NodeKind::ConditionalExpression), NodeKind::Expression, 5);
}

// `matches` pattern, or nothing (rewound and noted).
Result<std::optional<Piece>> opt_matches(TokenStream& s, BindingPower min) {
  return combinators::opt_note(s, [min](TokenStream& s) -> Result<Piece> {
    SpanAcc g(s);
    TARV_TRY(m, tok(s, K::Matches));
    g.add(m);
    TARV_TRY(p, gen_pattern_parser(min)(s));
    g.add(p);
    return g.piece();
  });
}

// The `&&&` pairs of a predicate, as one list. `first` is the `&&&` the
// operator step already took, if any; later ones are optional.
Result<Piece> and_chain(TokenStream& s, std::optional<Metadata> first) {
  SpanAcc list(s);
  for (;;) {
    Metadata amp;
    if (first) {
      amp = *first;
      first.reset();
    } else {
      TARV_TRY(o, combinators::optional_token(s, Token::of(K::AmpAmpAmp)));
      if (!o) return list.piece();
      amp = *o;
    }
    SpanAcc pair(s);
    pair.add(amp);
    TARV_TRY(e, expression_bp_parser(s, kChainPower));
    NodeBuilder cond(s, e);
    TARV_TRY(pattern, opt_matches(s, kChainPower));
    Piece operand;
    if (pattern) {
      cond.add(*pattern);
      operand = wrap(s, cond.finish(NodeKind::CondPattern), NodeKind::ExpressionOrCondPattern, 1);
    } else {
      operand = wrap(s, e, NodeKind::ExpressionOrCondPattern, 0);
    }
    pair.add(operand);
    list.add(pair.piece());
  }
}

// A predicate whose first element is built, then its `&&&` chain, then the
// conditional tail that must follow.
Result<Piece> predicate_then_conditional(TokenStream& s, const Piece& first_element,
                                         std::optional<Metadata> first_amp) {
  NodeBuilder pred(s, first_element);
  TARV_TRY(chain, and_chain(s, first_amp));
  pred.add(chain);
  return conditional_tail(s, pred.finish(NodeKind::CondPredicate));
}

Result<Piece> expression_body(TokenStream& s, BindingPower min) {
  TARV_TRY(first, basic_expression_parser(s));
  Piece cur = first;
  // Each step takes one operator or ends the expression silently: an operator
  // that cannot be taken is neither returned nor noted.
  for (;;) {
    const SpannedToken* next = s.peek();
    if (!next) return cur;
    const TokenKind k = next->token.kind;
    const int bi = ops::binary_operator_index(k);
    if (bi >= 0 && ops::kBinaryLeftPower[bi] >= min) {
      NodeBuilder b(s, cur);
      TARV_TRY(op, take_operator(s, NodeKind::BinaryOperator, bi));
      b.add(op);
      TARV_TRY(attrs, attribute_instance_vec_parser(s));
      b.add(attrs);
      TARV_TRY(right, expression_bp_parser(s, ops::kBinaryRightPower[bi]));
      b.add(right);
      cur = b.finish(NodeKind::Expression, 4);
    } else if (k == K::Quest && min <= kQuestMax) {
      Piece element = wrap(s, cur, NodeKind::ExpressionOrCondPattern, 0);
      TARV_TRY(c, conditional_tail(s, wrap(s, element, NodeKind::CondPredicate)));
      cur = c;
    } else if (k == K::Matches && min <= kMatchesMax) {
      NodeBuilder cond(s, cur);
      TARV_TRY(m, tok(s, K::Matches));
      cond.add(m);
      TARV_TRY(pattern, pattern_bp_parser(s, kChainPower));
      cond.add(pattern);
      Piece element = wrap(s, cond.finish(NodeKind::CondPattern), NodeKind::ExpressionOrCondPattern, 1);
      TARV_TRY(c, predicate_then_conditional(s, element, std::nullopt));
      cur = c;
    } else if (k == K::AmpAmpAmp && min <= kAndAndAndMax) {
      Piece element = wrap(s, cur, NodeKind::ExpressionOrCondPattern, 0);
      TARV_TRY(amp, tok(s, K::AmpAmpAmp));
      TARV_TRY(c, predicate_then_conditional(s, element, amp));
      cur = c;
    } else if (k == K::Inside && min <= kInsideMax) {
      NodeBuilder in(s, cur);
      TARV_TRY(kw, tok(s, K::Inside));
      in.add(kw);
      TARV_TRY(l, tok(s, K::Brace));
      in.add(l);
      TARV_TRY(list, pending::range_list_parser(s));
      in.add(list);
      TARV_TRY(r, tok(s, K::EBrace));
      in.add(r);
      cur = wrap(s, in.finish(NodeKind::InsideExpression), NodeKind::Expression, 6);
    } else {
      return cur;
    }
  }
}

// --- constant expression

// The prefix of the constant and module-path forms: a primary, or a unary
// operator, its attributes and a primary.
template <Result<Piece> (*Primary)(TokenStream&), Result<Piece> (*Unary)(TokenStream&), NodeKind Kind>
Result<Piece> small_family_prefix(TokenStream& s) {
  return combinators::alt(
      s,
      [](TokenStream& s) -> Result<Piece> {
        TARV_TRY(p, Primary(s));
        return wrap(s, p, Kind, 0);
      },
      [](TokenStream& s) -> Result<Piece> {
        NodeBuilder b(s);
        TARV_TRY(op, Unary(s));
        b.add(op);
        TARV_TRY(attrs, attribute_instance_vec_parser(s));
        b.add(attrs);
        TARV_TRY(p, Primary(s));
        b.add(p);
        return b.finish(Kind, 1);
      });
}

Result<Piece> constant_prefix(TokenStream& s) {
  return small_family_prefix<primaries::constant_primary_parser, ops::unary_operator_parser,
                             NodeKind::ConstantExpression>(s);
}

// The loop shared by constant and module-path expressions: binary operators
// of one table and `?`. `self` parses an operand at a power.
struct SmallFamily {
  NodeKind expression;
  NodeKind op_kind;
  int (*op_index)(TokenKind) noexcept;
  const std::uint8_t* left;
  const std::uint8_t* right;
  std::uint16_t binary_variant;
  std::uint16_t conditional_variant;
  NodeKind conditional_node;  // the record wrapped by the conditional variant, or the expression itself
  Result<Piece> (*self)(TokenStream&, BindingPower);
};

Result<Piece> small_family_loop(TokenStream& s, const SmallFamily& f, Piece cur, BindingPower min) {
  for (;;) {
    const SpannedToken* next = s.peek();
    if (!next) return cur;
    const int bi = f.op_index(next->token.kind);
    if (next->token.kind == K::Star && s.in_attribute_value() && s.remaining() > 1 &&
        s.tokens()[s.position() + 1].token.kind == K::EParen)
      return cur;  // the `*` `)` closing an attribute instance
    if (bi >= 0 && f.left[bi] >= min) {
      NodeBuilder b(s, cur);
      TARV_TRY(op, take_operator(s, f.op_kind, bi));
      b.add(op);
      TARV_TRY(attrs, attribute_instance_vec_parser(s));
      b.add(attrs);
      TARV_TRY(right, f.self(s, f.right[bi]));
      b.add(right);
      cur = b.finish(f.expression, f.binary_variant);
    } else if (next->token.kind == K::Quest && min <= kQuestMax) {
      NodeBuilder c(s, cur);
      TARV_TRY(q, tok(s, K::Quest));
      c.add(q);
      TARV_TRY(attrs, attribute_instance_vec_parser(s));
      c.add(attrs);
      TARV_TRY(yes, f.self(s, 0));
      c.add(yes);
      TARV_TRY(colon, tok(s, K::Colon));
      c.add(colon);
      TARV_TRY(no, f.self(s, kElsePower));
      c.add(no);
      if (f.conditional_node == f.expression) {
        cur = c.finish(f.expression, f.conditional_variant);
      } else {
        cur = wrap(s, c.finish(f.conditional_node), f.expression, f.conditional_variant);
      }
    } else {
      return cur;
    }
  }
}

const SmallFamily kConstantFamily{NodeKind::ConstantExpression,
                                  NodeKind::BinaryOperator,
                                  ops::binary_operator_index,
                                  ops::kBinaryLeftPower,
                                  ops::kBinaryRightPower,
                                  2,
                                  3,
                                  NodeKind::ConstantExpression,
                                  constant_expression_bp_parser};

// --- module-path expression

Result<Piece> module_path_prefix(TokenStream& s) {
  return small_family_prefix<primaries::module_path_primary_parser, ops::unary_module_path_operator_parser,
                             NodeKind::ModulePathExpression>(s);
}

const SmallFamily kModulePathFamily{NodeKind::ModulePathExpression,
                                    NodeKind::BinaryModulePathOperator,
                                    ops::binary_module_path_operator_index,
                                    ops::kModulePathLeftPower,
                                    ops::kModulePathRightPower,
                                    2,
                                    3,
                                    NodeKind::ModulePathConditionalExpression,
                                    module_path_expression_bp_parser};

}  // namespace

Result<Piece> expression_bp_parser(TokenStream& s, BindingPower min) {
  return memoized(s, kExpression, min, [min](TokenStream& s) { return expression_body(s, min); });
}
Result<Piece> expression_parser(TokenStream& s) { return expression_bp_parser(s, 0); }

Result<Piece> constant_expression_bp_parser(TokenStream& s, BindingPower min) {
  // An attribute value parses differently (see small_family_loop), so it is remembered apart.
  const std::uint32_t key = min | (s.in_attribute_value() ? 0x100u : 0u);
  return memoized(s, kConstantExpression, key, [min](TokenStream& s) -> Result<Piece> {
    TARV_TRY(first, constant_prefix(s));
    return small_family_loop(s, kConstantFamily, first, min);
  });
}
Result<Piece> constant_expression_parser(TokenStream& s) { return constant_expression_bp_parser(s, 0); }

Result<Piece> module_path_expression_bp_parser(TokenStream& s, BindingPower min) {
  return memoized(s, kModulePathExpression, min, [min](TokenStream& s) -> Result<Piece> {
    TARV_TRY(first, module_path_prefix(s));
    return small_family_loop(s, kModulePathFamily, first, min);
  });
}
Result<Piece> module_path_expression_parser(TokenStream& s) { return module_path_expression_bp_parser(s, 0); }

Result<Piece> optional_matches_pattern(TokenStream& s, BindingPower min) {
  TARV_TRY(p, opt_matches(s, min));
  return p ? *p : Piece();
}

// --- increments, decrements and tagged unions

Result<Piece> inc_or_dec_expression_parser(TokenStream& s) {
  using expression_left_side_values::variable_lvalue_parser;
  return combinators::alt(
      s,
      [](TokenStream& s) -> Result<Piece> {
        NodeBuilder b(s);
        TARV_TRY(op, ops::inc_or_dec_operator_parser(s));
        b.add(op);
        TARV_TRY(attrs, attribute_instance_vec_parser(s));
        b.add(attrs);
        TARV_TRY(v, variable_lvalue_parser(s));
        b.add(v);
        return b.finish(NodeKind::IncOrDecExpression, 0);
      },
      [](TokenStream& s) -> Result<Piece> {
        NodeBuilder b(s);
        TARV_TRY(v, variable_lvalue_parser(s));
        b.add(v);
        TARV_TRY(attrs, attribute_instance_vec_parser(s));
        b.add(attrs);
        TARV_TRY(op, ops::inc_or_dec_operator_parser(s));
        b.add(op);
        return b.finish(NodeKind::IncOrDecExpression, 1);
      });
}

Result<Piece> tagged_union_expression_parser(TokenStream& s) {
  NodeBuilder b(s);
  TARV_TRY(kw, tok(s, K::Tagged));
  b.add(kw);
  TARV_TRY(member, general::identifiers::member_identifier_parser(s));
  b.add(member);
  TARV_TRY(p, combinators::opt_piece(s, primaries::primary_parser));
  b.add(p);
  return b.finish(NodeKind::TaggedUnionExpression);
}

}  // namespace tarv_parser::parser::expressions::expressions
