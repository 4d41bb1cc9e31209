// The single-token matchers every rule stands on, and building an error at the current position.
#pragma once
#include <string_view>

#include "tarv_parser/parser/token_stream.hpp"

namespace tarv_parser::parser {

// The error at the current position with an empty expected list; the position
// does not move. In the fast pass the error stays empty.
VerboseError from_input(const TokenStream& s);
// The same as a detailed Backtrack at `at`, the current position (out of line: the fast pass
// never builds one).
ParseFailure backtrack_with_error(const TokenStream& s, std::uint32_t at);

// A Backtrack at the current position with no expectation: its position alone
// in the fast pass, and where the error could only be dropped by the final
// merge (see TokenStream::builds_error_at).
inline ParseFailure backtrack_here(const TokenStream& s) {
  const std::uint32_t at = s.position();
  s.reached(at);
  if (s.builds_error_at(at)) [[unlikely]]
    return backtrack_with_error(s, at);
  return ParseFailure::bare(ParseFailure::Kind::Backtrack, at);
}
// A Cut's error is the parse's whole error, so it is built wherever errors are.
inline ParseFailure cut_here(const TokenStream& s) {
  const std::uint32_t at = s.position();
  s.reached(at);
  return s.exact_errors() ? ParseFailure::cut(from_input(s), at) : ParseFailure::bare(ParseFailure::Kind::Cut, at);
}

}  // namespace tarv_parser::parser

namespace tarv_parser::parser::utils {

// A matched token: its place in the token list and the token itself.
struct MatchedToken {
  std::uint32_t index;
  const ParserToken* token;

  Metadata metadata() const noexcept { return Metadata::make(index, token->place); }
};

// The plain match: the next token if it equals `t` (same kind, and same text
// for text-carrying kinds), else a Backtrack with no expectation.
inline Result<MatchedToken> token_literal(TokenStream& s, const Token& t) {
  const ParserToken* next = s.peek();
  if (!next || !s.is(s.position(), t)) return backtrack_here(s);
  const std::uint32_t i = s.position();
  s.set_position(i + 1);
  return MatchedToken{i, next};
}

// Matches `t` and yields its Metadata; on failure expects `t`.
inline Result<Metadata> token(TokenStream& s, const Token& t) {
  const ParserToken* next = s.peek();
  if (!next || !s.is(s.position(), t)) return backtrack_here(s).add_context(t);
  const std::uint32_t i = s.position();
  s.set_position(i + 1);
  return Metadata::make(i, next->place);
}
inline Result<Metadata> token(TokenStream& s, TokenKind k) {
  const ParserToken* next = s.peek();
  if (!next || !s.is_kind(s.position(), k)) return backtrack_here(s).add_context(k);
  const std::uint32_t i = s.position();
  s.set_position(i + 1);
  return Metadata::make(i, next->place);
}

// Consumes whatever token comes next; at the end of the input a Backtrack with
// no expectation. Rules accepting a token by kind run it under verified_map.
inline Result<MatchedToken> next_token(TokenStream& s) {
  const ParserToken* next = s.peek();
  if (!next) return backtrack_here(s);
  const std::uint32_t i = s.position();
  s.set_position(i + 1);
  return MatchedToken{i, next};
}

// The trivia before a token: the parser never keeps any, so this consumes
// nothing and yields the empty list.
inline Result<tarv_syntax::metadata::NonTriviaTokens> non_trivia_parser(TokenStream&) {
  return tarv_syntax::metadata::NonTriviaTokens{};
}

// A rule that names a label: when `body` fails (either kind) the label is
// appended after the body's own expectations; the position is not rewound.
template <class P>
auto with_label(TokenStream& s, Label label, P&& body) -> std::invoke_result_t<P&, TokenStream&> {
  auto r = body(s);
  if (!r.ok()) return std::move(r).take_failure().add_context(label);
  return r;
}

}  // namespace tarv_parser::parser::utils
