// Macro body substitution: formal parameters, pasted names (``) and macro strings (`").
#include <string>

#include "handlers.hpp"

namespace tarv_parser::preprocessor::text_macro {

using ArgMap = std::vector<std::pair<std::string_view, Tokens>>;

namespace {

const Tokens* find_arg(const ArgMap& args, std::string_view name) {
  for (const auto& [n, toks] : args) {
    if (n == name) return &toks;
  }
  return nullptr;
}

// How a token is written, for texts rebuilt without the source at hand.
void append_written(std::string& out, const Token& t) {
  switch (t.kind) {
    case TokenKind::StringLiteral: out += '"'; out += t.text(); out += '"'; return;
    case TokenKind::TripleQuoteStringLiteral: out += "\"\"\""; out += t.text(); out += "\"\"\""; return;
    case TokenKind::PreprocessorStringLiteral: out += "`\""; out += t.text(); out += "`\""; return;
    case TokenKind::PreprocessorTripleQuoteStringLiteral:
      out += "`\"\"\""; out += t.text(); out += "`\"\"\""; return;
    case TokenKind::TextMacro:
    case TokenKind::ConcatenatedTextMacro: out += '`'; out += t.text(); return;
    case TokenKind::OnelineComment: out += "//"; out += t.text(); return;
    case TokenKind::BlockComment: out += "/*"; out += t.text(); out += "*/"; return;
    case TokenKind::Comma: out += ','; return;
    case TokenKind::Newline: out += '\n'; return;
    case TokenKind::Error: return;
    default: out += t.has_text() ? t.text() : t.as_str(); return;
  }
}

// The source text the tokens were written as, blanks and comments included;
// rebuilt from the tokens when their file's text is not known or they do not
// form one ordered range of it.
void get_string_substitute(const Tokens& toks, const PreprocessorState& state, std::string& out) {
  if (toks.empty()) return;
  const Span& first = toks.front().span;
  const Span& last = toks.back().span;
  if (first.file == last.file && first.start <= last.end) {
    if (auto text = state.get_slice(Span{first.file, first.start, last.end, nullptr, nullptr})) {
      out += *text;
      return;
    }
  }
  for (std::size_t i = 0; i < toks.size(); ++i) {
    if (i != 0) out += ' ';
    append_written(out, toks[i].token);
  }
}

// Replaces every occurrence of `pattern`, left to right, without rescanning what was put in.
void replace_all(std::string& s, std::string_view pattern, std::string_view with) {
  if (pattern.empty()) return;
  std::size_t at = s.find(pattern);
  if (at == std::string::npos) return;
  std::string out;
  std::size_t from = 0;
  while (at != std::string::npos) {
    out.append(s, from, at - from);
    out += with;
    from = at + pattern.size();
    at = s.find(pattern, from);
  }
  out.append(s, from, std::string::npos);
  s = std::move(out);
}

// Macro references and then parameter names inside a macro string, as plain substrings.
std::string get_replacement_string(std::string_view content, const PreprocessorState& state,
                                   const ArgMap& args) {
  std::string s(content);
  if (s.find('`') != std::string::npos) {
    std::string pattern;
    std::string with;
    for (const auto& d : state.defines) {
      // A reference to a macro with parameters has no meaning here; it stays as written.
      if (d.body.kind == state::DefineBody::Kind::Params) continue;
      pattern.assign(1, '`');
      pattern += d.name.text;
      if (s.find(pattern) == std::string::npos) continue;
      with.clear();
      get_string_substitute(d.body.tokens, state, with);
      replace_all(s, pattern, with);
    }
  }
  std::string with;
  for (const auto& [name, toks] : args) {
    if (name.empty() || s.find(name) == std::string::npos) continue;
    with.clear();
    get_string_substitute(toks, state, with);
    replace_all(s, name, with);
  }
  return s;
}

bool pastes_text(TokenKind k) noexcept {
  switch (k) {
    case TokenKind::UnsignedNumber:
    case TokenKind::FixedPointNumber:
    case TokenKind::BinaryNumber:
    case TokenKind::OctalNumber:
    case TokenKind::DecimalNumber:
    case TokenKind::HexNumber:
    case TokenKind::ScientificNumber:
    case TokenKind::UnbasedUnsizedLiteral:
    case TokenKind::SystemTfIdentifier:
    case TokenKind::SimpleIdentifier:
    case TokenKind::EscapedIdentifier: return true;
    default: return false;
  }
}

// Kinds that cannot become part of a name. An Error token cannot either: its
// canonical text is a description, not source.
bool refuses_paste(TokenKind k) noexcept {
  auto n = static_cast<std::uint32_t>(k);
  return k == TokenKind::Error || k == TokenKind::Newline || k == TokenKind::OnelineComment ||
         k == TokenKind::BlockComment ||
         (n >= static_cast<std::uint32_t>(TokenKind::PreprocessorIdentifier) &&
          n <= static_cast<std::uint32_t>(TokenKind::PreprocessorTripleQuoteStringLiteral));
}

// Joins the pieces of a `` name, arguments in place of parameter pieces.
Result paste(std::string_view text, const ArgMap& args, std::string& out) {
  std::size_t from = 0;
  for (;;) {
    std::size_t sep = text.find("``", from);
    std::string_view piece = text.substr(from, sep == std::string_view::npos ? sep : sep - from);
    if (const Tokens* arg = find_arg(args, piece)) {
      if (arg->size() > 1 || (arg->size() == 1 && refuses_paste(arg->front().token.kind))) {
        return PE::InvalidIdentifierFormation{std::string(piece), arg->front().span};
      }
      if (arg->size() == 1) {
        const Token& t = arg->front().token;
        out += pastes_text(t.kind) ? t.text() : t.as_str();
      }
    } else {
      out += piece;
    }
    if (sep == std::string_view::npos) return std::nullopt;
    from = sep + 2;
  }
}

}  // namespace

Result replace_macro_tokens(const Tokens& body, const ArgMap& args, PreprocessorState& state,
                            PreprocessorCache& cache, Tokens& out) {
  out.reserve(body.size());
  for (const SpannedToken& t : body) {
    switch (t.token.kind) {
      case TokenKind::SimpleIdentifier:
        if (const Tokens* arg = find_arg(args, t.token.text())) {
          for (const SpannedToken& a : *arg) out.push_back(SpannedToken{a.token, t.span});
        } else {
          out.push_back(t);
        }
        break;
      case TokenKind::PreprocessorIdentifier:
      case TokenKind::ConcatenatedTextMacro: {
        std::string joined;
        if (Result r = paste(t.token.text(), args, joined)) return r;
        const TokenKind k = t.token.kind == TokenKind::PreprocessorIdentifier
                                ? TokenKind::SimpleIdentifier
                                : TokenKind::TextMacro;
        out.push_back({Token::with_text(k, cache.retain_string(std::move(joined))), t.span});
        break;
      }
      case TokenKind::PreprocessorStringLiteral:
        out.push_back({Token::with_text(TokenKind::StringLiteral,
                                        cache.retain_string(get_replacement_string(
                                            t.token.text(), state, args))),
                       t.span});
        break;
      case TokenKind::PreprocessorTripleQuoteStringLiteral: {
        std::string s = get_replacement_string(t.token.text(), state, args);
        replace_all(s, "\\\n", "\n");
        out.push_back({Token::with_text(TokenKind::TripleQuoteStringLiteral,
                                        cache.retain_string(std::move(s))),
                       t.span});
        break;
      }
      default: out.push_back(t); break;
    }
  }
  return std::nullopt;
}

}  // namespace tarv_parser::preprocessor::text_macro
