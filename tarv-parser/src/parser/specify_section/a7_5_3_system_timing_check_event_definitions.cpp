// Timing check events (edge control, terminal, `&&&` condition), edge
// descriptors, and the conditions after `&&&`.
#include <string_view>

#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::specify_section::system_timing_checks::system_timing_check_event_definitions {

namespace {

using ED = EdgeDescriptorVariant;

constexpr bool is_identifier(TokenKind k) { return k == K::SimpleIdentifier || k == K::EscapedIdentifier; }

// `01` and `10` are one number token each; `x0`, `x1`, `z0`, `z1` one identifier.
int number_descriptor(std::string_view t) { return t == "01" ? int(ED::ZeroOne) : t == "10" ? int(ED::OneZero) : -1; }
int x_descriptor(std::string_view t) {
  return (t == "x0" || t == "X0") ? int(ED::XZero) : (t == "x1" || t == "X1") ? int(ED::XOne) : -1;
}
int z_descriptor(std::string_view t) {
  return (t == "z0" || t == "Z0") ? int(ED::ZZero) : (t == "z1" || t == "Z1") ? int(ED::ZOne) : -1;
}

// A descriptor of one token, read as the unsigned-number or the identifier
// rule reads it (failing with that rule's label on another kind); a token of
// the right kind but the wrong text fails there with no expectation. Only a
// simple identifier can have the right text.
Result<Piece> one_token_descriptor(TokenStream& s, bool number, int (*pick)(std::string_view)) {
  const ParserToken* t = s.peek();
  if (!t || !(number ? t->kind == K::UnsignedNumber : is_identifier(t->kind)))
    return backtrack_here(s).add_context(number ? Label::UnsignedNumber : Label::Identifier);
  const int v = (number || t->kind == K::SimpleIdentifier) ? pick(s.text(s.position())) : -1;
  if (v < 0) return backtrack_here(s);
  const std::uint32_t at = s.position();
  s.set_position(at + 1);
  return build(s, static_cast<ED>(v), Piece(Metadata::make(at, t->place)));
}

// `0` or `1`, then the one-letter simple identifier `letter` in either case:
// `0x` reaches the parser as two tokens. A failure of the letter lies at it.
Result<Piece> pair_descriptor(TokenStream& s, char letter, ED zero, ED one) {
  const ParserToken* n = s.peek();
  if (!n || n->kind != K::UnsignedNumber)
    return backtrack_here(s).add_context(Label::UnsignedNumber).add_context(Label::ZeroOrOne);
  const std::string_view digit = s.text(s.position());
  if (digit != "0" && digit != "1") return backtrack_here(s).add_context(Label::ZeroOrOne);
  const std::uint32_t at = s.position();
  s.set_position(at + 1);
  const ParserToken* l = s.peek();
  if (!l || !is_identifier(l->kind)) return backtrack_here(s).add_context(Label::Identifier);
  const std::string_view text = s.text(at + 1);
  const char upper = static_cast<char>(letter - 'a' + 'A');
  if (l->kind != K::SimpleIdentifier || text.size() != 1 || (text[0] != letter && text[0] != upper))
    return backtrack_here(s);
  s.set_position(at + 2);
  return build(s, digit == "0" ? zero : one, Piece(Metadata::make(at, n->place)),
               Piece(Metadata::make(at + 1, l->place)));
}

// The scalar constants, by the exact text of their one number token. A based
// number without a size carries the white space before its apostrophe in its
// token; that space is not part of the literal, so `en == 'b1` is compared
// as `'b1`.
int scalar_constant_of(const Token& t) {
  static constexpr std::string_view kBinary[] = {"1'b0", "1'b1", "1'B0", "1'B1", "'b0", "'b1", "'B0", "'B1"};
  if (t.kind == K::BinaryNumber) {
    std::string_view text = t.text();
    const std::size_t literal = text.find_first_of("0123456789'");
    if (literal != std::string_view::npos) text.remove_prefix(literal);
    for (int i = 0; i < 8; ++i)
      if (text == kBinary[i]) return i;
  } else if (t.kind == K::UnsignedNumber) {
    if (t.text() == "1") return int(ScalarConstantVariant::One);
    if (t.text() == "0") return int(ScalarConstantVariant::Zero);
  }
  return -1;
}

// The only child of node `id` when it is of kind `kind` and variant `v`.
NodeId only_child(const Tree& t, NodeId id, NodeKind kind, std::uint16_t v) {
  if (id == tarv_syntax::kNoNode) return id;
  const tarv_syntax::NodeRec& r = t.rec(id);
  if (r.kind != kind || r.variant != v || t.children_of(id).size() != 1) return tarv_syntax::kNoNode;
  return t.children_of(id)[0];
}

// The token of an expression that is a bare number literal and a scalar
// constant (`1'b0` ... `'B1`, `1`, `0`), with its variant; -1 otherwise.
std::pair<int, std::uint32_t> scalar_constant_in(const TokenStream& s, NodeId expression) {
  const Tree& t = s.tree();
  NodeId id = only_child(t, expression, NodeKind::Expression, std::uint16_t(ExpressionVariant::Primary));
  id = only_child(t, id, NodeKind::Primary, std::uint16_t(PrimaryVariant::PrimaryLiteral));
  id = only_child(t, id, NodeKind::PrimaryLiteral, std::uint16_t(PrimaryLiteralVariant::Number));
  id = only_child(t, id, NodeKind::Number, std::uint16_t(NumberVariant::IntegralNumber));
  if (id == tarv_syntax::kNoNode || t.kind_of(id) != NodeKind::IntegralNumber) return {-1, 0};
  NodeId leaf = only_child(t, id, NodeKind::IntegralNumber, std::uint16_t(IntegralNumberVariant::BinaryNumber));
  if (leaf == tarv_syntax::kNoNode) {
    leaf = only_child(t, id, NodeKind::IntegralNumber, std::uint16_t(IntegralNumberVariant::DecimalNumber));
    leaf = only_child(t, leaf, NodeKind::DecimalNumber, std::uint16_t(DecimalNumberVariant::UnsignedNumber));
  }
  if (leaf == tarv_syntax::kNoNode) return {-1, 0};
  const std::uint32_t token = t.rec(leaf).span.anchor;  // a leaf's span is its token's
  return {scalar_constant_of(s.token(token)), token};
}

using SV = ScalarTimingCheckConditionVariant;

// One expression, then sorted by its top alternative only: `~` primary, or
// expression `==` `===` `!=` `!==` scalar constant, without attributes; all
// else is the plain form. The sorting never fails and reads no token.
Result<Piece> sorted_condition(TokenStream& s) {
  TARV_TRY(e, expression_parser(s));
  const Tree& t = s.tree();
  const NodeId id = s.pending().back();
  const tarv_syntax::NodeRec rec = t.rec(id);
  if (rec.variant == std::uint16_t(ExpressionVariant::Unary) && t.children_of(id).size() == 2) {
    const NodeId op = t.children_of(id)[0];
    const NodeId operand = t.children_of(id)[1];
    if (t.variant_of(op) == std::uint16_t(UnaryOperatorVariant::Tilde)) {
      const PackedSpan op_span = t.rec(op).span;
      s.pending().back() = operand;
      const Piece primary = wrap(s, Piece(t.rec(operand).span, 1), ExpressionVariant::Primary);
      return build(s, SV::Not, Piece(op_span, 0), primary);
    }
  } else if (rec.variant == std::uint16_t(ExpressionVariant::Binary) && t.children_of(id).size() == 3) {
    const NodeId left = t.children_of(id)[0];
    const NodeId op = t.children_of(id)[1];
    const NodeId right = t.children_of(id)[2];
    int form = -1;
    switch (static_cast<BinaryOperatorVariant>(t.variant_of(op))) {
      case BinaryOperatorVariant::EqEq: form = int(SV::Equal); break;
      case BinaryOperatorVariant::EqEqEq: form = int(SV::CaseEqual); break;
      case BinaryOperatorVariant::ExclEq: form = int(SV::NotEqual); break;
      case BinaryOperatorVariant::ExclEqEq: form = int(SV::CaseNotEqual); break;
      default: break;
    }
    const auto [constant, token] = form < 0 ? std::pair<int, std::uint32_t>{-1, 0} : scalar_constant_in(s, right);
    if (constant >= 0) {
      // The literal's own subtree is dropped: the constant keeps its token only.
      const PackedSpan op_span = t.rec(op).span;
      s.pending().back() = left;
      const Piece left_piece(t.rec(left).span, 1);
      const Piece value = build(s, static_cast<ScalarConstantVariant>(constant),
                                Piece(Metadata::make(token, s.tokens()[token].place)));
      return build(s, static_cast<SV>(form), left_piece, Piece(op_span, 0), value);
    }
  }
  return wrap(s, e, SV::Plain);
}

using TV = TimingCheckEventControlVariant;

constexpr auto kCondition = opt(K::AmpAmpAmp, timing_check_condition_parser);

}  // namespace

