// Subroutine calls as statements, plain or cast to `void`.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::behavioral_statements::subroutine_call_statements {


TARV_RULE(subroutine_call_statement,
          alt(node(SubroutineCallStatementVariant::SubroutineCall, subroutine_call_parser, K::SColon),
              node(SubroutineCallStatementVariant::FunctionSubroutineCall, K::Void, K::Apost, K::Paren,
                   function_subroutine_call_parser, K::EParen, K::SColon)))

}  // namespace tarv_parser::parser::behavioral_statements::subroutine_call_statements
