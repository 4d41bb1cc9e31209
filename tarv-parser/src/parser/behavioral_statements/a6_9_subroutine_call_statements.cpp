// Subroutine calls as statements, plain or cast to `void`.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::behavioral_statements::subroutine_call_statements {

using namespace tarv_parser::parser::grammar;

TARV_RULE(subroutine_call_statement,
          alt(node(SubroutineCallStatementVariant::Call, subroutine_call_parser, K::SColon),
              node(SubroutineCallStatementVariant::VoidCast, K::Void, K::Apost, K::Paren,
                   function_subroutine_call_parser, K::EParen, K::SColon)))

}  // namespace tarv_parser::parser::behavioral_statements::subroutine_call_statements
