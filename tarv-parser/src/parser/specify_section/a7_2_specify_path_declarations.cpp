// Specify path declarations: the edge keyword, which event expressions and
// clocking skews use as well.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::specify_section::specify_path_declarations {

TARV_RULE(edge_identifier, keywords(EdgeIdentifierVariant{}, K::Posedge, K::Negedge, K::Edge))

}  // namespace tarv_parser::parser::specify_section::specify_path_declarations
