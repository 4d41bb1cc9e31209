// The lazy spanned-token pipeline over the lexer.
#include "tarv_parser/lexer/lexer.hpp"

namespace tarv_parser::lexer {

bool SpannedTokens::next(SpannedToken& out) {
  if (!lexer_.next(item_)) return false;
  // An error's message is dropped here: only its extent survives, as an Error token.
  out.token = item_.is_error ? tokens::Token::of(TokenKind::Error) : item_.token;
  out.span = Span{file_, item_.start, item_.end, nullptr, included_from_};
  if (item_.is_error) item_.message.clear();
  return true;
}

std::vector<SpannedToken> lex_all(std::string_view src, std::string_view file) {
  std::vector<SpannedToken> out;
  SpannedTokens it(src, file);
  SpannedToken t;
  while (it.next(t)) out.push_back(t);
  return out;
}

}  // namespace tarv_parser::lexer
