// The token stream: input, the noted-error slots and what it owns.
#include "tarv_parser/parser/token_stream.hpp"

#include "tarv_parser/parser/memo.hpp"
#include "tarv_parser/parser/stack_guard.hpp"

namespace tarv_parser::parser {

TokenStream::TokenStream(std::span<const SpannedToken> tokens, Options options)
    : tokens_(tokens),
      options_(options),
      tree_(tarv_syntax::metadata::SpanSource::of(tokens.data(), tokens.size(), &SpannedToken::span)),
      memo_(std::make_unique<MemoTable>()),
      stack_limit_(current_thread_stack_limit()) {
  notes_.emplace_back();
}

TokenStream::~TokenStream() = default;

void TokenStream::note(VerboseError&& e) {
  if (!options_.exact_errors) return;
  note(std::make_unique<VerboseError>(std::move(e)));
}

void TokenStream::note(std::unique_ptr<VerboseError> e) {
  if (!e) return;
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
