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
