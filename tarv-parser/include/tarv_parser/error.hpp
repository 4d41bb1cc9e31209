// VerboseError and Expectation: what was found where, and what would have been accepted there.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <algorithm>
#include <bitset>
#include <initializer_list>
#include <iterator>
#include <memory>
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

  // A dense number for each distinct expectation: token kinds, then labels, then the end.
  static constexpr std::size_t kIndexCount = lexer::tokens::kTokenKindCount + kLabelCount + 1;
  constexpr std::size_t index() const noexcept {
    switch (kind) {
      case Kind::Token: return value;
      case Kind::Label: return lexer::tokens::kTokenKindCount + value;
      case Kind::EOI: break;
    }
    return kIndexCount - 1;
  }
};

static_assert(sizeof(Expectation) == 4);

// The expected list of an error. Errors are copied often (a remembered outcome keeps its own,
// and hands out copies), and nested failures join lists of up to a few thousand entries, so
// the list keeps most of its entries in an immutable block shared by its copies, and only
// the latest few of its own, in place (most lists hold one to three entries all told). Reads
// and appends work as on a vector.
class ExpectationList {
 public:
  using value_type = Expectation;

  ExpectationList() = default;
  ExpectationList(std::initializer_list<Expectation> items) { append_range(items.begin(), items.size()); }
  ExpectationList(const std::vector<Expectation>& items) {  // NOLINT: lists are built from vectors
    append_range(items.data(), items.size());
  }
  ExpectationList(const ExpectationList& o) : base_(o.base_), own_size_(o.own_size_) {
    std::copy(o.own_, o.own_ + o.own_size_, own_);
  }
  ExpectationList& operator=(const ExpectationList& o) {
    base_ = o.base_;
    own_size_ = o.own_size_;
    std::copy(o.own_, o.own_ + o.own_size_, own_);
    return *this;
  }
  ExpectationList(ExpectationList&& o) noexcept : ExpectationList(static_cast<const ExpectationList&>(o)) {}
  ExpectationList& operator=(ExpectationList&& o) noexcept { return *this = static_cast<const ExpectationList&>(o); }

  std::size_t size() const noexcept { return base_size() + own_size_; }
  bool empty() const noexcept { return size() == 0; }
  const Expectation& operator[](std::size_t i) const noexcept {
    const std::size_t b = base_size();
    return i < b ? base_->items[i] : own_[i - b];
  }
  const Expectation& front() const noexcept { return (*this)[0]; }
  const Expectation& back() const noexcept { return (*this)[size() - 1]; }

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Expectation;
    using difference_type = std::ptrdiff_t;
    using pointer = const Expectation*;
    using reference = const Expectation&;
    const_iterator(const ExpectationList* l, std::size_t i) : list_(l), i_(i) {}
    reference operator*() const noexcept { return (*list_)[i_]; }
    pointer operator->() const noexcept { return &(*list_)[i_]; }
    const_iterator& operator++() noexcept {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) noexcept {
      const_iterator c = *this;
      ++i_;
      return c;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) noexcept { return a.i_ == b.i_; }

   private:
    const ExpectationList* list_;
    std::size_t i_;
  };
  const_iterator begin() const noexcept { return {this, 0}; }
  const_iterator end() const noexcept { return {this, size()}; }

  void push_back(Expectation e) {
    if (own_size_ == kOwn) fold(nullptr, 0);
    own_[own_size_++] = e;
  }
  void reserve(std::size_t) noexcept {}

  std::vector<Expectation> to_vector() const { return std::vector<Expectation>(begin(), end()); }
  friend bool operator==(const ExpectationList& a, const ExpectationList& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!(a[i] == b[i])) return false;
    return true;
  }
  friend bool operator==(const ExpectationList& a, const std::vector<Expectation>& b) { return a == ExpectationList(b); }

  // Joins `b` after this list's entries: entries up to `cap` in all are taken as they are, the
  // rest only when not listed yet (so every distinct expectation stays, in order of its first
  // appearance).
  void join(const ExpectationList& b, std::size_t cap) {
    if (empty()) {
      *this = b;
      return;
    }
    const std::size_t room = size() < cap ? cap - size() : 0;
    const std::size_t n = b.size() < room ? b.size() : room;
    b.copy_prefix_to(*this, n);
    if (n == b.size()) return;
    std::bitset<Expectation::kIndexCount> seen = seen_set();
    // Nested failures join the same few expectations over and over: often nothing is new.
    if ((b.seen_set() & ~seen).none()) return;
    // The block both lists share holds nothing new.
    std::size_t from = n;
    if (b.base_ && b.base_ == base_ && from < b.base_size()) from = b.base_size();
    for (std::size_t i = from; i < b.size(); ++i) {
      const std::size_t k = b[i].index();
      if (seen.test(k)) continue;
      seen.set(k);
      push_back(b[i]);
    }
  }

 private:
  struct Block {
    std::vector<Expectation> items;
    std::bitset<Expectation::kIndexCount> seen;  // which expectations items holds
  };
  static constexpr std::size_t kOwn = 14;

  std::size_t base_size() const noexcept { return base_ ? base_->items.size() : 0; }
  // Which expectations the list holds.
  std::bitset<Expectation::kIndexCount> seen_set() const noexcept {
    std::bitset<Expectation::kIndexCount> seen = base_ ? base_->seen : std::bitset<Expectation::kIndexCount>{};
    for (std::size_t i = 0; i < own_size_; ++i) seen.set(own_[i].index());
    return seen;
  }
  // The entries of its own, then `extra`, move into the block: the list's own block when no
  // copy shares it, else a new one with the old block's entries.
  void fold(const Expectation* extra, std::size_t n) {
    std::shared_ptr<Block> block;
    if (base_ && base_.use_count() == 1) {
      block = std::move(base_);
    } else {
      block = std::make_shared<Block>();
      block->items.reserve(size() + n);
      if (base_) {
        block->items = base_->items;
        block->seen = base_->seen;
      }
    }
    for (std::size_t i = 0; i < own_size_; ++i) {
      block->items.push_back(own_[i]);
      block->seen.set(own_[i].index());
    }
    for (std::size_t i = 0; i < n; ++i) {
      block->items.push_back(extra[i]);
      block->seen.set(extra[i].index());
    }
    own_size_ = 0;
    base_ = std::move(block);
  }
  void append_range(const Expectation* items, std::size_t n) {
    if (own_size_ + n <= kOwn) {
      std::copy(items, items + n, own_ + own_size_);
      own_size_ += static_cast<std::uint8_t>(n);
    } else {
      fold(items, n);
    }
  }
  // Appends this list's first n entries to `to`.
  void copy_prefix_to(ExpectationList& to, std::size_t n) const {
    const std::size_t b = base_size() < n ? base_size() : n;
    if (b) to.append_range(base_->items.data(), b);
    if (n > b) to.append_range(own_, n - b);
  }

  std::shared_ptr<Block> base_;  // changed in place only while no other list shares it
  std::uint8_t own_size_ = 0;
  Expectation own_[kOwn];
};

struct VerboseError {
  std::optional<lexer::tokens::Token> found;  // absent at the end of the input
  Span span;
  ExpectationList expected;  // in the order added; duplicates stay

  // A parse with error detail makes and drops errors by the thousand, one by one: they come
  // from a short list of freed ones kept per thread.
  static void* operator new(std::size_t size);
  static void operator delete(void* p) noexcept;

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
  void append(VerboseError&& b) { expected.join(b.expected, kMaxExpected); }
};

}  // namespace tarv_parser::error
