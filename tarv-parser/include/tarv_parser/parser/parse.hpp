// The parse entry: runs the top rule (or any registered rule) over the whole
// preprocessed token list and turns its outcome and the noted error into a tree or one error.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarv_parser/parser/token_stream.hpp"

namespace tarv_parser::parser {

using RuleFn = Result<Piece> (*)(TokenStream&);

struct ParseOptions {
  // Remember outcomes of memoised rules (keeps parsing linear in the input).
  bool memo = true;
  // Parse once without building errors, then again with errors only if that
  // fails. Off: a single pass that builds errors as it goes.
  bool two_pass = true;
};

struct ParseOutcome {
  enum class Status : std::uint8_t {
    Ok,              // tree and roots are set
    Error,           // error is set
    StackExhausted,  // message names the construct, file and offset
    Internal,        // message is an internal failure's text (incomplete, or a rule broke a contract)
  };
  Status status = Status::Internal;
  Tree tree;
  std::vector<NodeId> roots;  // the nodes the rule left, in order (one for a node rule)
  std::uint32_t end = 0;      // tokens consumed by the rule
  VerboseError error;
  std::string message;

  tarv_syntax::Node root() const { return tree.node(roots.front()); }
};

inline constexpr std::string_view kIncompleteMessage = "Produced 'incomplete', an unsupported error";

// Runs `rule` over `tokens`: a success gives its nodes; a Backtrack gives its
// error merged with the noted one (its own expectations first); a Cut gives its
// error alone. The tokens (and the texts and cache they borrow from) must
// outlive the outcome's tree.
ParseOutcome parse_rule(std::span<const SpannedToken> tokens, RuleFn rule, ParseOptions options = {});

// The entry for a whole source: the top rule source_text.
ParseOutcome parse(std::span<const SpannedToken> tokens, ParseOptions options = {});

// Every rule by its `<name>_parser` name, for the developer tool and tests.
struct RuleEntry {
  std::string_view name;
  RuleFn fn;
};
std::span<const RuleEntry> rule_registry() noexcept;
RuleFn find_rule(std::string_view name) noexcept;

}  // namespace tarv_parser::parser
