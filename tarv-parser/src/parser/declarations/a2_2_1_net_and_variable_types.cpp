// Net and variable types (A.2.2.1): data types and their keyword parts,
// implicit types and the per-context data-type-or-implicit choices, class
// scopes and class types, struct/union and enum bodies, simple and casting
// types, type references, net types and the port and variable port types.
//
// The try orders here are deliberate and show in merged errors: a plain or
// scoped name is read as a class type unless a packed dimension follows it,
// and each data-type-or-implicit copy accepts a type only when what its
// declaration must continue with follows it.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::declarations::declaration_data_types::net_and_variable_types {

namespace {
// Several rules re-read the same position through different alternatives
// (a name through the class type, the scoped type name and the covergroup
// name; a type reference through its expression and its data-type forms),
// so the recursive ones remember their outcome by position.
inline constexpr MemoRule kDataType{"data type"};
inline constexpr MemoRule kClassType{"class type"};
inline constexpr MemoRule kClassScope{"class scope"};
inline constexpr MemoRule kTypeReference{"type reference"};
inline constexpr MemoRule kCastingType{"casting type"};
}  // namespace

// --- keyword parts

TARV_RULE(integer_vector_type, keywords(IntegerVectorTypeVariant{}, K::Bit, K::Logic, K::Reg))
TARV_RULE(integer_atom_type, keywords(IntegerAtomTypeVariant{}, K::Byte, K::Shortint, K::Int, K::Longint,
                                      K::Integer, K::Time))
TARV_RULE(non_integer_type, keywords(NonIntegerTypeVariant{}, K::Shortreal, K::Real, K::Realtime))
TARV_RULE(signing, keywords(SigningVariant{}, K::Signed, K::Unsigned))

// Atom before vector: only the order of a merged expected list shows it.
TARV_RULE(integer_type, alt(node(IntegerTypeVariant::IntegerAtomType, integer_atom_type_parser),
                            node(IntegerTypeVariant::IntegerVectorType, integer_vector_type_parser)))

// --- data_type

namespace {
using DT = DataTypeVariant;
}  // namespace

TARV_RULE(data_type,
  memo(kDataType,
    alt(node(DT::IntegerVectorType, integer_vector_type_parser, opt(signing_parser), many(packed_dimension_parser)),
        node(DT::IntegerAtomType, integer_atom_type_parser, opt(signing_parser)),
        node(DT::NonIntegerType, non_integer_type_parser),
        node(DT::StructUnion, struct_union_parser, opt(K::Packed, opt(signing_parser)), K::Brace,
             struct_union_member_parser, many(struct_union_member_parser), K::EBrace,
             many(packed_dimension_parser)),
        node(DT::Enum, K::Enum, opt(enum_base_type_parser), K::Brace,
             sep_list(enum_name_declaration_parser, K::Comma), K::EBrace, many(packed_dimension_parser)),
        node(DT::String, K::String),
        node(DT::Chandle, K::Chandle),
        node(DT::VirtualInterface, K::Virtual, opt(K::Interface), interface_identifier_parser,
             opt(parameter_value_assignment_parser), opt(K::Period, modport_identifier_parser)),
        // A name with packed dimensions is a type identifier, read afresh below.
        node(DT::ClassType, class_type_parser, not_followed_by(packed_dimension_parser)),
        node(DT::TypeIdentifier, opt(class_or_package_scope_parser), type_identifier_parser,
             many(packed_dimension_parser)),
        node(DT::Event, K::Event),
        node(DT::PsCovergroupIdentifier, ps_covergroup_identifier_parser),
        node(DT::TypeReference, type_reference_parser))))

// --- implicit types and the data-type-or-implicit choices

TARV_RULE(implicit_data_type, node(NodeKind::ImplicitDataType, opt(signing_parser), many(packed_dimension_parser)))

