// The three binding-power expression parsers (A.8.3): expressions, constant
// expressions and module-path expressions. One loop serves every binary
// precedence level; recursion happens only for right operands, the values of
// `?:` and the operands of `&&&` chains. Each parser is memoised by binding
// power and position, so alternatives that re-parse an operand cost nothing.
#include <optional>

#include "tarv_parser/parser/expressions/a8_6_operators.hpp"
#include "tarv_parser/parser/fast_names.hpp"
#include "tarv_parser/parser/grammar.hpp"
#include "tarv_parser/parser/operators.inc"

namespace tarv_parser::parser::expressions::expressions {

namespace {

namespace ops = ::tarv_parser::parser::expressions::operators;
using namespace ::tarv_parser::parser::fast_names;
using V = ExpressionVariant;
using Eocp = ExpressionOrCondPatternVariant;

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

// --- expression

// The prefix forms of an expression. A primary that a list separator or a
// parenthesis follows needs none of the other forms.
constexpr auto kBasicExpression =
    alt(node(V::Primary, primary_parser, look(one_of(K::Comma, K::Paren, K::EParen, K::SColon))),
        node(V::Unary, unary_operator_parser, attribute_instance_vec_parser, primary_parser),
        node(V::IncOrDec, inc_or_dec_expression_parser), node(V::OperatorAssignment, parenthesised(operator_assignment_parser)),
        node(V::TaggedUnion, tagged_union_expression_parser), node(V::Primary, primary_parser));

// `?` attrs value `:` value after a finished predicate: an Expression of the
// conditional variant.
Result<Piece> conditional_tail(TokenStream& s, const Piece& predicate) {
  TARV_TRY(c, extend(s, NodeKind::ConditionalExpression, predicate, K::Quest, attribute_instance_vec_parser,
                     arg(expression_bp_parser, 0), K::Colon, arg(expression_bp_parser, kElsePower)));
  return wrap(s, c, V::Conditional);
}

// `matches` pattern, or nothing (rewound and noted).
Result<std::optional<Piece>> opt_matches(TokenStream& s, BindingPower min) {
  return combinators::opt_note(s, seq(K::Matches, arg(pattern_bp_parser, min)));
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
      TARV_TRY(o, combinators::optional_token(s, K::AmpAmpAmp));
      if (!o) return list.piece();
      amp = *o;
    }
    SpanAcc pair(s);
    pair.add(amp);
    TARV_TRY(e, expression_bp_parser(s, kChainPower));
    TARV_TRY(pattern, opt_matches(s, kChainPower));
    pair.add(pattern ? wrap(s, build(s, NodeKind::CondPattern, e, *pattern), Eocp::CondPattern)
                     : wrap(s, e, Eocp::Expression));
    list.add(pair.piece());
  }
}

// A predicate whose first element is built, then its `&&&` chain, then the
// conditional tail that must follow.
Result<Piece> predicate_then_conditional(TokenStream& s, const Piece& first_element,
                                         std::optional<Metadata> first_amp) {
  TARV_TRY(predicate, extend(s, NodeKind::CondPredicate, first_element,
                             [first_amp](TokenStream& s) { return and_chain(s, first_amp); }));
  return conditional_tail(s, predicate);
}

// --- operands the fast pass builds at once
//
// The commonest operands are a lone name and a literal number. Where nothing
// that could extend them follows, the first form to succeed yields exactly the
// nodes built here, and every form tried before it fails at its first tokens:
// the fast pass builds them at once. The exact pass takes the long way, so that
// errors keep every expectation (and the two passes check each other).

