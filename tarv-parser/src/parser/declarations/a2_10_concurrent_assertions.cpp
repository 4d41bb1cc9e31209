// Concurrent assertions (A.2.10): the assert, assume, cover, expect, cover
// sequence and restrict statements, their alternation, and the concurrent
// assertion item (an optionally labelled statement, or a checker instance).
#include "assertion_parts.hpp"

namespace tarv_parser::parser::declarations::assertion_declarations {

using namespace tarv_parser::parser::grammar;

// The `;` after `assert property (p)` is the action block's null statement,
// not the statement's own; only `restrict property` ends in a `;` of its own.
TARV_RULE(assert_property_statement,
          node(NodeKind::AssertPropertyStatement, K::Assert, K::Property, K::Paren, property_spec_parser, K::EParen,
               action_block_parser))

TARV_RULE(assume_property_statement,
          node(NodeKind::AssumePropertyStatement, K::Assume, K::Property, K::Paren, property_spec_parser, K::EParen,
               action_block_parser))

TARV_RULE(cover_property_statement,
          node(NodeKind::CoverPropertyStatement, K::Cover, K::Property, K::Paren, property_spec_parser, K::EParen,
               statement_or_null_parser))

TARV_RULE(expect_property_statement,
          node(NodeKind::ExpectPropertyStatement, K::Expect, K::Paren, property_spec_parser, K::EParen,
               action_block_parser))

TARV_RULE(cover_sequence_statement,
          node(NodeKind::CoverSequenceStatement, K::Cover, K::Sequence, K::Paren, opt(clocking_event_parser),
               parts::disable_iff_clause, sequence_expr_parser, K::EParen, statement_or_null_parser))

TARV_RULE(restrict_property_statement,
          node(NodeKind::RestrictPropertyStatement, K::Restrict, K::Property, K::Paren, property_spec_parser,
               K::EParen, K::SColon))

// `expect` is no alternative here: the statement dispatcher reaches it directly.
TARV_RULE(concurrent_assertion_statement,
          alt(node(ConcurrentAssertionStatementVariant::AssertProperty, assert_property_statement_parser),
              node(ConcurrentAssertionStatementVariant::AssumeProperty, assume_property_statement_parser),
              node(ConcurrentAssertionStatementVariant::CoverProperty, cover_property_statement_parser),
              node(ConcurrentAssertionStatementVariant::CoverSequence, cover_sequence_statement_parser),
              node(ConcurrentAssertionStatementVariant::RestrictProperty, restrict_property_statement_parser)))

// A checker instance takes no label here.
TARV_RULE(concurrent_assertion_item,
          alt(node(ConcurrentAssertionItemVariant::Statement, opt(fast_peek(1, K::Colon), block_identifier_parser, K::Colon),
                   concurrent_assertion_statement_parser),
              node(ConcurrentAssertionItemVariant::CheckerInstantiation, checker_instantiation_parser)))

}  // namespace tarv_parser::parser::declarations::assertion_declarations