namespace {
// Looks at a declarator after the type. Every declarator these rules look for
// is complete as a lone name, and only `[` or `=` could extend one, so the
// fast pass takes such a name at once instead of parsing it twice.
template <class Look>
struct LookDeclaratorPart : grammar::Part {
  Look look;
  bool into(TokenStream& s, SpanAcc& acc, ParseFailure& fail) const {
    if (s.remaining() >= 2 && s.may_prune()) {
      const auto tokens = s.tokens();
      const TokenKind name = tokens[s.position()].kind;
      const TokenKind after = tokens[s.position() + 1].kind;
      if ((name == K::SimpleIdentifier || name == K::EscapedIdentifier) && after != K::Bracket && after != K::Eq) {
        s.reached_here();
        return true;
      }
    }
    return look.into(s, acc, fail);
  }
  Result<Piece> operator()(TokenStream& s) const { return grammar::detail::as_group(*this, s); }
  first::FirstSet first(const first::FirstCx& cx) const {
    first::FirstSet r = look.first(cx);
    r.skips(r);  // the fast pass may skip the look-ahead
    return r;
  }
};
template <class Follow>
constexpr auto look_declarator(Follow follow) {
  using L = decltype(look(follow));
  return LookDeclaratorPart<L>{{}, look(follow)};
}

// A data type, else an implicit one, each only when `follow` parses after it
// (looked at, not consumed): what the declaration must go on with.
template <class Follow>
constexpr auto data_type_or_implicit_before(Follow follow) {
  using V = DataTypeOrImplicitVariant;
  return alt(node(V::DataType, data_type_parser, look_declarator(follow)),
             node(V::ImplicitDataType, implicit_data_type_parser, look_declarator(follow)));
}
}  // namespace

TARV_RULE_FN(data_type_or_implicit_parser_parameter_declaration, data_type_or_implicit_before(param_assignment_parser))
TARV_RULE_FN(data_type_or_implicit_parser_local_parameter_declaration,
          data_type_or_implicit_before(param_assignment_parser))
TARV_RULE_FN(data_type_or_implicit_parser_data_declaration,
          data_type_or_implicit_before(variable_decl_assignment_parser))
TARV_RULE_FN(data_type_or_implicit_parser_net_declaration,
          data_type_or_implicit_before(seq(opt(delay3_parser), net_decl_assignment_parser)))
TARV_RULE_FN(data_type_or_implicit_parser_net_port_type, data_type_or_implicit_before(port_identifier_parser))
TARV_RULE_FN(data_type_or_implicit_parser_let_formal_type, data_type_or_implicit_before(formal_port_identifier_parser))
TARV_RULE_FN(data_type_or_implicit_parser_sequence_formal_type,
          data_type_or_implicit_before(formal_port_identifier_parser))
TARV_RULE_FN(data_type_or_implicit_parser_var_data_type, data_type_or_implicit_before(variable_identifier_parser))

// --- class scopes and class types

TARV_RULE(class_type,
  memo(kClassType,
    node(NodeKind::ClassType, ps_class_identifier_parser, opt(parameter_value_assignment_parser),
         many(K::ColonColon, class_identifier_parser, opt(parameter_value_assignment_parser)))))

// A class scope ends before the name it qualifies: the leading name is a
// package only when a name and another `::` follow, and each further step is
// kept only when another `::` follows it. The fast pass looks for a `::` first,
// as every name in an expression tries a class scope.
TARV_RULE(class_scope,
  seq(fast_needs_ahead(K::ColonColon), memo(kClassScope,
    node(NodeKind::ClassScope,
         node(NodeKind::ClassType,
              node(NodeKind::PsClassIdentifier,
                   opt(package_scope_parser, look(identifier_parser, K::ColonColon)), class_identifier_parser),
              opt(parameter_value_assignment_parser),
              many(K::ColonColon, class_identifier_parser, opt(parameter_value_assignment_parser),
                   look(K::ColonColon))),
         K::ColonColon))))

TARV_RULE(interface_class_type,
          node(NodeKind::InterfaceClassType, ps_class_identifier_parser, opt(parameter_value_assignment_parser)))

TARV_RULE(class_or_package_scope, alt(node(ClassOrPackageScopeVariant::ClassScope, class_scope_parser),
                                      node(ClassOrPackageScopeVariant::PackageScope, package_scope_parser)))

TARV_RULE(type_identifier_or_class_type,
          alt(node(TypeIdentifierOrClassTypeVariant::TypeIdentifier, type_identifier_parser),
              node(TypeIdentifierOrClassTypeVariant::ClassType, class_type_parser)))

// type_identifier `::` part { `::` part }, nesting to the left: each further
// step wraps the node so far. The `::` that ends the loop leaves no note.
Result<Piece> incomplete_class_scoped_type_parser(TokenStream& s) {
  using V = IncompleteClassScopedTypeVariant;
  static constexpr auto kFirst =
      node(V::TypeIdentifier, type_identifier_parser, K::ColonColon, type_identifier_or_class_type_parser);
  TARV_TRY(so_far, kFirst(s));
  for (;;) {
    const ParserToken* next = s.peek();
    if (!next || next->kind != K::ColonColon) return so_far;
    TARV_TRY(step, extend(s, V::IncompleteClassScopedType, so_far, K::ColonColon, type_identifier_or_class_type_parser));
    so_far = step;
  }
}
TARV_FIRST_TAKES(incomplete_class_scoped_type_parser, false, type_identifier_parser,
                 seq(type_identifier_parser, K::ColonColon, type_identifier_or_class_type_parser))