// What primary_literal_parser builds of a literal token (neither a time
// literal nor a cast may follow), or nothing for another token.
std::optional<Piece> fast_literal(TokenStream& s) {
  const std::optional<TokenKind> after = fast_second(s);
  if (!after || *after == K::SimpleIdentifier || *after == K::Apost) return std::nullopt;
  const TokenKind k = s.tokens()[s.position()].kind;
  const auto integral = [&s](NodeKind kind, IntegralNumberVariant v) {
    return wrap_all(s, leaf(s, kind), v, NumberVariant::IntegralNumber, PrimaryLiteralVariant::Number);
  };
  switch (k) {
    case K::UnsignedNumber:
      return wrap_all(s, leaf(s, NodeKind::UnsignedNumber), DecimalNumberVariant::UnsignedNumber,
                      IntegralNumberVariant::DecimalNumber, NumberVariant::IntegralNumber,
                      PrimaryLiteralVariant::Number);
    case K::DecimalNumber: return integral(NodeKind::DecimalNumber, IntegralNumberVariant::DecimalNumber);
    case K::OctalNumber: return integral(NodeKind::OctalNumber, IntegralNumberVariant::OctalNumber);
    case K::BinaryNumber: return integral(NodeKind::BinaryNumber, IntegralNumberVariant::BinaryNumber);
    case K::HexNumber: return integral(NodeKind::HexNumber, IntegralNumberVariant::HexNumber);
    case K::FixedPointNumber:
    case K::ScientificNumber: {
      const Piece real = k == K::FixedPointNumber
                             ? wrap(s, leaf(s, NodeKind::FixedPointNumber), RealNumberVariant::FixedPointNumber)
                             : wrap(s, leaf(s, NodeKind::ScientificNumber), RealNumberVariant::ScientificNumber);
      return wrap_all(s, real, NumberVariant::RealNumber, PrimaryLiteralVariant::Number);
    }
    case K::UnbasedUnsizedLiteral:
      return wrap(s, leaf(s, NodeKind::UnbasedUnsizedLiteral), PrimaryLiteralVariant::UnbasedUnsizedLiteral);
    default: return std::nullopt;
  }
}

std::optional<Piece> fast_selected_name(TokenStream& s);

// An expression's operand: the primary of a name (the scoped, selected form
// with nothing selected) or of a literal.
std::optional<Piece> fast_operand(TokenStream& s) {
  if (std::optional<Piece> name = fast_lone_name(s)) {
    const Piece select = wrap(s, parser::detail::empty_node(s, NodeKind::BitSelect), NodeKind::Select);
    return wrap(s, build(s, PrimaryVariant::HierarchicalIdentifier, *name, select), V::Primary);
  }
  if (std::optional<Piece> literal = fast_literal(s))
    return wrap_all(s, *literal, PrimaryVariant::PrimaryLiteral, V::Primary);
  if (dotted_name_ahead(s)) {  // a hierarchical name: the primary's first form
    const Piece name = dotted_hierarchical_name(s);
    const Piece select = wrap(s, parser::detail::empty_node(s, NodeKind::BitSelect), NodeKind::Select);
    return wrap(s, build(s, PrimaryVariant::HierarchicalIdentifier, name, select), V::Primary);
  }
  return fast_selected_name(s);
}

// What the primary's first form builds of a name and its select (`a[i]`, `a[3:0]`), where
// nothing follows that would make it a step of a longer name, a call, a cast or an increment:
// the select is parsed as the long way parses it, and where anything else follows the
// shortcut is undone.
std::optional<Piece> fast_selected_name(TokenStream& s) {
  if (s.remaining() < 3 || !s.may_prune()) return std::nullopt;
  const ParserToken* t = s.tokens().data() + s.position();
  if (!is_identifier(t[0].kind) || t[1].kind != K::Bracket)
    return std::nullopt;
  s.reached_here();  // where the long way would have stood
  const Checkpoint cp = s.checkpoint();
  const Piece name = wrap(s, *identifier_leaf(s), NodeKind::HierarchicalIdentifier);
  Result<Piece> select = select_parser(s);
  if (select.ok()) {
    const ParserToken* next = s.peek();
    if (!next || !may_extend_name(next->kind))
      return wrap(s, build(s, PrimaryVariant::HierarchicalIdentifier, name, select.value()), V::Primary);
  }
  s.rewind(cp);
  return std::nullopt;
}

// A constant expression's operand: a name is the call of a function without
// arguments (the form tried before the parameter), a literal its primary.
std::optional<Piece> fast_constant_operand(TokenStream& s) {
  using CV = ConstantExpressionVariant;
  if (std::optional<Piece> name = fast_lone_name(s)) {
    return wrap_all(s, *name, NodeKind::HierarchicalTfIdentifier,
                    PsOrHierarchicalTfIdentifierVariant::HierarchicalTfIdentifier, NodeKind::TfCall,
                    SubroutineCallVariant::TfCall, NodeKind::FunctionSubroutineCall, NodeKind::ConstantFunctionCall,
                    ConstantPrimaryVariant::ConstantFunctionCall, CV::ConstantPrimary);
  }
  if (std::optional<Piece> literal = fast_literal(s))
    return wrap_all(s, *literal, ConstantPrimaryVariant::PrimaryLiteral, CV::ConstantPrimary);
  if (dotted_name_ahead(s))  // a method call, as a lone name is a call: the form before the parameter
    return wrap_all(s, dotted_method_call(s), SubroutineCallVariant::MethodCall, NodeKind::FunctionSubroutineCall,
                    NodeKind::ConstantFunctionCall, ConstantPrimaryVariant::ConstantFunctionCall, CV::ConstantPrimary);
  return std::nullopt;
}

