// The text forms of parse outcomes, and the rule registry's lookups. The passes a parse makes
// are in driver.cpp.
#include "tarv_parser/parser/parse.hpp"

namespace tarv_parser::parser {

// Turns parse outcomes into text and finds rule functions by name. The outcome's status picks the
// form: rendered trees closed by the end position, an error with one indented line for each
// expectation, or a single message line. The lookups scan their registry in order and return the
// first entry whose name or rule matches, so an earlier entry wins over a later duplicate.
std::string render_error(const VerboseError& e, std::string_view main_file) {
  std::string out = "error ";
  // An error past the last token has no found token, so the end-of-input mark takes its place.
  out += e.found ? e.found->display() : std::string("<eoi>");
  out += ' ';
  tarv_syntax::iter::append_span_text(out, e.span, main_file);
  out += '\n';
  for (const Expectation& x : e.expected) {
    switch (x.kind) {
      case Expectation::Kind::Token: out += "  `" + x.token().display() + "`\n"; break;
      case Expectation::Kind::Label: out += "  <" + std::string(x.label()) + ">\n"; break;
      case Expectation::Kind::EOI: out += "  <end of input>\n"; break;
    }
  }
  return out;
}

std::string render_outcome(const ParseOutcome& o, const tarv_syntax::iter::RenderOptions& options) {
  switch (o.status) {
    case ParseOutcome::Status::Ok: {
      std::string out;
      for (NodeId id : o.roots) tarv_syntax::iter::render_tree_to(out, o.tree.node(id), options);
      return out + "end " + std::to_string(o.end) + "\n";
    }
    case ParseOutcome::Status::Error: return render_error(o.error, options.main_file);
    case ParseOutcome::Status::StackExhausted: return "stack exhausted: " + o.message + "\n";
    case ParseOutcome::Status::Internal: break;
  }
  // Internal leaves the switch by its break, while the other statuses return inside it.
  return "internal: " + o.message + "\n";
}

RuleFn find_rule(std::string_view name) noexcept {
  for (const RuleEntry& r : rule_registry())
    if (r.name == name || r.rule == name) return r.fn;
  return nullptr;
}

PowerRuleFn find_power_rule(std::string_view name) noexcept {
  for (const PowerRuleEntry& r : power_rule_registry())
    if (r.name == name || r.rule == name) return r.fn;
  return nullptr;
}

}  // namespace tarv_parser::parser