TARV_RULE(timing_check_event, node(NodeKind::TimingCheckEvent, opt(timing_check_event_control_parser),
                                   specify_terminal_descriptor_parser, kCondition))
TARV_RULE(controlled_timing_check_event, node(NodeKind::ControlledTimingCheckEvent, timing_check_event_control_parser,
                                              specify_terminal_descriptor_parser, kCondition))

// `edge [` is tried before the bare `edge`, which it would otherwise shadow.
TARV_RULE(timing_check_event_control,
          alt(node(TV::PosedgeKeyword, K::Posedge), node(TV::NegedgeKeyword, K::Negedge),
              node(TV::EdgeSpecifier, edge_control_specifier_parser), node(TV::EdgeKeyword, K::Edge)))

// Both descriptors read the same text, so every event terminal is an input.
TARV_RULE(specify_terminal_descriptor,
          alt(node(SpecifyTerminalDescriptorVariant::InputTerminal, specify_input_terminal_descriptor_parser),
              node(SpecifyTerminalDescriptorVariant::OutputTerminal, specify_output_terminal_descriptor_parser)))

TARV_RULE(edge_control_specifier,
          node(NodeKind::EdgeControlSpecifier, K::Edge, bracketed(sep_list(edge_descriptor_parser, K::Comma))))

