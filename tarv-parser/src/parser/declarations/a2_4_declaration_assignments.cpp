// Declaration assignments (A.2.4): the declarators of parameters, types, nets,
// defparams and variables with their optional values, the class and dynamic
// array constructors, and the specparam and pulse-limit assignments.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::declarations::declaration_assignments {

namespace {

// The optional `= value` of a declarator: one unit, dropped whole (and noted)
// when either piece fails.
template <class Value>
constexpr auto eq_value(Value v) {
  return opt(K::Eq, v);
}

// The dynamic-array declarator's initialiser: `= dynamic_array_new`, or
// nothing. An `=` that no dynamic_array_new follows fails the form, so that
// the plain declarator (whose dimensions take `[]` too) reads the
// initialiser instead: `int a[] = '{1, 2};`.
Result<Piece> dynamic_array_initialiser(TokenStream& s) {
  static constexpr auto initialiser = seq(K::Eq, dynamic_array_new_parser);
  const Checkpoint start = s.checkpoint();
  auto r = initialiser(s);
  if (r.ok()) return r;
  ParseFailure f = std::move(r).take_failure();
  if (!f.is_backtrack()) return f;
  if (s.is_kind(start.position, K::Eq)) return f;
  s.rewind(start);
  s.note(std::move(f));
  return Piece();
}
TARV_FIRST_TAKES(dynamic_array_initialiser, false, opt(K::Eq, dynamic_array_new_parser),
                 seq(K::Eq, dynamic_array_new_parser))

// The constructor form; when it took `new` alone (no scope, no argument
// list) and an expression follows, it stands back for the copy form: `new d`.
Result<Piece> constructor_form(TokenStream& s) {
  const std::uint32_t start = s.position();
  auto bare_new_then_expression = [start](TokenStream& s) -> Result<Piece> {
    if (s.position() != start + 1) return Piece();
    TARV_TRY(ok, not_followed_by(expression_parser)(s));
    (void)ok;
    return Piece();
  };
  return node(ClassNewVariant::Constructor, opt(class_scope_parser), K::New,
              opt(K::Paren, list_of_arguments_parser, K::EParen), bare_new_then_expression)(s);
}
TARV_FIRST_TAKES(constructor_form, false, seq(opt(class_scope_parser), K::New),
                 seq(opt(class_scope_parser), K::New, K::Paren, list_of_arguments_parser, K::EParen, expression_parser))

// A simple identifier that names a path-specific pulse limit: `PATHPULSE$`,
// then anything, with exactly one more `$`.
bool is_pathpulse_path(const Token& t) {
  if (t.kind != K::SimpleIdentifier) return false;
  const std::string_view text = t.text();
  constexpr std::string_view prefix = "PATHPULSE$";
  if (text.size() < prefix.size() || text.substr(0, prefix.size()) != prefix) return false;
  std::size_t dollars = 0;
  for (char c : text) dollars += c == '$';
  return dollars == 2;
}

Result<Piece> pathpulse_path_body(TokenStream& s) {
  const ParserToken* next = s.peek();
  const bool identifier =
      next && (next->kind == K::SimpleIdentifier || next->kind == K::EscapedIdentifier);
  if (identifier && !is_pathpulse_path(s.token(s.position()))) return backtrack_here(s);
  return identifier_parser(s);
}

}  // namespace

// --- parameter, type, net and defparam assignments

TARV_RULE(type_assignment,
          node(NodeKind::TypeAssignment, type_identifier_parser,
               eq_value(data_type_or_incomplete_class_scoped_type_parser)))

TARV_RULE(param_assignment,
          node(NodeKind::ParamAssignment, parameter_identifier_parser, many(variable_dimension_parser),
               eq_value(constant_param_expression_parser)))

TARV_RULE(net_decl_assignment,
          node(NodeKind::NetDeclAssignment, net_identifier_parser, many(unpacked_dimension_parser),
               eq_value(expression_parser)))

TARV_RULE(defparam_assignment,
          node(NodeKind::DefparamAssignment,
               node(NodeKind::HierarchicalParameterIdentifier, hierarchical_identifier_parser), K::Eq,
               constant_mintypmax_expression_parser))

// --- variable declarators and constructors

// Tried dynamic array, class, plain: the form is told by tokens alone.
// The name is one token: the fast pass refuses the first two forms at once
// where their `[ ]` or `=` does not follow it, as most declarations are plain.
TARV_RULE(variable_decl_assignment,
          alt(node(VariableDeclAssignmentVariant::DynamicArrayVariableIdentifier, fast_peek(1, K::Bracket),
                   fast_peek(2, K::EBracket), dynamic_array_variable_identifier_parser, unsized_dimension_parser,
                   many(variable_dimension_parser), dynamic_array_initialiser),
              node(VariableDeclAssignmentVariant::ClassVariableIdentifier, fast_peek(1, K::Eq),
                   class_variable_identifier_parser, seq(K::Eq, class_new_parser)),
              node(VariableDeclAssignmentVariant::VariableIdentifier, variable_identifier_parser,
                   many(variable_dimension_parser), eq_value(expression_parser))))

TARV_RULE(class_new,
          alt(constructor_form, node(ClassNewVariant::Copy, K::New, expression_parser)))

TARV_RULE(dynamic_array_new,
          node(NodeKind::DynamicArrayNew, K::New, K::Bracket, expression_parser, K::EBracket,
               opt(K::Paren, expression_parser, K::EParen)))

// --- specparams and pulse limits

TARV_RULE(specparam_assignment,
          alt(node(SpecparamAssignmentVariant::SpecparamIdentifier, specparam_identifier_parser, K::Eq,
                   constant_mintypmax_expression_parser),
              node(SpecparamAssignmentVariant::PulseControlSpecparam, pulse_control_specparam_parser)))

TARV_RULE(pulse_control_specparam,
          alt(node(PulseControlSpecparamVariant::General, K::PathpulseDollar, K::Eq, K::Paren,
                   reject_limit_value_parser, opt(K::Comma, error_limit_value_parser), K::EParen),
              node(PulseControlSpecparamVariant::PathSpecific, pathpulse_pathspecific_path_parser, K::Eq,
                   K::Paren, reject_limit_value_parser, opt(K::Comma, error_limit_value_parser),
                   K::EParen)))

// The whole path-specific name is one identifier token; its terminals are not
// split out.
TARV_RULE(pathpulse_pathspecific_path, labelled(Label::PathpulsePath, pathpulse_path_body))

TARV_RULE(limit_value, node(NodeKind::LimitValue, constant_mintypmax_expression_parser))
TARV_RULE(reject_limit_value, node(NodeKind::RejectLimitValue, limit_value_parser))
TARV_RULE(error_limit_value, node(NodeKind::ErrorLimitValue, limit_value_parser))

}  // namespace tarv_parser::parser::declarations::declaration_assignments
