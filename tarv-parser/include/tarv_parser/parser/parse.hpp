// The parse entry: runs the top rule (or any registered rule) over the whole
// preprocessed token list and turns its outcome and the noted error into a tree or one error.
#pragma once
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarv_parser/parser/token_stream.hpp"
#include "tarv_syntax/iter.hpp"

namespace tarv_parser::parser {

using RuleFn = Result<Piece> (*)(TokenStream&);

struct ParseOptions {
  // Remember outcomes of memoised rules (keeps parsing linear in the input).
  bool memo = true;
  // Parse once without building errors, then again with errors only if that
  // fails. Off: a single pass that builds errors as it goes.
  bool two_pass = true;
  // Leave only what the roots reach in the tree (and free the rest). Off for a
  // caller that takes the arena over and decides itself (the Python snapshot
  // compacts only when much of it is unreached).
  bool compact = true;
  // Tests only: see TokenStream::Options::check_moves.
  bool check_moves = false;
};

struct ParseOutcome {
  enum class Status : std::uint8_t {
    Ok,              // tree and roots are set
    Error,           // error is set
    StackExhausted,  // message names the construct, file and offset
    Internal,        // message is an internal failure's text (incomplete, or a rule broke a contract)
  };
  Status status = Status::Internal;
  // The packed tokens the tree's spans come from, when the parse packed them itself (from
  // preprocessed tokens); otherwise the caller's list, which must outlive the tree.
  std::shared_ptr<const TokenList> tokens;
  Tree tree;
  std::vector<NodeId> roots;  // the nodes the rule left, in order (one for a node rule)
  std::uint32_t end = 0;      // tokens consumed by the rule
  VerboseError error;
  std::string message;

  tarv_syntax::Node root() const { return tree.node(roots.front()); }
};

inline constexpr std::string_view kIncompleteMessage = "Produced 'incomplete', an unsupported error";

// Runs `rule` over `tokens` on the calling thread's stack (the passes it makes are
// decided in driver.cpp; tarv_parser/driver.hpp also decides the stack): a
// success gives its nodes; a Backtrack gives its error merged with the noted one
// (its own expectations first); a Cut gives its error alone. The tokens (and the
// texts and cache they borrow from) must outlive the outcome's tree; the outcome keeps the
// packed copy it parses.
ParseOutcome parse_rule(std::span<const SpannedToken> tokens, RuleFn rule, ParseOptions options = {});
// The same over tokens already packed, which the caller keeps for as long as the tree.
ParseOutcome parse_rule(const TokenList& tokens, RuleFn rule, ParseOptions options = {});

// The same for a whole source: the top rule source_text.
ParseOutcome parse(std::span<const SpannedToken> tokens, ParseOptions options = {});

// The text form of an error: `error <found token, or <eoi>> start..end`, then
// one expectation per line, indented two spaces: `` `token` ``, `<label text>`
// or `<end of input>`.
std::string render_error(const VerboseError& e, std::string_view main_file);
// The text form of an outcome, as the case files and the developer tool show
// it: each root's tree (tarv_syntax::iter::render_tree) then `end N` (the
// tokens consumed); or the error; or `stack exhausted: <message>`; or
// `internal: <message>`.
std::string render_outcome(const ParseOutcome& o, const tarv_syntax::iter::RenderOptions& options);

// Every rule of the grammar table that takes no argument, for the developer
// tool and the tests: its function's name (`<rule>_parser`), its rule name, the
// function, and whether it is still a stub.
struct RuleEntry {
  std::string_view name;
  std::string_view rule;
  RuleFn fn;
  bool stub;
};
std::span<const RuleEntry> rule_registry() noexcept;
// By function name (`primary_parser`) or rule name (`primary`); null when unknown.
RuleFn find_rule(std::string_view name) noexcept;

// The binding-power rules (`expression_bp_parser` and its sisters), for tests.
using PowerRuleFn = Result<Piece> (*)(TokenStream&, BindingPower);
struct PowerRuleEntry {
  std::string_view name;
  std::string_view rule;
  PowerRuleFn fn;
};
std::span<const PowerRuleEntry> power_rule_registry() noexcept;
PowerRuleFn find_power_rule(std::string_view name) noexcept;

// The stub rules that parses on the calling thread reached since the last
// clear, in table order: a result that differs from the one expected may only
// mean that a rule it needs is not written yet. Stubs are tracked from the
// first clear on (tests only).
std::vector<std::string_view> reached_stubs();
void clear_reached_stubs() noexcept;

}  // namespace tarv_parser::parser
