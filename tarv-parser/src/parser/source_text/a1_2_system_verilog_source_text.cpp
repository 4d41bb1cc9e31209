// SystemVerilog source text (A.1.2): the top rule, its descriptions, time
// units, and the package, module, interface and program declarations.
#include "item_parts.hpp"

namespace tarv_parser::parser::source_text::system_verilog_source_text {

using namespace item_parts;

// --- source text and descriptions

namespace {

// Descriptions up to the last token: the first that fails fails the whole
// text, as nothing may be skipped. Iterative, so a long file costs no stack; a
// description that took no token would never end the loop, so that is a Cut.
// No rule looks back past a description that has ended: each is committed,
// so that what the parse keeps of earlier ones is their nodes and where they stood.
Result<Piece> descriptions(TokenStream& s) {
  static const first::FirstSet* const description_set = first::set_of(first::key_of(&description_parser));
  SpanAcc all(s);
  while (!s.at_end()) {
    const std::uint32_t at = s.position();
    // Explaining a failed parse: a description that could make no error that counts is passed
    // over (the parse fails anyway, and the tree is not kept).
    if (s.exact_errors() && s.passes_over_element(at, description_set)) continue;
    const std::uint32_t reach_before = s.reach();
    s.set_reach(0);
    TARV_TRY(d, description_parser(s));
    if (s.position() == at) return cut_here(s);
    const std::uint32_t reach = s.reach();
    s.set_reach(std::max(reach, reach_before));
    s.commit(at, s.position(), reach);
    all.add(d);
  }
  return all.piece();
}

constexpr auto kLeadingTimeunits = opt(timeunits_declaration_parser);

}  // namespace

// A time-unit declaration written first belongs to the text itself; attribute
// instances in front of it make it a package item instead.
TARV_RULE(source_text, node(NodeKind::SourceText, kLeadingTimeunits, descriptions))

}  // namespace tarv_parser::parser::source_text::system_verilog_source_text

