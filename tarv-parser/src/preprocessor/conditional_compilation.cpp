// `ifdef / `ifndef / `elsif / `else / `endif chains, with the parenthesised macro expressions.
#include "handlers.hpp"

namespace tarv_parser::preprocessor::conditional_compilation {

using tarv_parser::error::Expectation;
using K = E::PreprocessorErrorKind;

namespace {

constexpr std::string_view kExpressionLabel = "a preprocessor macro expression";
constexpr std::string_view kClosingLabel = "a closing parenthesis";
// Parentheses, negations and right-grouping operators each nest one level.
constexpr unsigned kMaxExpressionDepth = 256;

bool is_name(const SpannedToken& t) noexcept {
  return is(t, TokenKind::SimpleIdentifier) || is(t, TokenKind::EscapedIdentifier);
}

// Binding powers of the four operators; false for any other token.
bool binding_power(TokenKind k, std::uint8_t& left, std::uint8_t& right) noexcept {
  switch (k) {
    case TokenKind::AmpAmp: left = 11; right = 12; return true;
    case TokenKind::PipePipe: left = 9; right = 10; return true;
    case TokenKind::MinusGt:
    case TokenKind::LtMinusGt: left = 6; right = 5; return true;
    default: return false;
  }
}

// Reads one macro expression and yields its truth at once: names only ask the
// macro table, so evaluating eagerly (also where a chain would not) changes nothing,
// and no tree is built whose depth would need bounding.
Result get_ifdef_macro_expression(TokenIterator& it, const PreprocessorState& state,
                                  const Span& blame, std::uint8_t min_bp, unsigned depth,
                                  bool& value) {
  SpannedToken t;
  if (!it.next(t)) return PE::IncompleteDirective{blame};
  if (depth > kMaxExpressionDepth || state.stack_exhausted()) {
    return E::verbose(&t.token, t.span, Expectation::of_label(E::kExpressionDepthLabel));
  }
  if (is(t, TokenKind::Paren)) {
    if (Result r = get_ifdef_macro_expression(it, state, blame, 0, depth + 1, value)) return r;
    SpannedToken close;
    if (!it.next(close) || !is(close, TokenKind::EParen)) {
      return E::verbose(&t.token, t.span, Expectation::of_label(kClosingLabel));
    }
  } else if (is(t, TokenKind::Exclamation)) {
    if (Result r = get_ifdef_macro_expression(it, state, blame, 255, depth + 1, value)) return r;
    value = !value;
  } else if (is_name(t)) {
    value = state.find_define(t.token.text()) != nullptr;
  } else {
    return E::verbose(&t.token, t.span, Expectation::of_label(kExpressionLabel));
  }
  for (;;) {
    const SpannedToken* op = it.peek();
    std::uint8_t left = 0, right = 0;
    if (op == nullptr || !binding_power(op->token.kind, left, right) || left < min_bp) break;
    const TokenKind kind = op->token.kind;
    SpannedToken taken;
    it.next(taken);
    bool rhs = false;
    // Left-grouping operators loop here; only the right-grouping ones nest.
    const unsigned next_depth = right < left ? depth + 1 : depth;
    if (Result r = get_ifdef_macro_expression(it, state, blame, right, next_depth, rhs)) return r;
    switch (kind) {
      case TokenKind::AmpAmp: value = value && rhs; break;
      case TokenKind::PipePipe: value = value || rhs; break;
      case TokenKind::MinusGt: value = !value || rhs; break;
      default: value = value == rhs; break;
    }
  }
  return std::nullopt;
}

// A macro name, or a parenthesised expression, after `ifdef, `ifndef or `elsif.
Result get_ifdef_condition(TokenIterator& it, const PreprocessorState& state, const Span& blame,
                           bool& holds) {
  SpannedToken t;
  if (!it.next(t)) return PE::IncompleteDirective{blame};
  if (is_name(t)) {
    holds = state.find_define(t.token.text()) != nullptr;
    return std::nullopt;
  }
  if (!is(t, TokenKind::Paren)) {
    return E::verbose(&t.token, t.span, Expectation::of_label(kExpressionLabel));
  }
  if (Result r = get_ifdef_macro_expression(it, state, blame, 0, 1, holds)) return r;
  SpannedToken close;
  if (!it.next(close)) {
    return E::verbose(nullptr, t.span, Expectation::of_token(Token::of(TokenKind::EParen)));
  }
  if (!is(close, TokenKind::EParen)) {
    return E::verbose(&t.token, t.span, Expectation::of_label(kClosingLabel));
  }
  return std::nullopt;
}

// Skips an untaken branch raw, up to its `elsif, `else or `endif (returned as
// that terminator), or none at the end of the input. Nested conditionals are
// counted, not recursed into, so any nesting depth is skipped in constant stack.
Result preprocess_untaken_conditional(TokenIterator& it) {
  std::size_t nested = 0;
  SpannedToken t;
  while (it.next(t)) {
    switch (t.token.kind) {
      case TokenKind::DirIfdef:
      case TokenKind::DirIfndef: ++nested; break;
      case TokenKind::DirEndif:
        if (nested == 0) return PE::Endif{t.span};
        --nested;
        break;
      case TokenKind::DirElse:
        if (nested == 0) return PE::Else{t.span};
        break;
      case TokenKind::DirElsif:
        if (nested == 0) return PE::Elsif{t.span};
        break;
      default: break;
    }
  }
  return std::nullopt;
}

}  // namespace

Result preprocess_ifdef(TokenIterator& it, Tokens& out, PreprocessorState& state,
                        PreprocessorCache& cache, const Span& directive, bool ifdef) {
  bool holds = false;
  if (Result r = get_ifdef_condition(it, state, directive, holds)) return r;
  auto branch = [&](bool take) {
    return take ? preprocess_helper(it, out, state, cache) : preprocess_untaken_conditional(it);
  };
  Token opener = Token::of(ifdef ? TokenKind::DirIfdef : TokenKind::DirIfndef);
  Span opener_span = directive;
  bool taken = holds == ifdef;
  Result r = branch(taken);
  for (;;) {
    if (!r) return PE::NoEndif{opener, opener_span};
    switch (r->kind()) {
      case K::Endif: return std::nullopt;
      case K::Elsif: {
        const Span at = r->get_if<PE::Elsif>()->elsif_span;
        // Read even after a taken branch: a malformed condition is still an error.
        if (Result e = get_ifdef_condition(it, state, at, holds)) return e;
        opener = Token::of(TokenKind::DirElsif);
        opener_span = at;
        const bool take = !taken && holds;
        taken = taken || take;
        r = branch(take);
        break;
      }
      case K::Else: {
        opener = Token::of(TokenKind::DirElse);
        opener_span = r->get_if<PE::Else>()->else_span;
        r = branch(!taken);
        if (!r) return PE::NoEndif{opener, opener_span};
        if (r->kind() == K::Endif) return std::nullopt;
        return r;
      }
      default: return r;
    }
  }
}

}  // namespace tarv_parser::preprocessor::conditional_compilation
