// ParseFailure and Result: how a rule fails (Backtrack or Cut, with its error) or succeeds.
#pragma once
#include <cassert>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#include "tarv_parser/error.hpp"

namespace tarv_parser::parser {

using error::Expectation;
using error::Label;
using error::VerboseError;

struct ParseFailure {
  // Incomplete (more input needed) cannot arise over a complete token list;
  // it exists so that the parse entry can refuse it as an internal failure.
  enum class Kind : std::uint8_t { Backtrack, Cut, Incomplete };

  Kind kind = Kind::Backtrack;
  // Where the failure stands, as a token index (the end of the input is the
  // token count): the furthest of the errors merged into it, kept also where
  // no error is built, so that a failed fast pass knows how far its error
  // reaches at least.
  std::uint32_t at = 0;
  // The error, kept out of line so that failures stay small on the stack and
  // cheap to pass back through every rule. Null where no error is built (the
  // fast first pass, and errors that the final merge would drop); appending
  // context then does nothing.
  std::unique_ptr<VerboseError> detail;

  static ParseFailure backtrack(VerboseError e, std::uint32_t at = 0) {
    return {Kind::Backtrack, at, std::make_unique<VerboseError>(std::move(e))};
  }
  static ParseFailure cut(VerboseError e, std::uint32_t at = 0) {
    return {Kind::Cut, at, std::make_unique<VerboseError>(std::move(e))};
  }
  // A failure without its error: the kind and the position alone.
  static ParseFailure bare(Kind k, std::uint32_t at = 0) { return {k, at, nullptr}; }

  bool is_backtrack() const noexcept { return kind == Kind::Backtrack; }
  bool is_cut() const noexcept { return kind == Kind::Cut; }
  bool detailed() const noexcept { return detail != nullptr; }
  // The error; only for a detailed failure.
  VerboseError& error() noexcept { return *detail; }
  const VerboseError& error() const noexcept { return *detail; }

  // Two Backtracks merge their errors; otherwise the first Cut in argument
  // order wins unchanged (an Incomplete would beat both). An error not built
  // stands before every built one it may meet (it is before the furthest
  // position already known, which every built one reaches), so a built error
  // wins over it.
  static ParseFailure or_(ParseFailure a, ParseFailure b) {
    if (a.kind == Kind::Incomplete) return a;
    if (b.kind == Kind::Incomplete) return b;
    if (a.kind == Kind::Backtrack && b.kind == Kind::Backtrack) {
      a.at = a.at > b.at ? a.at : b.at;
      if (a.detail && b.detail) a.detail->or_in_place(std::move(*b.detail));
      else if (b.detail) a.detail = std::move(b.detail);
      return a;
    }
    return a.kind == Kind::Cut ? std::move(a) : std::move(b);
  }

  ParseFailure add_context(lexer::tokens::Token t) && {
    if (detail) detail->push(Expectation::of_token(t));
    return std::move(*this);
  }
  ParseFailure add_context(lexer::tokens::TokenKind k) && {
    if (detail) detail->push(Expectation::of_token(k));
    return std::move(*this);
  }
  ParseFailure add_context(Label label) && {
    if (detail) detail->push(Expectation::of_label(label));
    return std::move(*this);
  }
};

// A tagged union rather than std::variant: every rule returns one and most are destroyed
// within a few instructions, so construction, moves and destruction are plain branches here
// instead of the variant's visits.
template <class T>
class [[nodiscard]] Result {
 public:
  using value_type = T;
  Result(T value) : ok_(true) { ::new (static_cast<void*>(&value_)) T(std::move(value)); }
  Result(ParseFailure failure) : ok_(false) { ::new (static_cast<void*>(&failure_)) ParseFailure(std::move(failure)); }
  Result(Result&& o) noexcept(std::is_nothrow_move_constructible_v<T>) : ok_(o.ok_) {
    if (ok_) ::new (static_cast<void*>(&value_)) T(std::move(o.value_));
    else ::new (static_cast<void*>(&failure_)) ParseFailure(std::move(o.failure_));
  }
  [[gnu::always_inline]] Result& operator=(Result&& o) noexcept(std::is_nothrow_move_constructible_v<T>) {
    if (this != &o) {
      destroy();
      ok_ = o.ok_;
      if (ok_) ::new (static_cast<void*>(&value_)) T(std::move(o.value_));
      else ::new (static_cast<void*>(&failure_)) ParseFailure(std::move(o.failure_));
    }
    return *this;
  }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  ~Result() { destroy(); }

  bool ok() const noexcept { return ok_; }
  explicit operator bool() const noexcept { return ok(); }

  T& value() & noexcept {
    assert(ok_);
    return value_;
  }
  const T& value() const& noexcept {
    assert(ok_);
    return value_;
  }
  T take() && {
    assert(ok_);
    return std::move(value_);
  }
  ParseFailure& failure() & noexcept {
    assert(!ok_);
    return failure_;
  }
  const ParseFailure& failure() const& noexcept {
    assert(!ok_);
    return failure_;
  }
  ParseFailure take_failure() && {
    assert(!ok_);
    return std::move(failure_);
  }

 private:
  void destroy() noexcept {
    if (ok_) value_.~T();
    else failure_.~ParseFailure();
  }
  union {
    T value_;
    ParseFailure failure_;
  };
  bool ok_;
};

struct Unit {};

template <class R>
struct result_value;
template <class T>
struct result_value<Result<T>> {
  using type = T;
};
// The value type of what parser `P` returns.
template <class P, class... Args>
using parser_value_t =
    typename result_value<std::remove_cvref_t<std::invoke_result_t<P&, Args...>>>::type;

}  // namespace tarv_parser::parser

#define TARV_PARSER_CAT2(a, b) a##b
#define TARV_PARSER_CAT(a, b) TARV_PARSER_CAT2(a, b)
// TARV_TRY(name, expr): runs a parser call; on failure returns its failure from
// the enclosing rule unchanged, otherwise binds the value to `name`.
#define TARV_TRY(name, ...)                                                     \
  auto TARV_PARSER_CAT(tarv_try_, __LINE__) = (__VA_ARGS__);                    \
  if (!TARV_PARSER_CAT(tarv_try_, __LINE__).ok())                               \
    return std::move(TARV_PARSER_CAT(tarv_try_, __LINE__)).take_failure();      \
  auto name = std::move(TARV_PARSER_CAT(tarv_try_, __LINE__)).take()
