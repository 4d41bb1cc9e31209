// SystemVerilog source text (A.1.2). Until the source-text grammar exists the
// top rule is a placeholder: a SourceText node covering every token, with no
// children.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::source_text::system_verilog_source_text {

TARV_RULE(source_text, node(NodeKind::SourceText, [](TokenStream& s) -> Result<Piece> {
  SpanAcc all(s);
  for (const SpannedToken* next = s.peek(); next; next = s.peek()) {
    all.add(Metadata::make(s.position(), next->span));
    s.set_position(s.position() + 1);
  }
  return all.piece();
}))

}  // namespace tarv_parser::parser::source_text::system_verilog_source_text

// --- classes, interface classes and checkers

namespace tarv_parser::parser::source_text::system_verilog_source_text {

// [ `:` name ] after a closing keyword. Any name is accepted (it is not
// compared with the declaration's own), and a `:` without a name after it is
// left for whatever follows.
template <class Name>
constexpr auto end_label(Name name) {
  return opt(K::Colon, name);
}

// keyword interface_class_type { `,` interface_class_type }, as one optional
// part: `implements` of a class, `extends` of an interface class. A `,` with no
// type after it is given back.
constexpr auto optional_interface_class_types(TokenKind keyword) {
  return opt(keyword, sep_list(interface_class_type_parser, K::Comma));
}

// The argument group after `extends` is optional on its own: an unclosed one
// is dropped and the clause stands without it.
TARV_RULE(class_declaration,
          node(NodeKind::ClassDeclaration, opt(K::Virtual), K::Class, opt(final_specifier_parser),
               class_identifier_parser, opt(parameter_port_list_parser),
               opt(K::Extends, class_type_parser,
                   opt(K::Paren, class_declaration_extension_arguments_parser, K::EParen)),
               optional_interface_class_types(K::Implements), K::SColon, many(class_item_parser), K::Endclass,
               end_label(class_identifier_parser)))

// `default` first: an empty list of arguments matches anywhere.
TARV_RULE(class_declaration_extension_arguments,
          alt(node(ClassDeclarationExtensionArgumentsVariant::Default, K::Default),
              node(ClassDeclarationExtensionArgumentsVariant::ListOfArguments, list_of_arguments_parser)))

TARV_RULE(interface_class_declaration,
          node(NodeKind::InterfaceClassDeclaration, K::Interface, K::Class, class_identifier_parser,
               opt(parameter_port_list_parser), optional_interface_class_types(K::Extends), K::SColon,
               many(interface_class_item_parser), K::Endclass, end_label(class_identifier_parser)))

// Attribute instances with no item after them are given back with the
// element, so the body then ends before them.
TARV_RULE(checker_declaration,
          node(NodeKind::CheckerDeclaration, K::Checker, checker_identifier_parser,
               opt(K::Paren, opt(checker_port_list_parser), K::EParen), K::SColon,
               many(attribute_instance_vec_parser, checker_or_generate_item_parser), K::Endchecker,
               end_label(checker_identifier_parser)))

}  // namespace tarv_parser::parser::source_text::system_verilog_source_text
