// The preprocessor's entry: token sources, the pushed-back token iterator and the directive driver.
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "tarv_parser/lexer/lexer.hpp"
#include "tarv_parser/preprocessor/cache.hpp"
#include "tarv_parser/preprocessor/error.hpp"
#include "tarv_parser/preprocessor/state.hpp"
#include "tarv_parser/spanned_token.hpp"

namespace tarv_parser::preprocessor {

using cache::PreprocessorCache;
using error::PreprocessorError;
using state::PreprocessorState;
using state::TokenSink;

// Where tokens come from: the lexer over a text, or a list handed in from Python.
class TokenSource {
 public:
  virtual ~TokenSource() = default;
  // The next token, false once the source is exhausted.
  virtual bool next(SpannedToken& out) = 0;
  // A text source names its file and text so the driver can register them; others give false.
  virtual bool source_text(std::string_view& file, std::string_view& text) const { return false; }
  // The lexer pipeline behind a text source, read directly to spare a virtual call per
  // token; others give null.
  virtual lexer::SpannedTokens* lexed_tokens() noexcept { return nullptr; }
};

// The lexer over one NUL-terminated text.
class TextTokenSource final : public TokenSource {
 public:
  TextTokenSource(std::string_view text, std::string_view file,
                  const Span* included_from = nullptr) noexcept
      : tokens_(text, file, included_from), text_(text), file_(file) {}
  bool next(SpannedToken& out) override { return tokens_.next(out); }
  bool source_text(std::string_view& file, std::string_view& text) const override {
    file = file_;
    text = text_;
    return true;
  }
  lexer::SpannedTokens* lexed_tokens() noexcept override { return &tokens_; }

 private:
  lexer::SpannedTokens tokens_;
  std::string_view text_;
  std::string_view file_;
};

// Pushed-back tokens read before the source. Every queued token carries how
// many macro expansions produced it, which bounds self-expanding macros.
class TokenIterator {
 public:
  explicit TokenIterator(TokenSource& source) noexcept
      : source_(source), lexed_(source.lexed_tokens()) {}

  bool next(SpannedToken& out) {
    const SpannedToken* t = next_ref();
    if (t == nullptr) return false;
    out = *t;
    return true;
  }
  // Like `next`, but the token stays in the iterator, valid until the next read; null at the end.
  const SpannedToken* next_ref() {
    if (!queue_.empty()) return next_queued();
    last_depth_ = 0;
    if (lexed_ != nullptr ? lexed_->next(last_) : next_from_source(last_)) return &last_;
    return nullptr;
  }
  // Like `next_ref`, for a reader that drops line breaks and comments: the lexer
  // may pass over them, though queued ones and those of other sources still come.
  const SpannedToken* next_ref_skipping_trivia() {
    if (!queue_.empty()) return next_queued();
    last_depth_ = 0;
    if (lexed_ != nullptr ? lexed_->next_skipping_trivia(last_) : next_from_source(last_)) {
      return &last_;
    }
    return nullptr;
  }
  const SpannedToken* peek();
  // Puts a finished expansion in front of everything queued, in its own order.
  void prepend_tokens(std::vector<SpannedToken>& expansion, std::uint32_t depth);
  // Expansion depth of the token the last `next` returned (0 for source tokens).
  std::uint32_t last_depth() const noexcept { return last_depth_; }
  // The token the last `next` returned; for a fresh iterator, what `seed_last` gave.
  const SpannedToken& last() const noexcept { return last_; }
  void seed_last(const SpannedToken& t) noexcept { last_ = t; }

 private:
  struct Queued {
    SpannedToken token;
    std::uint32_t depth;
  };
  const SpannedToken* next_queued();
  // Reads `source_` into `out` only when it gives a token.
  bool next_from_source(SpannedToken& out);

  std::deque<Queued> queue_;
  TokenSource& source_;
  lexer::SpannedTokens* lexed_;
  std::uint32_t last_depth_ = 0;
  SpannedToken last_;
};

// Raised when the engine meets an outcome it never produces when correct; the
// Python surface turns it into its internal-error exception.
class InternalError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Deepest macro expansion followed, and most nested runs of the directive loop.
inline constexpr std::uint32_t kMaxExpansionDepth = 1024;
inline constexpr std::uint32_t kMaxRunDepth = 512;
inline constexpr std::uint32_t kMaxIncludeDepth = 50;

// Runs the directives of `source` and returns the output tokens, or none when
// anything but warnings was recorded (the errors are then in `state.errors`).
std::optional<std::vector<SpannedToken>> preprocess(TokenSource& source, PreprocessorState& state,
                                                    PreprocessorCache& cache);
// The same, handing the output to `sink` in pieces as it goes; false when anything but warnings
// was recorded, and what `sink` took is then to be dropped.
bool preprocess_into(TokenSource& source, PreprocessorState& state, PreprocessorCache& cache,
                     TokenSink& sink);

// One run of the directive loop: none when the input ended, else the error or terminator.
std::optional<PreprocessorError> preprocess_helper(TokenIterator& it,
                                                   std::vector<SpannedToken>& out,
                                                   PreprocessorState& state,
                                                   PreprocessorCache& cache);

// The next operand token of a directive: block comments skipped, macros expanded.
// `out` is empty at the end of the input.
std::optional<PreprocessorError> preprocess_single(TokenIterator& it, PreprocessorState& state,
                                                   PreprocessorCache& cache,
                                                   std::optional<SpannedToken>& out);

}  // namespace tarv_parser::preprocessor
