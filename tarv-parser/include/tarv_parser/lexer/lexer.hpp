// The lexer: turns one source text into tokens on demand, and the lazy spanned-token pipeline over it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tarv_parser/lexer/tokens.hpp"
#include "tarv_parser/spanned_token.hpp"

namespace tarv_parser::lexer {

// One result of the lexer: a token, or an error over the bad text. The message
// is set only by a failing callback (unterminated comment or string); it is
// static text.
struct LexItem {
  bool is_error = false;
  tokens::Token token;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::string_view message;
};

// Lexes `src`, which must stay alive for the lexer's life and be followed in
// memory by a NUL byte (src.data()[src.size()] == '\0'; std::string and Python's
// UTF-8 buffers guarantee this). NUL bytes inside the text are ordinary input.
// Texts of 4 GiB or more are outside the offsets' range; callers refuse them.
class Lexer {
 public:
  explicit Lexer(std::string_view src) noexcept : src_(src) {}

  // Lexes the next token into `out`, an Error token over bad text, spanning
  // [token_start(), token_end()); false once the input has ended, `out` untouched.
  bool next_token(tokens::Token& out) { return lex(out, false); }
  // Like next_token, but passes over line breaks and comments (not errors), except
  // that the last one is given when only blanks follow it: a reader that stops
  // at the end has still read the input's last token.
  bool next_token_skipping_trivia(tokens::Token& out) { return lex(out, true); }

  // Lexes the next token or error into `out`; false once the input has ended.
  bool next(LexItem& out) {
    if (!next_token(out.token)) return false;
    out.is_error = out.token.kind == tokens::TokenKind::Error;
    out.start = token_start_;
    out.end = token_end_;
    out.message = out.is_error ? error_message_ : std::string_view();
    return true;
  }

  std::uint32_t token_start() const noexcept { return token_start_; }
  std::uint32_t token_end() const noexcept { return token_end_; }

 private:
  bool lex(tokens::Token& out, bool skip_trivia);
  bool ws_run_is_plain() noexcept;
  bool error(tokens::Token& out, std::string_view message) noexcept;

  std::string_view src_;
  // What the last Error token's callback reported; empty when no pattern matched.
  std::string_view error_message_;
  std::uint32_t token_start_ = 0;
  std::uint32_t token_end_ = 0;
  // Memories that keep lookahead linear (see lexer.re): a token starting with a
  // blank or line break before this offset cannot begin a based number, and a
  // backslash before escape_fail_end_ cannot begin an escaped identifier.
  std::uint32_t ws_plain_end_ = 0;
  std::uint32_t escape_fail_end_ = 0;
};

// The lazy pipeline: lexer results mapped to spanned tokens, errors becoming
// `Error` tokens whose message is dropped.
class SpannedTokens {
 public:
  SpannedTokens(std::string_view src, std::string_view file,
                const Span* included_from = nullptr) noexcept
      : lexer_(src), file_(file), included_from_(included_from) {}

  // An error's message is dropped here: only its extent survives, as an Error token.
  bool next(SpannedToken& out) {
    if (!lexer_.next_token(out.token)) return false;
    out.span = Span{file_, lexer_.token_start(), lexer_.token_end(), nullptr, included_from_};
    return true;
  }
  // The same over Lexer::next_token_skipping_trivia.
  bool next_skipping_trivia(SpannedToken& out) {
    if (!lexer_.next_token_skipping_trivia(out.token)) return false;
    out.span = Span{file_, lexer_.token_start(), lexer_.token_end(), nullptr, included_from_};
    return true;
  }

 private:
  Lexer lexer_;
  std::string_view file_;
  const Span* included_from_;
};

// Every spanned token of `src`, in order.
std::vector<SpannedToken> lex_all(std::string_view src, std::string_view file);

}  // namespace tarv_parser::lexer
