// VerboseError and Expectation: what was found where, and what would have been accepted there.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "tarv_parser/labels.inc"
#include "tarv_parser/lexer/tokens.hpp"
#include "tarv_syntax/metadata/span.hpp"

namespace tarv_parser::error {

using lexer::tokens::Token;
using tarv_syntax::metadata::Span;

// What would have been accepted: a token kind, a label or the end of input. Joined
// error lists can hold thousands of these, so an expectation is four bytes: its
// kind and a token kind or a label id. No rule expects a text-carrying token by
// its text, so the kind says all there is to say about an expected token.
struct Expectation {
  enum class Kind : std::uint8_t { Token = 0, Label = 1, EOI = 2 };
  Kind kind = Kind::EOI;
  std::uint16_t value = 0;  // the TokenKind (Kind::Token) or the Label (Kind::Label)

  static constexpr Expectation of_token(lexer::tokens::TokenKind k) noexcept {
    return {Kind::Token, static_cast<std::uint16_t>(k)};
  }
  static constexpr Expectation of_token(const lexer::tokens::Token& t) noexcept { return of_token(t.kind); }
  static constexpr Expectation of_label(Label l) noexcept { return {Kind::Label, static_cast<std::uint16_t>(l)}; }
  // A label by its text, which must be one of tables/labels.tsv (checked when compiling).
  static consteval Expectation of_label(std::string_view text) { return of_label(label_of(text)); }
  static constexpr Expectation eoi() noexcept { return {Kind::EOI, 0}; }

  lexer::tokens::TokenKind token_kind() const noexcept { return static_cast<lexer::tokens::TokenKind>(value); }
  // The expected token (Kind::Token only).
  lexer::tokens::Token token() const noexcept { return lexer::tokens::Token::of(token_kind()); }
  Label label_id() const noexcept { return static_cast<Label>(value); }
  // The label's text (Kind::Label only).
  std::string_view label() const noexcept { return kLabelTexts[value]; }

  static consteval Label label_of(std::string_view text) {
    for (std::uint16_t i = 0; i < kLabelCount; ++i)
      if (kLabelTexts[i] == text) return static_cast<Label>(i);
    throw "a label text missing from tables/labels.tsv";
  }

  friend constexpr bool operator==(const Expectation& a, const Expectation& b) noexcept {
    return a.kind == b.kind && (a.kind == Kind::EOI || a.value == b.value);
  }

  struct Hash {
    std::size_t operator()(const Expectation& e) const noexcept {
      return static_cast<std::size_t>(e.kind) | (e.kind == Kind::EOI ? 0 : std::size_t{e.value} << 2);
    }
  };
};

static_assert(sizeof(Expectation) == 4);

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
