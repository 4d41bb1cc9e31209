// Leaf identifier rules (A.9.3) and the one-name wrappers. Keywords and the
// reserved `$` names are token kinds of their own, so the kind decides.
#include "tarv_parser/parser/general/identifiers.hpp"

#include "../expressions/rule_helpers.hpp"

namespace tarv_parser::parser::general::identifiers {

using rule_helpers::wrap;
using K = TokenKind;

namespace {
// A token taken by kind: its Metadata and the token.
Piece take_leaf(TokenStream& s, const SpannedToken* next, NodeKind kind, std::uint16_t variant) {
  const std::uint32_t i = s.position();
  s.set_position(i + 1);
  return NodeBuilder(s).add(Metadata::make(i, next->span)).finish(kind, variant);
}
}  // namespace

Result<Piece> identifier_parser(TokenStream& s) {
  const SpannedToken* next = s.peek();
  if (next && next->token.kind == K::SimpleIdentifier) return take_leaf(s, next, NodeKind::Identifier, 0);
  if (next && next->token.kind == K::EscapedIdentifier) return take_leaf(s, next, NodeKind::Identifier, 1);
  return backtrack_here(s).add_context("an identifier");
}

Result<Piece> c_identifier_parser(TokenStream& s) {
  const SpannedToken* next = s.peek();
  // A simple identifier without `$` is exactly the C form.
  if (next && next->token.kind == K::SimpleIdentifier &&
      next->token.text().find('$') == std::string_view::npos)
    return take_leaf(s, next, NodeKind::CIdentifier, 0);
  return backtrack_here(s).add_context("a C identifier");
}

Result<Piece> system_tf_identifier_parser(TokenStream& s) {
  auto keyword = [](TokenKind k) {
    return [k](TokenStream& s) -> Result<Piece> {
      TARV_TRY(m, utils::token(s, k));
      return NodeBuilder(s).add(m).finish(NodeKind::SystemTfIdentifier);
    };
  };
  return utils::with_label(s, "a system tf identifier", [&](TokenStream& s) {
    return combinators::alt(s, keyword(K::DollarFatal), keyword(K::DollarError), keyword(K::DollarWarning),
                            keyword(K::DollarInfo), [](TokenStream& s) -> Result<Piece> {
                              const SpannedToken* next = s.peek();
                              if (!next || next->token.kind != K::SystemTfIdentifier) return backtrack_here(s);
                              return take_leaf(s, next, NodeKind::SystemTfIdentifier, 0);
                            });
  });
}

#define TARV_DEFINE_ONE_NAME(rule, kind)                 \
  Result<Piece> rule##_parser(TokenStream& s) {          \
    TARV_TRY(id, identifier_parser(s));                  \
    return wrap(s, id, NodeKind::kind);                  \
  }
TARV_ONE_NAME_RULES(TARV_DEFINE_ONE_NAME)
#undef TARV_DEFINE_ONE_NAME

Result<Piece> class_variable_identifier_parser(TokenStream& s) {
  TARV_TRY(v, variable_identifier_parser(s));
  return wrap(s, v, NodeKind::ClassVariableIdentifier);
}

Result<Piece> dynamic_array_variable_identifier_parser(TokenStream& s) {
  TARV_TRY(v, variable_identifier_parser(s));
  return wrap(s, v, NodeKind::DynamicArrayVariableIdentifier);
}

Result<Piece> optional_token_identifier(TokenStream& s, TokenKind t, NodeKind kind) {
  return combinators::opt_piece(s, [&](TokenStream& s) -> Result<Piece> {
    SpanAcc pair(s);
    TARV_TRY(m, utils::token(s, t));
    pair.add(m);
    TARV_TRY(id, identifier_parser(s));
    pair.add(wrap(s, id, kind));
    return pair.piece();
  });
}

}  // namespace tarv_parser::parser::general::identifiers
