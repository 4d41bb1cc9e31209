// Function declarations (A.2.6): function bodies in both port styles, their
// return types, function prototypes, and DPI imports and exports.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::declarations::function_declarations {

namespace {

// Both body forms read the return type from the same start.
inline constexpr MemoRule kFunctionDataTypeOrImplicit{"function return type"};

// A return type counts only when a name (with its optional prefix) follows.
constexpr auto function_name_follows =
    look(seq(opt(interface_identifier_or_class_scope_parser), function_identifier_parser));

constexpr auto function_end_label = end_label(function_identifier_parser);

// The C name of a DPI subroutine: `c_name =`, all or nothing.
constexpr auto dpi_c_name = opt(c_identifier_parser, K::Eq);

// The spec string is one plain string token, "DPI-C" or "DPI"; anything else
// fails where it stands, adding no expectation.
int dpi_spec_string_of(const Token& t) {
  if (t.kind != K::StringLiteral) return -1;
  const std::string_view text = t.text();
  if (text == "DPI-C") return static_cast<int>(DpiSpecStringVariant::DpiC);
  if (text == "DPI") return static_cast<int>(DpiSpecStringVariant::Dpi);
  return -1;
}

}  // namespace

// --- functions

TARV_RULE(function_declaration,
          node(NodeKind::FunctionDeclaration, K::Function, opt_dynamic_override_specifiers_parser,
               opt(lifetime_parser), function_body_declaration_parser))

// The non-ANSI form (`;` after the name) first; the ANSI form reads the
// header again from the same start.
TARV_RULE(function_body_declaration,
          alt(node(FunctionBodyDeclarationVariant::NonAnsi, function_data_type_or_implicit_parser,
                   opt(interface_identifier_or_class_scope_parser), function_identifier_parser, K::SColon,
                   many(tf_item_declaration_parser), repeat_function_statement_or_null_parser, K::Endfunction,
                   function_end_label),
              node(FunctionBodyDeclarationVariant::Ansi, function_data_type_or_implicit_parser,
                   opt(interface_identifier_or_class_scope_parser), function_identifier_parser, K::Paren,
                   opt(tf_port_list_parser), K::EParen, K::SColon, many(block_item_declaration_parser),
                   repeat_function_statement_or_null_parser, K::Endfunction, function_end_label)))

// A type, else no tokens at all, chosen once by whether a name follows it:
// in `function f;` the type alternative reads `f` as a class type and finds
// no name after it.
TARV_RULE(function_data_type_or_implicit,
          memo(kFunctionDataTypeOrImplicit,
               alt(node(FunctionDataTypeOrImplicitVariant::DataTypeOrVoid, data_type_or_void_parser,
                        function_name_follows),
                   node(FunctionDataTypeOrImplicitVariant::ImplicitDataType, implicit_data_type_parser,
                        function_name_follows))))

// A prototype always states its return type; its caller takes the `;`.
TARV_RULE(function_prototype,
          node(NodeKind::FunctionPrototype, K::Function, opt_dynamic_override_specifiers_parser,
               data_type_or_void_parser, function_identifier_parser,
               opt(K::Paren, opt(tf_port_list_parser), K::EParen)))

TARV_RULE(repeat_function_statement_or_null, many(function_statement_or_null_parser))

// --- DPI

// A task import is first read as a function import and fails at `task`.
TARV_RULE(dpi_import_export,
          alt(node(DpiImportExportVariant::ImportFunction, K::Import, dpi_spec_string_parser,
                   opt(dpi_function_import_property_parser), dpi_c_name, dpi_function_proto_parser, K::SColon),
              node(DpiImportExportVariant::ImportTask, K::Import, dpi_spec_string_parser,
                   opt(dpi_task_import_property_parser), dpi_c_name, dpi_task_proto_parser, K::SColon),
              node(DpiImportExportVariant::ExportFunction, K::Export, dpi_spec_string_parser, dpi_c_name,
                   K::Function, function_identifier_parser, K::SColon),
              node(DpiImportExportVariant::ExportTask, K::Export, dpi_spec_string_parser, dpi_c_name, K::Task,
                   task_identifier_parser, K::SColon)))

TARV_RULE(dpi_spec_string, token_leaf(NodeKind::DpiSpecString, dpi_spec_string_of, K::StringLiteral))

TARV_RULE(dpi_function_import_property, keywords(DpiFunctionImportPropertyVariant{}, K::Context, K::Pure))
TARV_RULE(dpi_task_import_property, node(NodeKind::DpiTaskImportProperty, K::Context))
TARV_RULE(dpi_function_proto, node(NodeKind::DpiFunctionProto, function_prototype_parser))
TARV_RULE(dpi_task_proto, node(NodeKind::DpiTaskProto, task_prototype_parser))

}  // namespace tarv_parser::parser::declarations::function_declarations
