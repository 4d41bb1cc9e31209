// libFuzzer target for the lexer: any byte string lexes to tokens and errors
// that, with the skipped blanks, tile the text exactly.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tarv_parser/lexer/lexer.hpp"

namespace {

using tarv_parser::lexer::LexItem;
using tarv_parser::lexer::Lexer;
using tarv_parser::lexer::tokens::kTokenKindCount;
using tarv_parser::lexer::tokens::TokenKind;

[[noreturn]] void fail(const char* what, std::uint32_t at) {
  std::fprintf(stderr, "lexer invariant broken: %s at offset %u\n", what, at);
  std::abort();
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\f'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The lexer needs the NUL after the text that std::string provides.
  const std::string src(reinterpret_cast<const char*>(data), size);
  Lexer lexer(src);
  LexItem item;
  std::uint32_t pos = 0;
  std::size_t results = 0;
  while (lexer.next(item)) {
    if (++results > size) fail("more results than bytes", item.start);
    for (; pos < item.start; ++pos) {
      if (!is_blank(src[pos])) fail("non-blank byte skipped", pos);
    }
    if (item.start != pos) fail("tokens overlap", item.start);
    if (item.end <= item.start || item.end > size) fail("token range", item.start);
    if (item.token.number() >= kTokenKindCount) fail("kind out of range", item.start);
    if (item.is_error != (item.token.kind == TokenKind::Error)) fail("error flag", item.start);
    if (item.token.has_text()) {
      const char* t = item.token.text().data();
      if (t < src.data() + item.start || t + item.token.text().size() > src.data() + item.end) {
        fail("text outside its token", item.start);
      }
    }
    // Remembered lookahead must never change a result: a fresh lexer started
    // at this token gives the same token (quadratic, so small inputs only).
    if (size <= 512) {
      Lexer fresh(std::string_view(src.data() + item.start, size - item.start));
      LexItem first;
      if (!fresh.next(first) || first.start != 0 || first.end != item.end - item.start ||
          !(first.token == item.token)) {
        fail("result differs from a fresh start", item.start);
      }
    }
    pos = item.end;
  }
  for (; pos < size; ++pos) {
    if (!is_blank(src[pos])) fail("non-blank byte skipped at the end", pos);
  }
  return 0;
}
