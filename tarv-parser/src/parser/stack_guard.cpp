// The failure raised when the parser reaches the calling thread's stack limit.
#include "tarv_parser/parser/stack_guard.hpp"

#include <string>

#include "tarv_parser/parser/token_stream.hpp"

namespace tarv_parser::parser {

// Joins `what` with the file and byte offset where the parser stood, if there are any tokens, and
// throws the result; it never returns.
void throw_stack_exhausted(const TokenStream& s, std::string_view what) {
  std::string msg = "maximum recursion depth exceeded while parsing ";
  msg.append(what);
  auto tokens = s.tokens();
  if (!tokens.empty()) {
    const bool at_end = s.at_end();
    // At the end no token stands at the position, so the last token's end is reported.
    const Span span = s.span(at_end ? static_cast<std::uint32_t>(tokens.size() - 1) : s.position());
    msg.append(" at ");
    msg.append(span.file);
    msg.append(", byte offset ");
    msg.append(std::to_string(at_end ? span.end : span.start));
  }
  throw StackExhausted(msg);
}

}  // namespace tarv_parser::parser
