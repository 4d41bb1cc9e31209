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
  return parser::detail::leaf(s, Metadata::make(at, s.tokens()[at].place), kind, variant);
}

// The kind of the token after the next, when the fast pass may take a
// shortcut at all.
inline std::optional<TokenKind> fast_second(const TokenStream& s) {
  if (s.remaining() < 2 || !s.may_prune()) return std::nullopt;
  s.reached_here();  // a shortcut may follow: where the long way would have stood
  return s.tokens()[s.position() + 1].kind;
}

// Whether a token of kind `k` is an identifier.
constexpr bool is_identifier(TokenKind k) noexcept { return k == K::SimpleIdentifier || k == K::EscapedIdentifier; }

// What identifier_parser builds of the next token, numbered as it numbers
// them, or nothing for a token that is no identifier.
inline std::optional<Piece> identifier_leaf(TokenStream& s) {
  if (s.remaining() == 0) return std::nullopt;
  const TokenKind k = s.tokens()[s.position()].kind;
  if (!is_identifier(k)) return std::nullopt;
  return leaf(s, NodeKind::Identifier, k == K::SimpleIdentifier ? 0 : 1);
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

// What hierarchical_identifier_parser builds of a lone name that nothing
// extends, or nothing (consuming nothing) for any other start.
inline std::optional<Piece> fast_lone_name(TokenStream& s) {
  const std::optional<TokenKind> after = fast_second(s);
  if (!after || may_extend_name(*after)) return std::nullopt;
  const std::optional<Piece> id = identifier_leaf(s);
  if (!id) return std::nullopt;
  return wrap(s, *id, NodeKind::HierarchicalIdentifier);
}

// Whether the next tokens are `name . name` and then a token that extends neither (a
// parameter of a struct, as real code writes them everywhere), where the fast pass may take a
// shortcut.
inline bool dotted_name_ahead(const TokenStream& s) {
  if (s.remaining() < 4 || !s.may_prune()) return false;
  const ParserToken* t = s.tokens().data() + s.position();
  if (!is_identifier(t[0].kind) || t[1].kind != K::Period || !is_identifier(t[2].kind) || may_extend_name(t[3].kind))
    return false;
  s.reached_here();  // where the long way would have stood
  return true;
}

// The next token, which builds no node, as a piece of a node's parts.
inline Piece token_piece(TokenStream& s) {
  const std::uint32_t at = s.position();
  s.set_position(at + 1);
  return Piece(Metadata::make(at, s.tokens()[at].place).span, 0);
}

// What hierarchical_identifier_parser builds of `name . name` (dotted_name_ahead): the two
// names with the empty bit select between them.
inline Piece dotted_hierarchical_name(TokenStream& s) {
  const Piece first = *identifier_leaf(s);
  const Piece bits = parser::detail::empty_node(s, NodeKind::ConstantBitSelect);
  const Piece dot = token_piece(s);
  const Piece last = *identifier_leaf(s);
  return build(s, NodeKind::HierarchicalIdentifier, first, bits, dot, last);
}

// What method_call_parser builds of `name . name` (dotted_name_ahead): the array method call of
// the second name on the first (every name is an array method's name).
inline Piece dotted_method_call(TokenStream& s) {
  const Piece name = wrap(s, *identifier_leaf(s), NodeKind::HierarchicalIdentifier);
  const Piece select = wrap(s, parser::detail::empty_node(s, NodeKind::BitSelect), NodeKind::Select);
  const Piece root = wrap(s, build(s, PrimaryVariant::HierarchicalIdentifier, name, select), MethodCallRootVariant::Primary);
  const Piece dot = token_piece(s);
  const Piece body = wrap_all(s, *identifier_leaf(s), NodeKind::MethodIdentifier, ArrayMethodNameVariant::MethodIdentifier,
                              NodeKind::ArrayManipulationCall, BuiltInMethodCallVariant::ArrayManipulationCall,
                              MethodCallBodyVariant::BuiltInMethodCall);
  return build(s, NodeKind::MethodCall, root, dot, body);
}

}  // namespace tarv_parser::parser::fast_names
