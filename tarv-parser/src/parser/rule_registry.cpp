// The table of rules by their `<production>_parser` names, built from rules.inc.
#include <algorithm>

#include "tarv_parser/parser/parse.hpp"

#define TARV_RULE(ns, name) \
  namespace tarv_parser::parser::ns { Result<Piece> name##_parser(TokenStream&); }
#include "rules.inc"
#undef TARV_RULE

namespace tarv_parser::parser {

namespace {

constexpr RuleEntry kRules[] = {
#define TARV_RULE(ns, name) {#name "_parser", &ns::name##_parser},
#include "rules.inc"
#undef TARV_RULE
};

}  // namespace

std::span<const RuleEntry> rule_registry() noexcept { return kRules; }

RuleFn find_rule(std::string_view name) noexcept {
  for (const RuleEntry& r : kRules)
    if (r.name == name) return r.fn;
  return nullptr;
}

}  // namespace tarv_parser::parser
