// The parse entry: the fast pass, the exact-error pass when the fast one fails,
// and the final merge of the rule's failure with the noted error.
#include "tarv_parser/parser/parse.hpp"

#include "tarv_parser/parser/rules.hpp"
#include "tarv_parser/parser/stack_guard.hpp"
#include "tarv_parser/parser/stretches.hpp"

namespace tarv_parser::parser {

namespace {

ParseOutcome internal(std::string_view message) {
  ParseOutcome out;
  out.status = ParseOutcome::Status::Internal;
  out.message = message;
  return out;
}

// The rule's outcome over a fresh stream, its tree as the parse left it.
ParseOutcome run_stream(std::span<const SpannedToken> tokens, RuleFn rule, TokenStream::Options options) {
  TokenStream s(tokens, options);
  Result<Piece> r = rule(s);
  ParseOutcome out;
  out.end = s.position();
  if (r.ok()) {
    out.status = ParseOutcome::Status::Ok;
    const std::uint32_t n = r.value().nodes;
    auto& pending = s.pending();
    out.roots.assign(pending.end() - n, pending.end());
    out.tree = s.take_tree();
    return out;
  }
  ParseFailure f = std::move(r).take_failure();
  switch (f.kind) {
    case ParseFailure::Kind::Incomplete:
      return internal(kIncompleteMessage);
    case ParseFailure::Kind::Cut:
      if (f.detail) out.error = std::move(*f.detail);  // alone: whatever was noted is dropped
      break;
    case ParseFailure::Kind::Backtrack:
      if (f.detail) out.error = std::move(*f.detail);
      if (auto& slot = s.slot()) out.error.or_in_place(std::move(*slot));
      break;
  }
  out.status = ParseOutcome::Status::Error;
  return out;
}

ParseOutcome run_pass(std::span<const SpannedToken> tokens, RuleFn rule, TokenStream::Options options,
                      bool compact) {
  ParseOutcome out = run_stream(tokens, rule, options);
  // With the stream and its memo gone, the tree keeps only what the roots
  // reach: nothing of remembered outcomes that went unused.
  if (compact && out.status == ParseOutcome::Status::Ok) out.tree.compact(out.roots);
  return out;
}

}  // namespace

ParseOutcome parse_rule(std::span<const SpannedToken> tokens, RuleFn rule, ParseOptions options) {
  try {
    if (options.two_pass) {
      // Errors never steer the parse, so the fast pass takes the same path
      // and builds the same tree; only a failure needs the second pass.
      ParseOutcome fast = run_pass(tokens, rule, {false, options.memo}, options.compact);
      if (fast.status != ParseOutcome::Status::Error) return fast;
      ParseOutcome exact = run_pass(tokens, rule, {true, options.memo}, options.compact);
      if (exact.status == ParseOutcome::Status::Ok)
        return internal("the parser took different paths with and without error detail");
      return exact;
    }
    return run_pass(tokens, rule, {true, options.memo}, options.compact);
  } catch (const StackExhausted& e) {
    ParseOutcome out;
    out.status = ParseOutcome::Status::StackExhausted;
    out.message = e.what();
    return out;
  } catch (const std::logic_error& e) {
    return internal(e.what());  // a rule broke the framework's contract
  }
}

ParseOutcome parse(std::span<const SpannedToken> tokens, ParseOptions options) {
  if (options.threads > 1 && options.two_pass) {
    // Only a success comes out of stretches; anything else is parsed again in one go, which
    // alone gives the error (or the exhausted stack) as it stands.
    const std::vector<std::uint32_t> starts = stretch_starts(tokens, options.threads, options.min_stretch_tokens);
    if (starts.size() > 1)
      if (std::optional<ParseOutcome> out = parse_in_stretches(tokens, starts, options)) return std::move(*out);
  }
  return parse_rule(tokens, &rules::source_text_parser, options);
}

std::string render_error(const VerboseError& e, std::string_view main_file) {
  std::string out = "error ";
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
