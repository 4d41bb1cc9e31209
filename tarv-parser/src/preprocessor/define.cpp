// `define and `undef: reading a macro's name, formal parameters, defaults and body.
#include <string_view>
#include <unordered_map>

#include "handlers.hpp"

namespace tarv_parser::preprocessor::define {

using tarv_parser::error::Expectation;
using state::DefaultValue;
using state::DefineBody;
using state::FormalParameter;
using K = E::PreprocessorErrorKind;

namespace {

// Turns the rest of a directive line into a macro table entry, or removes one. preprocess_define
// reads the name, lets read_parameters take a parenthesised list that touches it, and has
// preprocess_helper collect the body. Flags in the shared state tell that helper whether it is
// inside a body or a default. It reports where it stopped through its error result, so some errors
// here mean normal completion.
constexpr std::string_view kMacroNameLabel = "a preprocessor macro name";

bool is_name(const SpannedToken& t) noexcept {
  return is(t, TokenKind::SimpleIdentifier) || is(t, TokenKind::EscapedIdentifier);
}

// One raw token of a `define line; `ends` tells whether it is the line's last.
// A `\` before a Newline comes back as that Newline, not ending the line.
Result get_define_token(TokenIterator& it, const Span& blame, SpannedToken& out, bool& ends) {
  if (!it.next(out)) return PE::IncompleteDirective{blame};
  if (is(out, TokenKind::Bslash)) {
    // A backslash with nothing after it ends the line, one before a Newline is dropped, and one
    // before any other token is returned as itself.
    const SpannedToken* p = it.peek();
    if (p == nullptr) {
      ends = true;
    } else if (is(*p, TokenKind::Newline)) {
      it.next(out);
      ends = false;
    } else {
      ends = false;
    }
    return std::nullopt;
  }
  if (is(out, TokenKind::Newline)) {
    ends = true;
    return std::nullopt;
  }
  const SpannedToken* p = it.peek();
  // Only peeks, so the closing Newline stays unread for whoever reads next.
  ends = p == nullptr || is(*p, TokenKind::Newline);
  return std::nullopt;
}

// The formal parameter list after the opening parenthesis `paren`.
Result read_parameters(TokenIterator& it, PreprocessorState& state, PreprocessorCache& cache,
                       const SpannedString& name, const SpannedToken& paren,
                       std::vector<FormalParameter>& params) {
  bool previous_default = false;
  // Names seen so far, to their position: a list of N parameters is checked in linear time.
  std::unordered_map<std::string_view, std::size_t> seen;
  for (;;) {
    SpannedToken tok;
    bool ends = false;
    do {
      if (Result r = get_define_token(it, paren.span, tok, ends)) return r;
    } while (is(tok, TokenKind::Newline));
    if (!is(tok, TokenKind::SimpleIdentifier)) return PE::InvalidDefineParameter{tok.token, tok.span};
    if (auto dup = seen.find(tok.token.text()); dup != seen.end()) {
      const SpannedString& prev = params[dup->second].name;
      return PE::DuplicateMacroParameter{std::string(name.text), std::string(prev.text), tok.span,
                                         prev.span};
    }
    // The position is taken before the push, so it is the index this parameter gets below. For (a,
    // b, a) the map holds a at 0 and b at 1, and the third name reports params[0] as the earlier
    // one.
    seen.emplace(tok.token.text(), params.size());
    SpannedString param{tok.token.text(), tok.span};
    const SpannedToken* next = it.peek();
    if (next == nullptr) return PE::IncompleteDefine{paren.token, paren.span};

    SpannedToken sep;
    if (is(*next, TokenKind::Eq)) {
      SpannedToken eq;
      it.next(eq);
      Tokens value;
      Result r;
      {
        FlagGuard body(state.in_define_body, true);
        FlagGuard def(state.in_define_default, true);
        r = preprocess_helper(it, value, state, cache);
      }
      // An empty result means the input ran out which, like a line end, leaves the list unclosed.
      // EndOfArgument is the expected stop and carries the separator checked at the bottom of the
      // loop.
      if (!r || r->kind() == K::EndOfLine || r->kind() == K::IncompleteDirective) {
        return PE::IncompleteDefine{paren.token, paren.span};
      }
      if (r->kind() != K::EndOfArgument) return r;
      sep = r->get_if<PE::EndOfArgument>()->token;
      params.push_back(FormalParameter{param, DefaultValue{eq.span, std::move(value)}});
      previous_default = true;
    } else {
      // The flag is set only after a push, so params is not empty here. With (a=1, b) the error
      // names a and b.
      if (previous_default) {
        const auto& prev = params.back().name;
        return PE::NoDefaultAfterDefault{std::string(prev.text), prev.span,
                                         std::string(param.text), param.span};
      }
      params.push_back(FormalParameter{param, std::nullopt});
      if (Result r = get_define_token(it, paren.span, sep, ends)) return r;
      // Only a closing parenthesis may be the last token of the line here; after "a," the list
      // continues only if a backslash precedes the Newline.
      if (ends && !is(sep, TokenKind::EParen)) return PE::IncompleteDefine{sep.token, sep.span};
    }
    while (is(sep, TokenKind::Newline)) {
      if (Result r = get_define_token(it, paren.span, sep, ends)) return r;
      if (ends && !is(sep, TokenKind::EParen)) return PE::IncompleteDefine{sep.token, sep.span};
    }
    if (is(sep, TokenKind::EParen)) return std::nullopt;
    if (!is(sep, TokenKind::Comma)) return PE::InvalidDefineArgument{sep.token, sep.span};
  }
}

}  // namespace

Result preprocess_define(TokenIterator& it, PreprocessorState& state, PreprocessorCache& cache,
                         const Span& directive) {
  SpannedToken name_tok;
  if (!it.next(name_tok)) return PE::IncompleteDirective{directive};
  if (!is_name(name_tok)) {
    return E::verbose(&name_tok.token, name_tok.span, Expectation::of_label(kMacroNameLabel));
  }
  SpannedString name{name_tok.token.text(), name_tok.span};
  // The old definition goes before the rest is read: a failing redefinition leaves none.
  if (auto prev = state.get_define_decl(name.text)) {
    state.err(PE::RedefinedMacro{std::string(name.text), name.span, *prev});
    state.undefine(name.text);
  }

  const SpannedToken* next = it.peek();
  // A parenthesis opens a parameter list only when it starts where the name ends. For a name
  // spanning 8 to 9, a parenthesis at 9 takes parameters, while one at 10 begins the body.
  const bool function_like = next != nullptr && is(*next, TokenKind::Paren) &&
                             next->span.start == name.span.end;
  std::vector<FormalParameter> params;
  if (function_like) {
    SpannedToken paren;
    it.next(paren);
    if (Result r = read_parameters(it, state, cache, name, paren, params)) return r;
  }

  Tokens body;
  Result r;
  {
    FlagGuard guard(state.in_define_body, true);
    r = preprocess_helper(it, body, state, cache);
  }
  // An empty result is accepted too: the last line of the input may lack a Newline.
  if (r && r->kind() != K::EndOfLine) return r;
  state.define(name, function_like ? DefineBody::of_params(std::move(params), std::move(body))
                                   : DefineBody::of_tokens(std::move(body)));
  return std::nullopt;
}

Result preprocess_undefine(TokenIterator& it, PreprocessorState& state, const Span& directive) {
  SpannedToken t;
  if (!it.next(t)) return PE::IncompleteDirective{directive};
  if (!is_name(t)) return E::verbose(&t.token, t.span, Expectation::of_label(kMacroNameLabel));
  // An unknown name is recorded but does not stop the run, so the caller still gets success.
  if (!state.undefine(t.token.text())) {
    state.err(PE::NotPreviouslyDefinedMacro{std::string(t.token.text()), t.span});
  }
  return std::nullopt;
}

}  // namespace tarv_parser::preprocessor::define
