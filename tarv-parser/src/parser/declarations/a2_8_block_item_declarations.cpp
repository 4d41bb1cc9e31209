// Block item declarations (A.2.8): the declarations at the head of blocks,
// functions, tasks and class constructors. No net declarations here.
#include <utility>

#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::declarations::block_item_declarations {

// The attribute instances are read once, in front of the choice, so that the
// failure ending them is noted once whatever the choice tries.
Result<Piece> block_item_declaration_parser(TokenStream& s) {
  using V = BlockItemDeclarationVariant;
  using Body = std::pair<Piece, V>;
  auto body = [](V v, auto p) {
    return [v, p](TokenStream& s) -> Result<Body> {
      TARV_TRY(x, p(s));
      return Body{x, v};
    };
  };
  TARV_TRY(attrs, attribute_instance_vec_parser(s));
  TARV_TRY(decl, combinators::alt(s, body(V::DataDeclaration, data_declaration_parser),
                                  body(V::LocalParameterDeclaration, seq(local_parameter_declaration_parser, K::SColon)),
                                  body(V::ParameterDeclaration, seq(parameter_declaration_parser, K::SColon)),
                                  body(V::LetDeclaration, let_declaration_parser)));
  return build(s, decl.second, attrs, decl.first);
}

}  // namespace tarv_parser::parser::declarations::block_item_declarations