Result<Piece> expression_body(TokenStream& s, BindingPower min) {
  Piece cur;
  if (std::optional<Piece> operand = fast_operand(s)) {
    cur = *operand;
  } else {
    TARV_TRY(first, kBasicExpression(s));
    cur = first;
  }
  // Each step takes one operator or ends the expression silently: an operator
  // that cannot be taken is neither returned nor noted.
  for (;;) {
    const ParserToken* next = s.peek();
    if (!next) return cur;
    const TokenKind k = next->kind;
    const int bi = ops::binary_operator_index(k);
    if (bi >= 0 && ops::kBinaryLeftPower[bi] >= min) {
      TARV_TRY(binary, extend(s, V::Binary, cur, node(static_cast<BinaryOperatorVariant>(bi), k),
                              attribute_instance_vec_parser, arg(expression_bp_parser, ops::kBinaryRightPower[bi])));
      cur = binary;
    } else if (k == K::Quest && min <= kQuestMax) {
      const Piece element = wrap(s, cur, Eocp::Expression);
      TARV_TRY(c, conditional_tail(s, wrap(s, element, NodeKind::CondPredicate)));
      cur = c;
    } else if (k == K::Matches && min <= kMatchesMax) {
      TARV_TRY(cond, extend(s, NodeKind::CondPattern, cur, K::Matches, arg(pattern_bp_parser, kChainPower)));
      TARV_TRY(c, predicate_then_conditional(s, wrap(s, cond, Eocp::CondPattern), std::nullopt));
      cur = c;
    } else if (k == K::AmpAmpAmp && min <= kAndAndAndMax) {
      const Piece element = wrap(s, cur, Eocp::Expression);
      TARV_TRY(amp, utils::token(s, K::AmpAmpAmp));
      TARV_TRY(c, predicate_then_conditional(s, element, amp));
      cur = c;
    } else if (k == K::Inside && min <= kInsideMax) {
      TARV_TRY(in, extend(s, NodeKind::InsideExpression, cur, K::Inside, braced(range_list_parser)));
      cur = wrap(s, in, V::Inside);
    } else {
      return cur;
    }
  }
}

// --- constant and module-path expressions

// The loop shared by constant and module-path expressions: binary operators
// of one table and `?`.
template <class ExprV, class OpV>
struct SmallFamily {
  ExprV binary;
  ExprV conditional;
  int (*op_index)(TokenKind) noexcept;
  const std::uint8_t* left;
  const std::uint8_t* right;
  // The conditional form is a node of its own (module paths) or a variant's tuple (constants).
  bool conditional_node;
  Result<Piece> (*self)(TokenStream&, BindingPower);
};

template <class ExprV, class OpV>
Result<Piece> small_family_loop(TokenStream& s, const SmallFamily<ExprV, OpV>& f, Piece cur, BindingPower min) {
  for (;;) {
    const ParserToken* next = s.peek();
    if (!next) return cur;
    const int bi = f.op_index(next->kind);
    if (next->kind == K::Star && s.in(Context::AttributeValue) && s.remaining() > 1 &&
        s.tokens()[s.position() + 1].kind == K::EParen)
      return cur;  // the `*` `)` closing an attribute instance
    if (bi >= 0 && f.left[bi] >= min) {
      TARV_TRY(binary, extend(s, f.binary, cur, node(static_cast<OpV>(bi), next->kind),
                              attribute_instance_vec_parser, arg(f.self, f.right[bi])));
      cur = binary;
    } else if (next->kind == K::Quest && min <= kQuestMax) {
      const auto tail = flat(K::Quest, attribute_instance_vec_parser, arg(f.self, 0), K::Colon, arg(f.self, kElsePower));
      if (f.conditional_node) {
        TARV_TRY(c, extend(s, NodeKind::ModulePathConditionalExpression, cur, tail));
        cur = wrap(s, c, f.conditional);
      } else {
        TARV_TRY(c, extend(s, f.conditional, cur, tail));
        cur = c;
      }
    } else {
      return cur;
    }
  }
}

using CV = ConstantExpressionVariant;
using MV = ModulePathExpressionVariant;

