// Placeholder top rule until the source-text grammar exists: a SourceText node
// covering every token, with no children. Replace this file with the real rule.
#include "tarv_parser/parser/token_stream.hpp"
#include "tarv_parser/parser/utils.hpp"

namespace tarv_parser::parser::source_text {

Result<Piece> source_text_parser(TokenStream& s) {
  NodeBuilder b(s);
  while (!s.at_end()) {
    TARV_TRY(t, utils::next_token(s));
    b.add(t.metadata());
  }
  return b.finish(NodeKind::SourceText);
}

}  // namespace tarv_parser::parser::source_text
