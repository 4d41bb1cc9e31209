// Token, its variant classes and SpannedToken: printing and properties.
#include "interface.hpp"

namespace tarv_python {

// The variant classes are in kind order, so a token's variant is its kind.
std::uint32_t variant_of(const TokenValue& v) noexcept { return v.kind; }

}  // namespace tarv_python

namespace tarv_python::iface {

namespace {

// The native token only borrows its text from `v`, so the string is built while `v` is alive.
binding::Ref display(const TokenValue& v) {
  std::string s = native_token(v).display();
  return binding::to_python(s);
}

}  // namespace

binding::Ref Token_str(const ModuleState&, const TokenValue& self) { return display(self); }

TokenValue Token_new(std::uint32_t variant) { return TokenValue{variant, {}}; }
TokenValue Token_new(std::uint32_t variant, std::string text) {
  // Moves the string into a buffer of its own at offset 0, so "abc" gives offset 0 and size 3.
  return TokenValue{variant, TextRef::own(std::move(text))};
}
binding::Ref Token_get_text(const ModuleState&, const TokenValue& self) {
  // The kind decides, since `text` is left unused for the other kinds.
  if (!TokenValue::carries_text(self.kind)) return binding::raise_other_variant("Token", "text");
  std::string_view t = self.text.view();
  // The explicit size keeps embedded NULs; bytes that are not valid UTF-8 give null with the error
  // set.
  return binding::Ref::steal(PyUnicode_FromStringAndSize(t.data(), static_cast<Py_ssize_t>(t.size())));
}

binding::Ref SpannedToken_str(const ModuleState&, const SpannedTokenValue& self) {
  return binding::to_python(self.native_token().display());
}
// `span()` joins the shared context's file and links with this token's own byte range in a new
// value.
binding::Ref SpannedToken_get_span(const ModuleState& st, const SpannedTokenValue& self) {
  return to_python(st, self.span());
}
// Builds a new context around the same text buffer, so tokens sharing the old one keep their
// spans.
void SpannedToken_set_span(SpannedTokenValue& self, SpanValue value) { self.set_span(value); }
binding::Ref SpannedToken_get_token(const ModuleState& st, const SpannedTokenValue& self) {
  return to_python(st, self.token());
}
// Replaces kind, text and context but keeps the byte range, even if the new text differs in
// length.
void SpannedToken_set_token(SpannedTokenValue& self, TokenValue value) { self.set_token(value); }

}  // namespace tarv_python::iface
