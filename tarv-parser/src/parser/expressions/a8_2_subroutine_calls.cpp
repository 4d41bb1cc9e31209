// Subroutine calls (A.8.2): the choice between the kinds of call, task and
// function calls by name, system calls, randomize calls and argument lists.
// The subroutine call is memoised by position: a primary, a constant primary
// and a module-path primary may each try it at the same token.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::expressions::subroutine_calls {

namespace {

inline constexpr MemoRule kSubroutineCall{"subroutine call"};
// A call's arguments are read again when the same call is tried as another
// kind (a let expression root, then a task or function call).
inline constexpr MemoRule kListOfArguments{"list of arguments"};

// `.` identifier `(` [expression] `)`: one named argument, without its comma.
constexpr auto kNamedArgument = seq(K::Period, identifier_parser, K::Paren, opt(expression_parser), K::EParen);
constexpr auto kNamedArguments = many(K::Comma, kNamedArgument);
constexpr auto kArguments = opt(K::Paren, list_of_arguments_parser, K::EParen);

// A parenthesis that is not a whole argument list is left to the other forms
// of a system call: after `(` the list is required.
Result<Piece> system_call_arguments(TokenStream& s) {
  const ParserToken* next = s.peek();
  if (!next || next->kind != K::Paren) return kArguments(s);
  return seq(K::Paren, list_of_arguments_parser, K::EParen)(s);
}
TARV_FIRST_TAKES(system_call_arguments, false, kArguments, kArguments)

// Of the calls only a method call starts with `(` or `{` (a parenthesised or
// concatenated root), and it needs a `.` after its root: every parenthesis and
// concatenation operand tries a call, so the fast pass refuses those at once,
// before the memo is looked in.
struct FastBracketedRootPart : grammar::Part {
  static constexpr bool kPruningSite = true;  // refuses in the fast pass only
  bool into(TokenStream& s, SpanAcc& acc, ParseFailure& fail) const {
    if (!s.may_prune()) return true;
    const ParserToken* next = s.peek();
    if (!next || (next->kind != K::Paren && next->kind != K::Brace)) return true;
    return fast_needs_ahead(K::Period).into(s, acc, fail);
  }
  Result<Piece> operator()(TokenStream& s) const { return grammar::detail::as_group(*this, s); }
  first::FirstSet first(const first::FirstCx&) const {
    first::FirstSet r = first::FirstSet::empty();
    r.pruned_any = true;  // what it skips: the sequence around it tells
    return r;
  }
};

}  // namespace

TARV_RULE(list_of_arguments,
          memo(kListOfArguments,
               alt(node(ListOfArgumentsVariant::Named, kNamedArgument, kNamedArguments),
                   node(ListOfArgumentsVariant::Ordered, opt(expression_parser),
                        many(K::Comma, not_followed_by(K::Period), opt(expression_parser)), kNamedArguments))))

TARV_RULE(subroutine_call,
          seq(FastBracketedRootPart{}, memo(kSubroutineCall,
               alt(node(SubroutineCallVariant::RandomizeCall, opt(K::Std, K::ColonColon), randomize_call_parser),
                   node(SubroutineCallVariant::MethodCall, method_call_parser),
                   node(SubroutineCallVariant::TfCall, tf_call_parser),
                   node(SubroutineCallVariant::SystemTfCall, system_tf_call_parser)))))
TARV_RULE(function_subroutine_call, node(NodeKind::FunctionSubroutineCall, subroutine_call_parser))
TARV_RULE(constant_function_call, node(NodeKind::ConstantFunctionCall, function_subroutine_call_parser))

TARV_RULE(tf_call, node(NodeKind::TfCall, ps_or_hierarchical_tf_identifier_parser, attribute_instance_vec_parser, kArguments))

// The three forms of a system call; each reads the name itself.
TARV_RULE(system_tf_call,
          alt(node(SystemTfCallVariant::Arguments, system_tf_identifier_parser, system_call_arguments),
              node(SystemTfCallVariant::DataType, system_tf_identifier_parser, K::Paren, data_type_parser,
                   opt(K::Comma, expression_parser), K::EParen),
              node(SystemTfCallVariant::ClockingEvent, system_tf_identifier_parser, K::Paren, expression_parser,
                   many(K::Comma, not_followed_by(clocking_event_parser), opt(expression_parser)),
                   opt(K::Comma, opt(clocking_event_parser)), K::EParen)))

// --- randomize

TARV_RULE(variable_identifier_list, node(NodeKind::VariableIdentifierList, sep_list(variable_identifier_parser, K::Comma)))
TARV_RULE(identifier_list, node(NodeKind::IdentifierList, sep_list(identifier_parser, K::Comma)))

TARV_RULE(randomize_call,
          node(NodeKind::RandomizeCall, K::Randomize, attribute_instance_vec_parser,
               opt(K::Paren, opt(variable_identifier_list_or_null_parser), K::EParen),
               opt(K::With, opt(K::Paren, opt(identifier_list_parser), K::EParen), constraint_block_parser)))
TARV_RULE(variable_identifier_list_or_null,
          alt(node(VariableIdentifierListOrNullVariant::VariableIdentifierList, variable_identifier_list_parser),
              node(VariableIdentifierListOrNullVariant::Null, K::Null)))

}  // namespace tarv_parser::parser::expressions::subroutine_calls