const SmallFamily<CV, BinaryOperatorVariant> kConstantFamily{
    CV::Binary, CV::Conditional, ops::binary_operator_index, ops::kBinaryLeftPower, ops::kBinaryRightPower,
    false, constant_expression_bp_parser};
const SmallFamily<MV, BinaryModulePathOperatorVariant> kModulePathFamily{
    MV::Binary, MV::Conditional, ops::binary_module_path_operator_index, ops::kModulePathLeftPower,
    ops::kModulePathRightPower, true, module_path_expression_bp_parser};

constexpr auto kConstantPrefix =
    alt(node(CV::ConstantPrimary, constant_primary_parser),
        node(CV::Unary, unary_operator_parser, attribute_instance_vec_parser, constant_primary_parser));
constexpr auto kModulePathPrefix =
    alt(node(MV::ModulePathPrimary, module_path_primary_parser),
        node(MV::Unary, unary_module_path_operator_parser, attribute_instance_vec_parser, module_path_primary_parser));

}  // namespace

Result<Piece> expression_bp_parser(TokenStream& s, BindingPower min) {
  return memoized(s, kExpression, min, [min](TokenStream& s) { return expression_body(s, min); });
}
// The fast pass builds lone operands at once (fast_operand); the loop takes operators and their
// operands.
TARV_FIRST_TAKES(expression_bp_parser, true, kBasicExpression,
                 seq(kBasicExpression, takes_kinds(ops::table::kBinaryOperatorTokens), attribute_instance_vec_parser,
                     K::Quest, K::Colon, K::Matches, arg(pattern_bp_parser, 0), K::AmpAmpAmp, K::Inside,
                     braced(range_list_parser), arg(expression_bp_parser, 0)))
TARV_MEMO_LIKE(kExpression, expression_bp_parser)
TARV_RULE(expression, arg(expression_bp_parser, 0))

// An attribute value parses differently (see small_family_loop); the memo keeps
// the two apart by the grammar context.
Result<Piece> constant_expression_bp_parser(TokenStream& s, BindingPower min) {
  return memoized(s, kConstantExpression, min, [min](TokenStream& s) -> Result<Piece> {
    if (std::optional<Piece> operand = fast_constant_operand(s)) return small_family_loop(s, kConstantFamily, *operand, min);
    TARV_TRY(first, kConstantPrefix(s));
    return small_family_loop(s, kConstantFamily, first, min);
  });
}
TARV_FIRST_TAKES(constant_expression_bp_parser, true, kConstantPrefix,
                 seq(kConstantPrefix, takes_kinds(ops::table::kBinaryOperatorTokens), attribute_instance_vec_parser, K::Quest,
                     K::Colon, arg(constant_expression_bp_parser, 0)))
TARV_MEMO_LIKE(kConstantExpression, constant_expression_bp_parser)
TARV_RULE(constant_expression, arg(constant_expression_bp_parser, 0))

Result<Piece> module_path_expression_bp_parser(TokenStream& s, BindingPower min) {
  return memoized(s, kModulePathExpression, min, [min](TokenStream& s) -> Result<Piece> {
    TARV_TRY(first, kModulePathPrefix(s));
    return small_family_loop(s, kModulePathFamily, first, min);
  });
}
TARV_FIRST_TAKES(module_path_expression_bp_parser, false, kModulePathPrefix,
                 seq(kModulePathPrefix, takes_kinds(ops::table::kBinaryModulePathOperatorTokens),
                     attribute_instance_vec_parser, K::Quest, K::Colon, arg(module_path_expression_bp_parser, 0)))
TARV_MEMO_LIKE(kModulePathExpression, module_path_expression_bp_parser)
TARV_RULE(module_path_expression, arg(module_path_expression_bp_parser, 0))

// --- increments, decrements and tagged unions

TARV_RULE(inc_or_dec_expression,
          alt(node(IncOrDecExpressionVariant::Prefix, inc_or_dec_operator_parser, attribute_instance_vec_parser,
                   variable_lvalue_parser),
              // Every operand tries this form: the fast pass first looks for the operator.
              node(IncOrDecExpressionVariant::Postfix, fast_needs_ahead(K::PlusPlus, K::MinusMinus),
                   variable_lvalue_parser, attribute_instance_vec_parser, inc_or_dec_operator_parser)))

TARV_RULE(tagged_union_expression, node(NodeKind::TaggedUnionExpression, K::Tagged, member_identifier_parser, opt(primary_parser)))

}  // namespace tarv_parser::parser::expressions::expressions
