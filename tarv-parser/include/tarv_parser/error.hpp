// VerboseError and Expectation: what was found where, and what would have been accepted there.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "tarv_parser/lexer/tokens.hpp"
#include "tarv_syntax/metadata/span.hpp"

namespace tarv_parser::error {

using lexer::tokens::Token;
using tarv_syntax::metadata::Span;

struct Expectation {
  enum class Kind : std::uint8_t { Token = 0, Label = 1, EOI = 2 };
  // A label's text shares the token's text fields: joined error lists can hold
  // thousands of expectations, so the record is kept at 24 bytes.
  Kind kind = Kind::EOI;
  lexer::tokens::Token token;  // for Kind::Token; for Kind::Label, its text fields hold the label

  static Expectation of_token(lexer::tokens::Token t) noexcept { return {Kind::Token, t}; }
  static Expectation of_label(std::string_view l) noexcept {
    return {Kind::Label, lexer::tokens::Token::with_text(lexer::tokens::TokenKind::Error, l)};
  }
  static Expectation eoi() noexcept { return {Kind::EOI, {}}; }

  // The label's static text (Kind::Label only).
  std::string_view label() const noexcept { return {token.ptr, token.len}; }

  friend bool operator==(const Expectation& a, const Expectation& b) noexcept {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
      case Kind::Token: return a.token == b.token;
      case Kind::Label: return a.label() == b.label();
      case Kind::EOI: return true;
    }
    return false;
  }

  struct Hash {
    std::size_t operator()(const Expectation& e) const noexcept {
      const std::size_t k = static_cast<std::size_t>(e.kind);
      switch (e.kind) {
        case Kind::Token:
          return k ^ (std::size_t{e.token.number()} << 2) ^
                 (e.token.has_text() ? std::hash<std::string_view>{}(e.token.text()) << 1 : 0);
        case Kind::Label: return k ^ (std::hash<std::string_view>{}(e.label()) << 2);
        case Kind::EOI: return k;
      }
      return k;
    }
  };
};

static_assert(sizeof(void*) != 8 || sizeof(Expectation) == 24);

struct VerboseError {
  std::optional<lexer::tokens::Token> found;  // absent at the end of the input
  Span span;
  std::vector<Expectation> expected;  // in the order added; duplicates stay

  // Alternatives that re-parse the same operand meet the same failures again,
  // so joined lists can grow several-fold with every nesting level. Up to this
  // many entries a list is exact; past it a join adds only expectations not yet
  // listed, so every distinct expectation stays, in order of first appearance,
  // and the cost stays bounded. The rule is associative, as replay needs.
  static constexpr std::size_t kMaxExpected = 2048;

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
      return;
    }
    const std::size_t room = expected.size() < kMaxExpected ? kMaxExpected - expected.size() : 0;
    const std::size_t n = b.expected.size() < room ? b.expected.size() : room;
    expected.insert(expected.end(), b.expected.begin(), b.expected.begin() + static_cast<std::ptrdiff_t>(n));
    if (n == b.expected.size()) return;
    std::unordered_set<Expectation, Expectation::Hash> seen(expected.begin(), expected.end());
    for (std::size_t i = n; i < b.expected.size(); ++i) {
      if (seen.insert(b.expected[i]).second) expected.push_back(b.expected[i]);
    }
  }
};

}  // namespace tarv_parser::error
