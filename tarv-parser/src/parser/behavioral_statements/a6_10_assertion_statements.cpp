// Assertion statements (A.6.10): immediate and deferred assertions, the
// procedural assertion statement and the assertion item.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::behavioral_statements::assertion_statements {

using namespace tarv_parser::parser::grammar;

// An action block may parse the statement in front of an `else` more than once
// at one position; remembering the assertion statement keeps a nest of
// assertions in action blocks linear.
inline constexpr MemoRule kProceduralAssertionStatement{"procedural assertion statement"};

namespace {

// The `0` of `#0`: an unsigned number whose text is exactly "0". Only its
// token is kept; other numbers (1, 00) are refused at the number.
Result<Metadata> deferral_zero(TokenStream& s) {
  const Checkpoint at = s.checkpoint();
  auto number = unsigned_number_parser(s);
  if (!number.ok()) return std::move(number).take_failure().add_context(Label::Zero);
  s.rewind(at);
  const ParserToken& t = s.tokens()[at.position];
  if (s.text(at.position) != "0") return backtrack_here(s).add_context(Label::Zero);
  s.set_position(at.position + 1);
  return Metadata::make(at.position, t.place);
}

}  // namespace

// --- simple immediate assertions

TARV_RULE(simple_immediate_assertion_statement,
          alt(node(SimpleImmediateAssertionStatementVariant::Assert, simple_immediate_assert_statement_parser),
              node(SimpleImmediateAssertionStatementVariant::Assume, simple_immediate_assume_statement_parser),
              node(SimpleImmediateAssertionStatementVariant::Cover, simple_immediate_cover_statement_parser)))

TARV_RULE(simple_immediate_assert_statement,
          node(NodeKind::SimpleImmediateAssertStatement, K::Assert, parenthesised(expression_parser),
               action_block_parser))

TARV_RULE(simple_immediate_assume_statement,
          node(NodeKind::SimpleImmediateAssumeStatement, K::Assume, parenthesised(expression_parser),
               action_block_parser))

TARV_RULE(simple_immediate_cover_statement,
          node(NodeKind::SimpleImmediateCoverStatement, K::Cover, parenthesised(expression_parser),
               statement_or_null_parser))

// --- deferred immediate assertions

TARV_RULE(deferred_immediate_assertion_item,
          node(NodeKind::DeferredImmediateAssertionItem, opt(fast_peek(1, K::Colon), block_identifier_parser, K::Colon),
               deferred_immediate_assertion_statement_parser))

TARV_RULE(deferred_immediate_assertion_statement,
          alt(node(DeferredImmediateAssertionStatementVariant::Assert, deferred_immediate_assert_statement_parser),
              node(DeferredImmediateAssertionStatementVariant::Assume, deferred_immediate_assume_statement_parser),
              node(DeferredImmediateAssertionStatementVariant::Cover, deferred_immediate_cover_statement_parser)))

TARV_RULE(deferred_immediate_assert_statement,
          alt(node(DeferredImmediateAssertStatementVariant::Zero, K::Assert, K::Pound, deferral_zero, parenthesised(expression_parser),
                   action_block_parser),
              node(DeferredImmediateAssertStatementVariant::Final, K::Assert, K::Final, parenthesised(expression_parser),
                   action_block_parser)))

TARV_RULE(deferred_immediate_assume_statement,
          alt(node(DeferredImmediateAssumeStatementVariant::Zero, K::Assume, K::Pound, deferral_zero, parenthesised(expression_parser),
                   action_block_parser),
              node(DeferredImmediateAssumeStatementVariant::Final, K::Assume, K::Final, parenthesised(expression_parser),
                   action_block_parser)))

TARV_RULE(deferred_immediate_cover_statement,
          alt(node(DeferredImmediateCoverStatementVariant::Zero, K::Cover, K::Pound, deferral_zero, parenthesised(expression_parser),
                   statement_or_null_parser),
              node(DeferredImmediateCoverStatementVariant::Final, K::Cover, K::Final, parenthesised(expression_parser),
                   statement_or_null_parser)))

// --- the choices the statement and item rules call

// Concurrent forms first, the immediate ones only after all of them failed.
TARV_RULE(procedural_assertion_statement,
          memo(kProceduralAssertionStatement,
               alt(node(ProceduralAssertionStatementVariant::Concurrent, concurrent_assertion_statement_parser),
                   node(ProceduralAssertionStatementVariant::Immediate, immediate_assertion_statement_parser),
                   node(ProceduralAssertionStatementVariant::CheckerInstantiation,
                        checker_instantiation_parser))))

TARV_RULE(immediate_assertion_statement,
          alt(node(ImmediateAssertionStatementVariant::Simple, simple_immediate_assertion_statement_parser),
              node(ImmediateAssertionStatementVariant::Deferred, deferred_immediate_assertion_statement_parser)))

// Both alternatives start with the optional label, so a labelled deferred
// assertion has its label parsed twice.
TARV_RULE(assertion_item,
          alt(node(AssertionItemVariant::Concurrent, concurrent_assertion_item_parser),
              node(AssertionItemVariant::DeferredImmediate, deferred_immediate_assertion_item_parser)))

}  // namespace tarv_parser::parser::behavioral_statements::assertion_statements