namespace tarv_parser::parser::source_text::system_verilog_source_text {

// Attribute instances in front of a declaration are read by the declaration;
// the package item and the bind directive read them again for themselves.
using DV = DescriptionVariant;
TARV_RULE(description,
          alt(node(DV::ModuleDeclaration, module_declaration_parser),
              node(DV::UdpDeclaration, udp_declaration_parser),
              node(DV::InterfaceDeclaration, interface_declaration_parser),
              node(DV::ProgramDeclaration, program_declaration_parser),
              node(DV::PackageDeclaration, package_declaration_parser),
              node(DV::DescriptionPackageItem, description_package_item_parser),
              node(DV::DescriptionBindDirective, description_bind_directive_parser),
              node(DV::ConfigDeclaration, config_declaration_parser)))

TARV_RULE(description_package_item,
          node(NodeKind::DescriptionPackageItem, attribute_instance_vec_parser, package_item_parser))

TARV_RULE(description_bind_directive,
          node(NodeKind::DescriptionBindDirective, attribute_instance_vec_parser, bind_directive_parser))

// --- time units

// The combined forms first: a unit followed by a precision is one declaration.
using TV = TimeunitsDeclarationVariant;
TARV_RULE(timeunits_declaration,
          alt(node(TV::TimeunitTimeprecision, K::Timeunit, time_literal_parser, K::SColon, K::Timeprecision,
                   time_literal_parser, K::SColon),
              node(TV::TimeprecisionTimeunit, K::Timeprecision, time_literal_parser, K::SColon, K::Timeunit,
                   time_literal_parser, K::SColon),
              node(TV::Timeunit, K::Timeunit, time_literal_parser, opt(K::Slash, time_literal_parser), K::SColon),
              node(TV::Timeprecision, K::Timeprecision, time_literal_parser, K::SColon)))

// --- packages

// A time-unit declaration right after the header is the package's own; later
// ones are items.
TARV_RULE(package_declaration,
          node(NodeKind::PackageDeclaration, attribute_instance_vec_parser, K::Package, opt(lifetime_parser),
               package_identifier_parser, K::SColon, opt(timeunits_declaration_parser),
               many(attribute_instance_vec_parser, package_item_parser), K::Endpackage,
               end_label(package_identifier_parser)))

// --- modules, interfaces and programs

namespace {

// The node kinds of one design element's headers and declaration forms.
struct DesignKinds {
  NodeKind nonansi_header, ansi_header, nonansi, ansi, wildcard, extern_nonansi, extern_ansi;
};

// An ANSI header whose package imports are followed by neither a parameter
// port list nor port declarations is refused, at its first token and with no
// expectation, so that any failure further on wins over it.
template <class Header>
struct AnsiHeaderPart : Part {
  Header header;
  Result<Piece> operator()(TokenStream& s) const {
    const Checkpoint start = s.checkpoint();
    TARV_TRY(h, header(s));
    bool imports = false;
    bool ports = false;
    for (NodeId child : s.tree().children_of(s.pending().back())) {
      const NodeKind k = s.tree().kind_of(child);
      imports |= k == NodeKind::PackageImportDeclaration;
      ports |= k == NodeKind::ParameterPortList || k == NodeKind::ListOfPortDeclarations;
    }
    if (!imports || ports) return h;
    s.rewind(start);
    return backtrack_here(s);
  }
  first::FirstSet first(const first::FirstCx& cx) const { return grammar::detail::first_of(header, cx); }
};

// In the fast pass only: refuses a non-ANSI header at once where its list of
// ports cannot begin. It finds the header's ports `(` past attributes, imports
// and the parameter port list (a `;` before it means there is none) and needs a
// port's first token or `,` or `)` after it; a direction, a type or
// `interface` there starts ANSI port declarations instead.
struct FastNonansiPortsPart : Part {
  static constexpr bool kPruningSite = true;  // refuses in the fast pass only
  bool into(TokenStream& s, SpanAcc&, ParseFailure& fail) const {
    if (ports_may_follow(s) || !s.may_prune()) return true;
    fail = backtrack_here(s);
    return false;
  }
  Result<Piece> operator()(TokenStream& s) const { return grammar::detail::as_group(*this, s); }
  first::FirstSet first(const first::FirstCx&) const {
    first::FirstSet r = first::FirstSet::empty();
    r.pruned_any = true;  // what it skips: the sequence around it tells
    return r;
  }

 private:
  static constexpr std::uint32_t kScanLimit = 256;  // then let the parts decide

  static bool ports_may_follow(TokenStream& s) {
    const auto tokens = s.tokens();
    const auto size = static_cast<std::uint32_t>(tokens.size());
    bool in_import = false;
    for (std::uint32_t i = s.position(), read = 0; i < size; ++read) {
      if (read == kScanLimit) return true;
      const TokenKind k = tokens[i].kind;
      if (k == K::Import) {
        in_import = true;
      } else if (k == K::SColon) {
        if (!in_import) return false;  // the header ends without a list of ports
        in_import = false;
      } else if (k == K::Paren && !in_import) {
        const bool attribute = i + 1 < size && tokens[i + 1].kind == K::Star;
        const bool parameters = i > 0 && tokens[i - 1].kind == K::Pound;
        if (!attribute && !parameters) {
          if (i + 1 >= size) return false;
          const TokenKind first = tokens[i + 1].kind;
          return first == K::SimpleIdentifier || first == K::EscapedIdentifier || first == K::Period ||
                 first == K::Brace || first == K::Comma || first == K::EParen;
        }
        const std::uint32_t close = s.closing_bracket(i);
        if (close == TokenStream::kUnclosed) return true;
        i = close + 1;
        continue;
      }
      ++i;
    }
    return false;
  }
};

// Modules, interfaces and programs are declared alike: a non-ANSI header (a
// list of ports) or an ANSI one (optional port declarations), five forms, and
// the same end label. They differ in the opening keyword, the name's kind, the
// closing keyword, the items of each body and whether the wildcard form takes
// a lifetime.
template <class Keyword, class Name, class Item, class NonPortItem, class WildcardLifetime>
struct Design {
  DesignKinds kinds;
  Keyword keyword;
  Name name;
  TokenKind end;
  Item item;                          // the body of the non-ANSI and wildcard forms
  NonPortItem non_port_item;          // the body of the ANSI form
  WildcardLifetime wildcard_lifetime;

