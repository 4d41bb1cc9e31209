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

  // Alternatives that re-parse the same operand meet the same failures again,
  // so joined lists can double with every nesting level; past this many
  // entries further joins are dropped to keep errors (and their cost) bounded.
  static constexpr std::size_t kMaxExpected = 512;

  void push(Expectation e) { expected.push_back(e); }

  // Merging two failures: an end-of-input error beats any other (two of them
  // join their lists); otherwise the later position wins and equal positions
  // join their lists, this error's items first, keeping this error's found and
  // span. The merge is associative, so a run of merges can be replayed as one.
  void or_in_place(VerboseError&& b) {
    if (!found) {
      if (!b.found) append(std::move(b));
      return;
    }
    if (!b.found) {
      *this = std::move(b);
      return;
    }
    switch (Span::compare(span, b.span)) {
      case tarv_syntax::metadata::SpanOrder::Earlier: *this = std::move(b); return;
      case tarv_syntax::metadata::SpanOrder::Later: return;
      case tarv_syntax::metadata::SpanOrder::Same: append(std::move(b)); return;
    }
  }
  static VerboseError or_(VerboseError a, VerboseError b) {
    a.or_in_place(std::move(b));
    return a;
  }

 private:
  void append(VerboseError&& b) {
    if (expected.empty()) {
      expected = std::move(b.expected);
    } else if (expected.size() < kMaxExpected) {
      const std::size_t room = kMaxExpected - expected.size();
      const std::size_t n = b.expected.size() < room ? b.expected.size() : room;
      expected.insert(expected.end(), b.expected.begin(), b.expected.begin() + static_cast<std::ptrdiff_t>(n));
    }
    if (expected.size() > kMaxExpected) expected.resize(kMaxExpected);
  }
};

}  // namespace tarv_parser::error
