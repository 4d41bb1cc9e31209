// Define, define_empty and define_text, and the conversion of a Define into the native macro
// definition that starts the preprocessor's macro table.
#include "define.hpp"

#include <limits>

#include "tarv_parser/lexer/lexer.hpp"

namespace tarv_python {

namespace state = tarv_parser::preprocessor::state;

state::Define define_to_native(const DefineValue& d,
                               tarv_parser::preprocessor::cache::PreprocessorCache& cache) {
  state::Define native;
  // A definition from outside has no place in any file: empty file name, empty range.
  native.name = tarv_parser::SpannedString{d.name, tarv_syntax::metadata::Span{}};
  if (!d.body) {
    native.body = state::DefineBody::empty();
    return native;
  }
  std::vector<tarv_parser::SpannedToken> tokens;
  tokens.reserve(d.body->size());
  for (const SpannedTokenValue& t : *d.body) {
    tokens.push_back({t.native_token(), t.native_span(cache)});
  }
  native.body = state::DefineBody::of_tokens(std::move(tokens));
  return native;
}

std::vector<state::Define> defines_to_native(
    const std::vector<DefineValue>& defines,
    tarv_parser::preprocessor::cache::PreprocessorCache& cache) {
  std::vector<state::Define> out;
  out.reserve(defines.size());
  for (const DefineValue& d : defines) out.push_back(define_to_native(d, cache));
  return out;
}

}  // namespace tarv_python

namespace tarv_python::iface {

binding::Ref define_empty(const ModuleState& st, std::string name) {
  return to_python(st, DefineValue{std::move(name), std::nullopt});
}

binding::Ref define_text(const ModuleState& st, std::string name, std::string text) {
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
    PyErr_SetString(PyExc_OverflowError, "macro text of 4 GiB or more cannot be lexed");
    return {};
  }
  // Every token goes into the body, comments, newlines and error tokens included, spanned
  // with the empty file name so that expansion links them to the use site only.
  std::vector<SpannedTokenValue> body;
  if (!text.empty()) {
    // The body's tokens share one context: the macro text, and no file.
    const ContextRef context = ContextRef::make(SharedText::adopt(std::move(text)), SpanValue());
    const std::string_view all = context.get()->texts.view();  // with the NUL the lexer needs
    tarv_parser::lexer::SpannedTokens tokens(all, "");
    tarv_parser::SpannedToken t;
    while (tokens.next(t)) {
      const std::string_view piece = t.token.has_text() ? t.token.text() : std::string_view();
      if (!t.token.has_text() ||
          (piece.data() >= all.data() && piece.data() + piece.size() <= all.data() + all.size())) {
        body.emplace_back(context, t.token.number(),
                          t.token.has_text() ? static_cast<std::uint32_t>(piece.data() - all.data()) : 0,
                          static_cast<std::uint32_t>(piece.size()), t.span.start, t.span.end);
      } else {
        body.emplace_back(token_value(t.token), SpanValue(SharedText(), t.span.start, t.span.end));
      }
    }
  }
  return to_python(st, DefineValue{std::move(name), std::move(body)});
}

}  // namespace tarv_python::iface
