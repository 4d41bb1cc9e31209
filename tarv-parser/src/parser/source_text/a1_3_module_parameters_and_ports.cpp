// Module parameters and ports (A.1.3).
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::source_text::module_parameters_and_ports {

TARV_RULE(port_direction, keywords(PortDirectionVariant{}, K::Input, K::Output, K::Inout, K::Ref))

}  // namespace tarv_parser::parser::source_text::module_parameters_and_ports