  template <class Guard, class Ports>
  constexpr auto header(NodeKind kind, Guard guard, Ports ports) const {
    return node(kind, guard, attribute_instance_vec_parser, keyword, opt(lifetime_parser), name,
                many(package_import_declaration_parser), opt(parameter_port_list_parser), ports, K::SColon);
  }
  // Most declarations have ANSI headers: the fast pass skips the non-ANSI one
  // when its ports could not start.
  constexpr auto nonansi_header() const {
    return header(kinds.nonansi_header, FastNonansiPortsPart{}, list_of_ports_parser);
  }
  constexpr auto ansi_header() const {
    auto h = header(kinds.ansi_header, flat(), opt(list_of_port_declarations_parser));
    return AnsiHeaderPart<decltype(h)>{{}, h};
  }

  template <class Header, class Body>
  constexpr auto with_body(NodeKind kind, Header header_rule, Body body_item) const {
    return node(kind, header_rule, opt(timeunits_declaration_parser), many(body_item), end, end_label(name));
  }
  template <class Header>
  constexpr auto nonansi(Header header_rule) const {
    return with_body(kinds.nonansi, header_rule, item);
  }
  template <class Header>
  constexpr auto ansi(Header header_rule) const {
    return with_body(kinds.ansi, header_rule, non_port_item);
  }
  // `.*` is two tokens: blanks and comments may stand between them.
  constexpr auto wildcard() const {
    return node(kinds.wildcard, attribute_instance_vec_parser, keyword, wildcard_lifetime, name, K::Paren, K::Period,
                K::Star, K::EParen, K::SColon, opt(timeunits_declaration_parser), many(item), end, end_label(name));
  }
  // No body: the declaration ends with the header's `;`.
  template <class Header>
  constexpr auto extern_nonansi(Header header_rule) const {
    return node(kinds.extern_nonansi, K::Extern, header_rule);
  }
  template <class Header>
  constexpr auto extern_ansi(Header header_rule) const {
    return node(kinds.extern_ansi, K::Extern, header_rule);
  }
};

template <class Keyword, class Name, class Item, class NonPortItem, class WildcardLifetime>
constexpr auto design(DesignKinds kinds, Keyword keyword, Name name, TokenKind end, Item item,
                      NonPortItem non_port_item, WildcardLifetime wildcard_lifetime) {
  return Design<lifted_t<Keyword>, lifted_t<Name>, lifted_t<Item>, lifted_t<NonPortItem>,
                lifted_t<WildcardLifetime>>{kinds,           lift(keyword),      lift(name), end, lift(item),
                                            lift(non_port_item), lift(wildcard_lifetime)};
}

// The five forms in their order of trial. There is no look-ahead: the non-ANSI
// form is tried first and wins wherever its header and body both parse
// (`module m();` is a list of one empty port); the ANSI form is reached after
// it failed anywhere.
template <class V, class A, class B, class C, class D, class E>
constexpr auto five_forms(A nonansi, B ansi, C wildcard, D extern_nonansi, E extern_ansi) {
  return alt(node(V::Nonansi, nonansi), node(V::Ansi, ansi), node(V::Wildcard, wildcard),
             node(V::ExternNonansi, extern_nonansi), node(V::ExternAnsi, extern_ansi));
}

using N = NodeKind;

constexpr auto kModule =
    design(DesignKinds{N::ModuleNonansiHeader, N::ModuleAnsiHeader, N::ModuleDeclarationNonansi,
                       N::ModuleDeclarationAnsi, N::ModuleDeclarationWildcard, N::ModuleDeclarationExternNonansi,
                       N::ModuleDeclarationExternAnsi},
           module_keyword_parser, module_identifier_parser, K::Endmodule, module_item_parser,
           non_port_module_item_parser, opt(lifetime_parser));

constexpr auto kInterface =
    design(DesignKinds{N::InterfaceNonansiHeader, N::InterfaceAnsiHeader, N::InterfaceDeclarationNonansi,
                       N::InterfaceDeclarationAnsi, N::InterfaceDeclarationWildcard,
                       N::InterfaceDeclarationExternNonansi, N::InterfaceDeclarationExternAnsi},
           K::Interface, interface_identifier_parser, K::Endinterface, interface_item_parser,
           non_port_interface_item_parser, flat());

constexpr auto kProgram =
    design(DesignKinds{N::ProgramNonansiHeader, N::ProgramAnsiHeader, N::ProgramDeclarationNonansi,
                       N::ProgramDeclarationAnsi, N::ProgramDeclarationWildcard, N::ProgramDeclarationExternNonansi,
                       N::ProgramDeclarationExternAnsi},
           K::Program, program_identifier_parser, K::Endprogram, program_item_parser, non_port_program_item_parser,
           flat());

}  // namespace

// Modules.

TARV_RULE(module_keyword, keywords(ModuleKeywordVariant{}, K::Module, K::Macromodule))
TARV_RULE(module_nonansi_header, kModule.nonansi_header())
TARV_RULE(module_ansi_header, kModule.ansi_header())
TARV_RULE(module_declaration_nonansi, kModule.nonansi(module_nonansi_header_parser))
TARV_RULE(module_declaration_ansi, kModule.ansi(module_ansi_header_parser))
TARV_RULE(module_declaration_wildcard, kModule.wildcard())
TARV_RULE(module_declaration_extern_nonansi, kModule.extern_nonansi(module_nonansi_header_parser))
TARV_RULE(module_declaration_extern_ansi, kModule.extern_ansi(module_ansi_header_parser))
TARV_RULE(module_declaration,
          five_forms<ModuleDeclarationVariant>(module_declaration_nonansi_parser, module_declaration_ansi_parser,
                                               module_declaration_wildcard_parser,
                                               module_declaration_extern_nonansi_parser,
                                               module_declaration_extern_ansi_parser))

// Interfaces.

TARV_RULE(interface_nonansi_header, kInterface.nonansi_header())
TARV_RULE(interface_ansi_header, kInterface.ansi_header())
TARV_RULE(interface_declaration_nonansi, kInterface.nonansi(interface_nonansi_header_parser))
TARV_RULE(interface_declaration_ansi, kInterface.ansi(interface_ansi_header_parser))
TARV_RULE(interface_declaration_wildcard, kInterface.wildcard())
TARV_RULE(interface_declaration_extern_nonansi, kInterface.extern_nonansi(interface_nonansi_header_parser))
TARV_RULE(interface_declaration_extern_ansi, kInterface.extern_ansi(interface_ansi_header_parser))
TARV_RULE(interface_declaration,
          five_forms<InterfaceDeclarationVariant>(interface_declaration_nonansi_parser,
                                                  interface_declaration_ansi_parser,
                                                  interface_declaration_wildcard_parser,
                                                  interface_declaration_extern_nonansi_parser,
                                                  interface_declaration_extern_ansi_parser))

// Programs.

TARV_RULE(program_nonansi_header, kProgram.nonansi_header())
TARV_RULE(program_ansi_header, kProgram.ansi_header())
TARV_RULE(program_declaration_nonansi, kProgram.nonansi(program_nonansi_header_parser))
TARV_RULE(program_declaration_ansi, kProgram.ansi(program_ansi_header_parser))
TARV_RULE(program_declaration_wildcard, kProgram.wildcard())
TARV_RULE(program_declaration_extern_nonansi, kProgram.extern_nonansi(program_nonansi_header_parser))
TARV_RULE(program_declaration_extern_ansi, kProgram.extern_ansi(program_ansi_header_parser))
TARV_RULE(program_declaration,
          five_forms<ProgramDeclarationVariant>(program_declaration_nonansi_parser, program_declaration_ansi_parser,
                                                program_declaration_wildcard_parser,
                                                program_declaration_extern_nonansi_parser,
                                                program_declaration_extern_ansi_parser))

}  // namespace tarv_parser::parser::source_text::system_verilog_source_text

// --- classes, interface classes and checkers

namespace tarv_parser::parser::source_text::system_verilog_source_text {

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
