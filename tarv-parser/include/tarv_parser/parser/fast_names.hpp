// Shortcuts of the fast pass for lone names: where the token after a name
// cannot extend it, the rules that read names build the same few nodes every
// time, and the fast pass builds them at once. The exact pass always takes the
// long way, so that errors keep every expectation, and the checks that compare
// the two passes pin each shortcut to its rule.
#pragma once
#include <cstdint>
#include <optional>

#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::fast_names {

using namespace ::tarv_parser::parser::grammar;

// The next token as a leaf node of `kind`.
inline Piece leaf(TokenStream& s, NodeKind kind, std::uint16_t variant = 0) {
  const std::uint32_t at = s.position();
  s.set_position(at + 1);
  return parser::detail::NodeBuilder(s).add(Metadata::make(at, s.tokens()[at].span)).finish(kind, variant);
}

// The kind of the token after the next, when the fast pass may take a
// shortcut at all.
inline std::optional<TokenKind> fast_second(const TokenStream& s) {
  if (s.exact_errors() || s.remaining() < 2) return std::nullopt;
  return s.tokens()[s.position() + 1].token.kind;
}

// What hierarchical_identifier_parser builds of a lone name, or nothing for
// another token. Its callers have made sure that no `.` or `[` follows.
inline std::optional<Piece> fast_hierarchical_name(TokenStream& s, TokenKind k) {
  if (k != K::SimpleIdentifier && k != K::EscapedIdentifier) return std::nullopt;
  // Numbered as identifier_parser numbers them.
  const Piece id = leaf(s, NodeKind::Identifier, k == K::SimpleIdentifier ? 0 : 1);
  return wrap(s, id, NodeKind::HierarchicalIdentifier);
}

// A scope, parameters, a select, a call, a cast, `with`, an increment or an
// attribute could extend a name.
constexpr bool may_extend_name(TokenKind after) noexcept {
  switch (after) {
    case K::ColonColon:
    case K::Pound:
    case K::Period:
    case K::Bracket:
    case K::Paren:
    case K::With:
    case K::Apost:
    case K::PlusPlus:
    case K::MinusMinus: return true;
    default: return false;
  }
}

}  // namespace tarv_parser::parser::fast_names
