// VerboseError and Expectation: what was found where, and what would have been accepted there.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "tarv_parser/lexer/tokens.hpp"
#include "tarv_syntax/metadata/span.hpp"

namespace tarv_parser::error {

using lexer::tokens::Token;
using tarv_syntax::metadata::Span;

struct Expectation {
  enum class Kind : std::uint8_t { Token = 0, Label = 1, EOI = 2 };
  Kind kind = Kind::EOI;
  lexer::tokens::Token token;  // for Kind::Token
  std::string_view label;      // for Kind::Label: a static text

  static Expectation of_token(lexer::tokens::Token t) noexcept { return {Kind::Token, t, {}}; }
  static Expectation of_label(std::string_view l) noexcept { return {Kind::Label, {}, l}; }
  static Expectation eoi() noexcept { return {Kind::EOI, {}, {}}; }

  friend bool operator==(const Expectation& a, const Expectation& b) noexcept {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
      case Kind::Token: return a.token == b.token;
      case Kind::Label: return a.label == b.label;
      case Kind::EOI: return true;
    }
    return false;
  }
};

struct VerboseError {
  std::optional<lexer::tokens::Token> found;  // absent at the end of the input
  Span span;
  std::vector<Expectation> expected;  // in the order added; duplicates stay

  void push(Expectation e) { expected.push_back(e); }
};

}  // namespace tarv_parser::error
