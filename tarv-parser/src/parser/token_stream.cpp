// The token stream, node building, errors at the current position and the keyword-choice bodies.
#include "tarv_parser/parser/token_stream.hpp"

#include "tarv_parser/parser/combinators.hpp"
#include "tarv_parser/parser/memo.hpp"
#include "tarv_parser/parser/stack_guard.hpp"
#include "tarv_parser/parser/utils.hpp"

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

Piece NodeBuilder::finish(NodeKind kind, std::uint16_t variant) {
  const Piece& p = acc_.piece();
  std::vector<NodeId>& pending = s_.pending();
  // Every piece parsed for this node must have been added, or its span would
  // be missing from the node's while its nodes became children.
  if (pending.size() != std::size_t{base_} + p.nodes)
    throw std::logic_error("node built from pieces that were not all added to it");
  const NodeId id = s_.tree().add(
      kind, variant, p.span, std::span<const NodeId>(pending.data() + base_, p.nodes));
  pending.resize(base_);
  pending.push_back(id);
  return Piece(p.span, 1);
}

VerboseError from_input(const TokenStream& s) {
  VerboseError e;
  auto tokens = s.tokens();
  if (const SpannedToken* next = s.peek()) {
    e.found = next->token;
    e.span = next->span;
  } else if (!tokens.empty()) {
    // Past the last token: place the error at the end of the outermost
    // `include that brought its file in (or of the token itself).
    const Span* outer = &tokens.back().span;
    while (outer->included_from) outer = outer->included_from;
    e.span = Span{outer->file, outer->end, outer->end, nullptr, nullptr};
  }
  return e;
}

namespace combinators {

Result<KeywordChoice> keyword_choice2(TokenStream& s, Token t0, Token t1) {
  return keyword_choice<2>(s, {t0, t1});
}
Result<KeywordChoice> keyword_choice3(TokenStream& s, Token t0, Token t1, Token t2) {
  return keyword_choice<3>(s, {t0, t1, t2});
}
Result<KeywordChoice> keyword_choice4(TokenStream& s, Token t0, Token t1, Token t2, Token t3) {
  return keyword_choice<4>(s, {t0, t1, t2, t3});
}
Result<KeywordChoice> keyword_choice6(TokenStream& s, Token t0, Token t1, Token t2, Token t3,
                                      Token t4, Token t5) {
  return keyword_choice<6>(s, {t0, t1, t2, t3, t4, t5});
}

}  // namespace combinators

}  // namespace tarv_parser::parser