TARV_RULE(data_type_or_incomplete_class_scoped_type,
  alt(node(DataTypeOrIncompleteClassScopedTypeVariant::DataType, data_type_parser),
      node(DataTypeOrIncompleteClassScopedTypeVariant::IncompleteClassScopedType,
           incomplete_class_scoped_type_parser)))

// --- struct and union

TARV_RULE(soft_or_tagged, keywords(SoftOrTaggedVariant{}, K::Soft, K::Tagged))

TARV_RULE(struct_union, alt(node(StructUnionVariant::Struct, K::Struct),
                            node(StructUnionVariant::Union, K::Union, opt(soft_or_tagged_parser))))

TARV_RULE(struct_union_member,
          node(NodeKind::StructUnionMember, attribute_instance_vec_parser, opt(random_qualifier_parser),
               data_type_or_void_parser, list_of_variable_decl_assignments_parser, K::SColon))

TARV_RULE(data_type_or_void, alt(node(DataTypeOrVoidVariant::DataType, data_type_parser),
                                 node(DataTypeOrVoidVariant::Void, K::Void)))

// --- enumerations

TARV_RULE(enum_base_type,
  alt(node(EnumBaseTypeVariant::IntegerAtomType, integer_atom_type_parser, opt(signing_parser)),
      node(EnumBaseTypeVariant::IntegerVectorType, integer_vector_type_parser, opt(signing_parser),
           opt(packed_dimension_parser)),
      node(EnumBaseTypeVariant::TypeIdentifier, type_identifier_parser, opt(packed_dimension_parser))))

// The range takes integral numbers only, not expressions.
TARV_RULE(enum_name_declaration,
  node(NodeKind::EnumNameDeclaration, enum_identifier_parser,
       opt(K::Bracket, integral_number_parser, opt(K::Colon, integral_number_parser), K::EBracket),
       opt(K::Eq, constant_expression_parser)))

// --- simple types, casting types, type references

TARV_RULE(simple_type, alt(node(SimpleTypeVariant::IntegerType, integer_type_parser),
                           node(SimpleTypeVariant::NonIntegerType, non_integer_type_parser),
                           node(SimpleTypeVariant::PsTypeIdentifier, ps_type_identifier_parser),
                           node(SimpleTypeVariant::PsParameterIdentifier, ps_parameter_identifier_parser)))

// The cast rules of expressions and of constant expressions both try this at
// the same token.
TARV_RULE(casting_type,
  memo(kCastingType,
    alt(node(CastingTypeVariant::SimpleType, simple_type_parser),
        node(CastingTypeVariant::ConstantPrimary, constant_primary_parser_without_cast),
        node(CastingTypeVariant::Signing, signing_parser),
        node(CastingTypeVariant::String, K::String),
        node(CastingTypeVariant::Const, K::Const))))

// The expression form first: `type(T)` with a bare name is an expression.
TARV_RULE(type_reference,
  memo(kTypeReference,
    alt(node(TypeReferenceVariant::Expression, K::Type, K::Paren, expression_parser, K::EParen),
        node(TypeReferenceVariant::DataTypeOrIncompleteClassScopedType, K::Type, K::Paren,
             data_type_or_incomplete_class_scoped_type_parser, K::EParen))))

// --- net, port and variable types

TARV_RULE(net_type, keywords(NetTypeVariant{}, K::Supply0, K::Supply1, K::Tri, K::Triand, K::Trior, K::Trireg,
                             K::Tri0, K::Tri1, K::Uwire, K::Wire, K::Wand, K::Wor))

TARV_RULE(net_port_type,
  alt(node(NetPortTypeVariant::DataTypeOrImplicit, opt(net_type_parser), data_type_or_implicit_parser_net_port_type),
      node(NetPortTypeVariant::NettypeIdentifier, nettype_identifier_parser),
      node(NetPortTypeVariant::Interconnect, K::Interconnect, implicit_data_type_parser)))

TARV_RULE(var_data_type,
  alt(node(VarDataTypeVariant::DataType, data_type_parser, look(variable_identifier_parser)),
      node(VarDataTypeVariant::Var, K::Var, data_type_or_implicit_parser_var_data_type)))

TARV_RULE(variable_port_type, node(NodeKind::VariablePortType, var_data_type_parser))

}  // namespace tarv_parser::parser::declarations::declaration_data_types::net_and_variable_types
