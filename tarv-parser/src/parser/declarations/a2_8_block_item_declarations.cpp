// Block item declarations (A.2.8): the declarations at the head of blocks,
// functions, tasks and class constructors. No net declarations here.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::declarations::block_item_declarations {

using namespace tarv_parser::parser::grammar;

// The attribute instances are read once, in front of the choice, so that the
// failure ending them is noted once whatever the choice tries.
Result<Piece> block_item_declaration_parser(TokenStream& s) {
  using V = BlockItemDeclarationVariant;
  NodeBuilder b(s);
  TARV_TRY(attrs, attribute_instance_vec_parser(s));
  b.add(attrs);
  TARV_TRY(body, alt_variant(s,
                             variant_of(V::DataDeclaration, data_declaration_parser),
                             variant_of(V::LocalParameterDeclaration, seq(local_parameter_declaration_parser, K::SColon)),
                             variant_of(V::ParameterDeclaration, seq(parameter_declaration_parser, K::SColon)),
                             variant_of(V::LetDeclaration, let_declaration_parser)));
  b.add(body.piece);
  return b.finish(NodeKind::BlockItemDeclaration, body.variant);
}

}  // namespace tarv_parser::parser::declarations::block_item_declarations
