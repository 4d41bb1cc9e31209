// Scoped identifiers (A.9.3) and the class scope (A.2.2.1) they stand on.
// Every choice is ordered and never retried with another reading.
#include "../expressions/rule_helpers.hpp"
#include "tarv_parser/parser/expressions/expressions.hpp"
#include "tarv_parser/parser/general/identifiers.hpp"
#include "tarv_parser/parser/pending_rules.hpp"

namespace tarv_parser::parser::general::identifiers {

using rule_helpers::tok;
using rule_helpers::wrap;
using K = TokenKind;

Result<Piece> package_scope_parser(TokenStream& s) {
  return combinators::alt(
      s,
      [](TokenStream& s) -> Result<Piece> {
        NodeBuilder b(s);
        TARV_TRY(p, package_identifier_parser(s));
        b.add(p);
        TARV_TRY(cc, tok(s, K::ColonColon));
        b.add(cc);
        return b.finish(NodeKind::PackageScope, 0);
      },
      [](TokenStream& s) -> Result<Piece> {
        NodeBuilder b(s);
        TARV_TRY(u, tok(s, K::DollarUnit));
        b.add(u);
        TARV_TRY(cc, tok(s, K::ColonColon));
        b.add(cc);
        return b.finish(NodeKind::PackageScope, 1);
      });
}

namespace {

// An optional parameter value assignment: its piece, empty when absent.
Result<Piece> optional_parameter_value_assignment(TokenStream& s) {
  return combinators::opt_piece(s, pending::parameter_value_assignment_parser);
}

// `::` class identifier [parameter value assignment], kept only when another
// `::` follows (a class scope ends before the name it qualifies).
Result<Piece> class_scope_step(TokenStream& s) {
  SpanAcc step(s);
  TARV_TRY(cc, tok(s, K::ColonColon));
  step.add(cc);
  TARV_TRY(id, class_identifier_parser(s));
  step.add(id);
  TARV_TRY(pva, optional_parameter_value_assignment(s));
  step.add(pva);
  TARV_TRY(next, combinators::look_ahead(s, [](TokenStream& s) { return tok(s, K::ColonColon); }));
  (void)next;
  return step.piece();
}

}  // namespace

Result<Piece> class_scope_parser(TokenStream& s) {
  NodeBuilder scope(s);
  NodeBuilder type(s);
  NodeBuilder ps(s);
  // A package scope only when a name and another `::` follow it.
  TARV_TRY(pkg, combinators::opt_piece(s, [](TokenStream& s) -> Result<Piece> {
             TARV_TRY(p, package_scope_parser(s));
             TARV_TRY(check, combinators::look_ahead(s, [](TokenStream& s) -> Result<Metadata> {
                        TARV_TRY(id, identifier_parser(s));
                        (void)id;
                        return tok(s, K::ColonColon);
                      }));
             (void)check;
             return p;
           }));
  ps.add(pkg);
  TARV_TRY(cls, class_identifier_parser(s));
  ps.add(cls);
  type.add(ps.finish(NodeKind::PsClassIdentifier));
  TARV_TRY(pva, optional_parameter_value_assignment(s));
  type.add(pva);
  TARV_TRY(steps, combinators::repeat_pieces(s, class_scope_step));
  type.add(steps);
  scope.add(type.finish(NodeKind::ClassType));
  TARV_TRY(cc, tok(s, K::ColonColon));
  scope.add(cc);
  return scope.finish(NodeKind::ClassScope);
}

Result<Piece> package_or_class_scope_parser(TokenStream& s) {
  return combinators::alt(
      s,
      [](TokenStream& s) -> Result<Piece> {
        TARV_TRY(c, class_scope_parser(s));
        return wrap(s, c, NodeKind::PackageOrClassScope, 1);
      },
      [](TokenStream& s) -> Result<Piece> {
        TARV_TRY(p, package_scope_parser(s));
        return wrap(s, p, NodeKind::PackageOrClassScope, 0);
      });
}

namespace {
// [package_scope] name: the shape of ps_identifier and its sisters.
template <class Name>
Result<Piece> package_scoped(TokenStream& s, Name&& name, NodeKind kind) {
  NodeBuilder b(s);
  TARV_TRY(scope, combinators::opt_piece(s, package_scope_parser));
  b.add(scope);
  TARV_TRY(id, name(s));
  b.add(id);
  return b.finish(kind);
}
}  // namespace

Result<Piece> ps_identifier_parser(TokenStream& s) {
  return package_scoped(s, identifier_parser, NodeKind::PsIdentifier);
}
Result<Piece> ps_class_identifier_parser(TokenStream& s) {
  return package_scoped(s, class_identifier_parser, NodeKind::PsClassIdentifier);
}
Result<Piece> ps_covergroup_identifier_parser(TokenStream& s) {
  return package_scoped(s, covergroup_identifier_parser, NodeKind::PsCovergroupIdentifier);
}
Result<Piece> ps_checker_identifier_parser(TokenStream& s) {
  return package_scoped(s, checker_identifier_parser, NodeKind::PsCheckerIdentifier);
}

Result<Piece> ps_type_identifier_parser(TokenStream& s) {
  NodeBuilder b(s);
  TARV_TRY(scope, combinators::opt_piece(s, [](TokenStream& s) {
             return combinators::alt(
                 s,
                 [](TokenStream& s) -> Result<Piece> {
                   NodeBuilder l(s);
                   TARV_TRY(local, tok(s, K::Local));
                   l.add(local);
                   TARV_TRY(cc, tok(s, K::ColonColon));
                   l.add(cc);
                   return l.finish(NodeKind::PsTypeIdentifierScope, 0);
                 },
                 [](TokenStream& s) -> Result<Piece> {
                   TARV_TRY(p, package_scope_parser(s));
                   return wrap(s, p, NodeKind::PsTypeIdentifierScope, 1);
                 },
                 [](TokenStream& s) -> Result<Piece> {
                   TARV_TRY(c, class_scope_parser(s));
                   return wrap(s, c, NodeKind::PsTypeIdentifierScope, 2);
                 });
           }));
  b.add(scope);
  TARV_TRY(id, type_identifier_parser(s));
  b.add(id);
  return b.finish(NodeKind::PsTypeIdentifier);
}

namespace {
// generate_block_identifier [ `[` constant_expression `]` ] `.`, kept only
// when a parameter name follows the `.`.
Result<Piece> generate_block_step(TokenStream& s) {
  SpanAcc step(s);
  TARV_TRY(blk, generate_block_identifier_parser(s));
  step.add(blk);
  TARV_TRY(index, combinators::opt_piece(s, [](TokenStream& s) -> Result<Piece> {
             SpanAcc g(s);
             TARV_TRY(l, tok(s, K::Bracket));
             g.add(l);
             TARV_TRY(e, ::tarv_parser::parser::expressions::expressions::constant_expression_parser(s));
             g.add(e);
             TARV_TRY(r, tok(s, K::EBracket));
             g.add(r);
             return g.piece();
           }));
  step.add(index);
  TARV_TRY(dot, tok(s, K::Period));
  step.add(dot);
  TARV_TRY(check, combinators::look_ahead(s, parameter_identifier_parser));
  (void)check;
  return step.piece();
}
}  // namespace

Result<Piece> ps_parameter_identifier_parser(TokenStream& s) {
  return combinators::alt(
      s,
      [](TokenStream& s) -> Result<Piece> {
        NodeBuilder b(s);
        TARV_TRY(scope, combinators::opt_piece(s, package_or_class_scope_parser));
        b.add(scope);
        TARV_TRY(id, parameter_identifier_parser(s));
        b.add(id);
        return b.finish(NodeKind::PsParameterIdentifier, 0);
      },
      [](TokenStream& s) -> Result<Piece> {
        NodeBuilder b(s);
        TARV_TRY(steps, combinators::repeat_pieces(s, generate_block_step));
        b.add(steps);
        TARV_TRY(id, parameter_identifier_parser(s));
        b.add(id);
        return b.finish(NodeKind::PsParameterIdentifier, 1);
      });
}

}  // namespace tarv_parser::parser::general::identifiers
