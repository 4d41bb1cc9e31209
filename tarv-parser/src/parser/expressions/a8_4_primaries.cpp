// Primaries (A.8.4): the primary of expressions, the constant primary and the
// module-path primary, each an ordered choice in a try order of its own and
// memoised by position (expressions re-parse an operand across alternatives).
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::expressions::primaries {

namespace {

// This key files what `primary` returned at each position, so a second request from the same token
// is answered without parsing. The repeat is routine: for a plain `a`, the min:typ:max rule reads
// `a`, finds no `:`, backtracks and reads `a` again as the single form.
inline constexpr MemoRule kPrimary{"primary"};
// The cast has to be tried before the literal alternative of kConstantPrimaryRest. The choice is
// ordered and nothing after the literal checks for a `'`, so in `8'(x)` the literal would take `8`
// alone and leave `'(x)` unread.
inline constexpr MemoRule kConstantPrimary{"constant primary"};
// The text matches the key above, but the two rules need separate entries because they can answer
// differently at one position: a cast remembered by `constant_primary` must not be handed to a
// casting type. The cast-free rule exists because a cast starts with its casting type. Trying
// `constant_cast` there would ask for a casting type again at the same token, with nothing
// consumed, and recurse without end.
inline constexpr MemoRule kConstantPrimaryWithoutCast{"constant primary"};
// Module-path operands get a key of their own since their results carry ModulePathPrimaryVariant
// nodes, which a caller expecting a `primary` node at the same position could not use.
inline constexpr MemoRule kModulePathPrimary{"module path primary"};

using P = PrimaryVariant;
using CP = ConstantPrimaryVariant;

// [scope] hierarchical_identifier select, refused when a call, a method call
// or a cast follows (`(`, `.`, `with`, `'`).
constexpr auto kPrimaryForms = alt(
    node(P::HierarchicalIdentifier, opt(class_qualifier_or_package_scope_parser), hierarchical_identifier_parser,
         select_parser, not_followed_by(one_of(K::Paren, K::Period, K::With, K::Apost))),
    node(P::AssignmentPatternExpression, assignment_pattern_expression_parser), node(P::Cast, cast_parser),
    node(P::PrimaryLiteral, primary_literal_parser),
    node(P::EmptyUnpackedArrayConcatenation, empty_unpacked_array_concatenation_parser),
    node(P::Concatenation, concatenation_parser, opt_bracketed(range_expression_parser)),
    node(P::MultipleConcatenation, multiple_concatenation_parser, opt_bracketed(range_expression_parser)),
    node(P::FunctionSubroutineCall, function_subroutine_call_parser, opt_bracketed(range_expression_parser)),
    node(P::LetExpression, let_expression_parser), node(P::MintypmaxExpression, parenthesised(mintypmax_expression_parser)),
    node(P::StreamingConcatenation, streaming_concatenation_parser),
    node(P::SequenceMethodCall, sequence_method_call_parser), node(P::This, K::This), node(P::Dollar, K::Dollar),
    node(P::Null, K::Null));

// A select or member access after the call belongs to the parameter form.
constexpr auto kConstantFunctionCall =
    node(CP::ConstantFunctionCall, constant_function_call_parser, opt_bracketed(constant_range_expression_parser),
         not_followed_by(one_of(K::Bracket, K::Period)));

// The constant primary's alternatives after the cast, shared with the
// cast-free form that casting types use.
constexpr auto kConstantPrimaryRest = alt(
    node(CP::PrimaryLiteral, primary_literal_parser),
    node(CP::ConstantMintypmaxExpression, parenthesised(constant_mintypmax_expression_parser)), kConstantFunctionCall,
    node(CP::PsParameterIdentifier, ps_parameter_identifier_parser, constant_select_parser),
    node(CP::SpecparamIdentifier, specparam_identifier_parser, opt_bracketed(constant_range_expression_parser)),
    node(CP::GenvarIdentifier, genvar_identifier_parser),
    node(CP::EnumIdentifier, opt(package_or_class_scope_parser), enum_identifier_parser),
    node(CP::EmptyUnpackedArrayConcatenation, empty_unpacked_array_concatenation_parser),
    node(CP::ConstantConcatenation, constant_concatenation_parser, opt_bracketed(constant_range_expression_parser)),
    node(CP::ConstantMultipleConcatenation, constant_multiple_concatenation_parser,
         opt_bracketed(constant_range_expression_parser)),
    node(CP::ConstantLetExpression, constant_let_expression_parser), node(CP::TypeReference, type_reference_parser));

}  // namespace

// A later form is reached only when the earlier ones backtrack. In `f(x)` the name form reads `f`,
// sees `(` and refuses, so the call form can take it; `T'(x)` reaches the cast the same way, while
// `a[3]` stays with the name form. Bare `this` comes near the end because `this.x` belongs to the
// name form, whose optional scope takes `this` and its period. Adding a form means checking which
// earlier one might accept a prefix of it.
TARV_RULE(primary, memo(kPrimary, kPrimaryForms))

TARV_RULE(constant_primary,
          memo(kConstantPrimary, alt(node(CP::Null, K::Null),
                                     node(CP::ConstantAssignmentPatternExpression, constant_assignment_pattern_expression_parser),
                                     node(CP::ConstantCast, constant_cast_parser), kConstantPrimaryRest)))

TARV_RULE_FN(constant_primary_parser_without_cast,
          memo(kConstantPrimaryWithoutCast,
               alt(node(CP::Null, K::Null),
                   node(CP::ConstantAssignmentPatternExpression, constant_assignment_pattern_expression_parser),
                   kConstantPrimaryRest)))

TARV_RULE(module_path_primary,
          memo(kModulePathPrimary,
               alt(node(ModulePathPrimaryVariant::Number, number_parser),
                   node(ModulePathPrimaryVariant::Identifier, identifier_parser),
                   node(ModulePathPrimaryVariant::ModulePathConcatenation, module_path_concatenation_parser),
                   node(ModulePathPrimaryVariant::ModulePathMultipleConcatenation,
                        module_path_multiple_concatenation_parser),
                   node(ModulePathPrimaryVariant::FunctionSubroutineCall, function_subroutine_call_parser),
                   node(ModulePathPrimaryVariant::ModulePathMintypmaxExpression,
                        parenthesised(module_path_mintypmax_expression_parser)))))

}  // namespace tarv_parser::parser::expressions::primaries