TARV_RULE(edge_descriptor,
          alt(labelled(Label::ZeroOneOrOneZero,
                       [](TokenStream& s) { return one_token_descriptor(s, true, number_descriptor); }),
              labelled(Label::XZeroOrXOne, [](TokenStream& s) { return one_token_descriptor(s, false, x_descriptor); }),
              labelled(Label::ZZeroOrZOne, [](TokenStream& s) { return one_token_descriptor(s, false, z_descriptor); }),
              labelled(Label::ZeroXOrOneX, [](TokenStream& s) { return pair_descriptor(s, 'x', ED::ZeroX, ED::OneX); }),
              [](TokenStream& s) { return pair_descriptor(s, 'z', ED::ZeroZ, ED::OneZ); }))

// The bare form first: a condition wholly in parentheses is an expression
// with a parenthesised primary, so the parenthesised form is hardly ever built.
TARV_RULE(timing_check_condition,
          alt(node(TimingCheckConditionVariant::Scalar, scalar_timing_check_condition_parser),
              node(TimingCheckConditionVariant::Parenthesized, parenthesised(scalar_timing_check_condition_parser))))

TARV_RULE(scalar_timing_check_condition, sorted_condition)

// The conditions never call this: they sort a parsed expression instead. It
// reads one scalar constant token, for a direct look at the constants.
TARV_RULE(scalar_constant, token_leaf(NodeKind::ScalarConstant, scalar_constant_of, K::BinaryNumber, K::UnsignedNumber))

}  // namespace tarv_parser::parser::specify_section::system_timing_checks::system_timing_check_event_definitions
