// The token stream: input, the noted-error slots and what it owns.
#include "tarv_parser/parser/token_stream.hpp"

#include <algorithm>

#include "tarv_parser/parser/memo.hpp"
#include "tarv_parser/parser/stack_guard.hpp"

namespace tarv_parser::parser {

TokenStream::TokenStream(std::span<const SpannedToken> tokens, Options options)
    : tokens_(tokens),
      options_(options),
      tree_(tarv_syntax::metadata::SpanSource::of(tokens.data(), tokens.size(), &SpannedToken::span)),
      memo_(std::make_unique<MemoTable>(tokens.size() + 1)),
      stack_limit_(current_thread_stack_limit()) {
  // Room for the bracket pairs up front: growing the list as the scan goes copied it over and
  // over (pages never written cost nothing).
  closers_.reserve(tokens.size() + 1);
  notes_.emplace_back();
  // Parses build about three and a quarter nodes per token; room for a few
  // more saves copying the arena as it grows (pages never written cost nothing).
  tree_.reserve(tokens.size() * 7 / 2 + 16);
}

TokenStream::~TokenStream() = default;

std::uint32_t TokenStream::find_closer(std::uint32_t i) {
  const std::uint32_t size = static_cast<std::uint32_t>(tokens_.size());
  // Scan on until `i` is reached and closed, or the input ends.
  while (closers_to_ < size && (i >= closers_to_ || closers_[i] == kUnclosed)) {
    const std::uint32_t stop = std::min<std::uint32_t>(size, std::max(closers_to_, i) + 4096);
    closers_.resize(stop, kUnclosed);
    for (std::uint32_t at = closers_to_; at < stop; ++at) {
      const TokenKind k = tokens_[at].token.kind;
      if (k == TokenKind::Paren || k == TokenKind::Bracket || k == TokenKind::Brace) {
        open_.push_back(at);
        continue;
      }
      const TokenKind opener = k == TokenKind::EParen     ? TokenKind::Paren
                               : k == TokenKind::EBracket ? TokenKind::Bracket
                               : k == TokenKind::EBrace   ? TokenKind::Brace
                                                          : TokenKind::Error;
      // A closer of another kind than the innermost open bracket closes
      // nothing: pairs inside any well-nested stretch come out the same.
      if (opener == TokenKind::Error || open_.empty() || tokens_[open_.back()].token.kind != opener) continue;
      closers_[open_.back()] = at;
      open_.pop_back();
    }
    closers_to_ = stop;
  }
  return i < closers_to_ ? closers_[i] : kUnclosed;
}

void TokenStream::note(VerboseError&& e) {
  if (!options_.exact_errors) return;
  note(std::make_unique<VerboseError>(std::move(e)));
}

void TokenStream::note_detail(std::unique_ptr<VerboseError> e) {
  std::unique_ptr<VerboseError>& slot = notes_.back();
  if (!slot) {
    slot = std::move(e);
  } else {
    slot->or_in_place(std::move(*e));
  }
}

std::unique_ptr<VerboseError> TokenStream::pop_note_frame() {
  std::unique_ptr<VerboseError> top = std::move(notes_.back());
  notes_.pop_back();
  return top;
}

}  // namespace tarv_parser::parser
