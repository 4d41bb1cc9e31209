// Every spanned token of a text at once.
#include "tarv_parser/lexer/lexer.hpp"

namespace tarv_parser::lexer {

std::vector<SpannedToken> lex_all(std::string_view src, std::string_view file) {
  std::vector<SpannedToken> out;
  SpannedTokens it(src, file);
  SpannedToken t;
  while (it.next(t)) out.push_back(t);
  return out;
}

}  // namespace tarv_parser::lexer
