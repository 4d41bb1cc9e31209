// Text-macro expansion: argument gathering, matching to formal parameters, and expansion spans.
#include <string>

#include "handlers.hpp"

namespace tarv_parser::preprocessor::text_macro {

using tarv_parser::error::Expectation;
using K = E::PreprocessorErrorKind;
using ArgMap = std::vector<std::pair<std::string_view, Tokens>>;

namespace {

// Pairs the actual arguments with the formal parameters, in parameter order;
// defaults serve only the parameters after the last actual argument.
Result resolve_text_macro_args(std::vector<Tokens>& actual,
                               const std::vector<state::FormalParameter>& formal,
                               const Span& define_span, const SpannedToken& use, ArgMap& map) {
  if (actual.size() > formal.size()) {
    return PE::TooManyMacroArguments{std::string(use.token.text()), define_span, use.span,
                                     static_cast<std::uint32_t>(formal.size()),
                                     static_cast<std::uint32_t>(actual.size())};
  }
  map.reserve(formal.size());
  for (std::size_t i = 0; i < formal.size(); ++i) {
    if (i < actual.size()) {
      map.emplace_back(formal[i].name.text, std::move(actual[i]));
    } else if (formal[i].default_value) {
      map.emplace_back(formal[i].name.text, formal[i].default_value->tokens);
    } else {
      return PE::MissingMacroArgument{define_span, use.span, std::string(formal[i].name.text)};
    }
  }
  return std::nullopt;
}

// A copy of the chain starting at `span` whose deepest link is `base`. Built
// from the inside out without recursion: chains handed in from outside may be long.
const Span* insert_base_expansion(const Span& span, PreprocessorCache& cache, const Span* base) {
  std::vector<const Span*> chain;
  for (const Span* s = &span; s != nullptr; s = s->expanded_from) chain.push_back(s);
  const Span* inner = base;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    Span copy = **it;
    copy.expanded_from = inner;
    inner = &cache.retain_span(copy);
  }
  return inner;
}

// The span an expanded token gets: the use's place, linked to its own place in the body.
Span expansion_span(const Span& own, const Span& use, PreprocessorCache& cache) {
  Span s{use.file, use.start, use.end, use.expanded_from, use.included_from};
  if (own.file.empty()) return s;  // a definition handed in from outside has no body to point at
  const Span* base = &cache.retain_span(own);
  s.expanded_from = use.expanded_from == nullptr
                        ? base
                        : insert_base_expansion(*use.expanded_from, cache, base);
  return s;
}

}  // namespace

Result preprocess_macro(TokenIterator& it, PreprocessorState& state, PreprocessorCache& cache,
                        const SpannedToken& use, std::uint32_t depth) {
  const std::string_view name = use.token.text();
  const state::Define* def = state.find_define(name);
  if (def == nullptr) return PE::UndefinedMacro{std::string(name), use.span};
  if (depth >= kMaxExpansionDepth) {
    return E::verbose(&use.token, use.span, Expectation::of_label(E::kMacroDepthLabel));
  }
  const Span define_span = def->name.span;
  ArgMap args;
  if (def->body.kind == state::DefineBody::Kind::Params) {
    SpannedToken paren;
    bool found = false;
    while (it.next(paren)) {
      if (is(paren, TokenKind::Newline)) continue;
      found = is(paren, TokenKind::Paren);
      break;
    }
    if (!found) return PE::NoMacroArguments{std::string(name), define_span, use.span};
    std::vector<Tokens> actual;
    for (;;) {
      Tokens arg;
      arg.reserve(8);
      Result r;
      {
        FlagGuard guard(state.in_macro_arguments, true);
        r = preprocess_helper(it, arg, state, cache);
      }
      if (!r) return PE::IncompleteDirective{paren.span};
      if (r->kind() != K::EndOfArgument) return r;
      actual.push_back(std::move(arg));
      if (is(r->get_if<PE::EndOfArgument>()->token, TokenKind::EParen)) break;
    }
    // Gathering ran the loop again; look the definition up afresh rather than
    // trust a pointer into the table across it.
    def = state.find_define(name);
    if (def == nullptr) return PE::UndefinedMacro{std::string(name), use.span};
    if (Result r = resolve_text_macro_args(actual, def->body.params, define_span, use, args)) {
      return r;
    }
  }
  Tokens substituted;
  if (Result r = replace_macro_tokens(def->body.tokens, args, state, cache, substituted)) return r;
  std::uint64_t chain = 0;
  for (const Span* s = use.span.expanded_from; s != nullptr; s = s->expanded_from) ++chain;
  std::uint64_t cost = substituted.size();
  for (const SpannedToken& t : substituted) {
    if (!t.span.file.empty()) cost += chain + 1;
  }
  if (cost > state.expansion_budget) {
    return E::verbose(&use.token, use.span, Expectation::of_label(E::kExpansionBudgetLabel));
  }
  state.expansion_budget -= cost;
  for (SpannedToken& t : substituted) t.span = expansion_span(t.span, use.span, cache);
  it.prepend_tokens(substituted, depth + 1);
  return std::nullopt;
}

}  // namespace tarv_parser::preprocessor::text_macro
