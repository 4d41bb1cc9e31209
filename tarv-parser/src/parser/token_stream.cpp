// The token stream: input, the noted-error slots and what it owns.
#include "tarv_parser/parser/token_stream.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "tarv_parser/parser/first_sets.hpp"
#include "tarv_parser/parser/memo.hpp"
#include "tarv_parser/parser/stack_guard.hpp"

namespace tarv_parser::parser {

TokenStream::TokenStream(std::span<const SpannedToken> tokens, Options options)
    : TokenStream(std::make_unique<TokenList>(tokens), nullptr, options) {}

TokenStream::TokenStream(const TokenList& tokens, Options options) : TokenStream(nullptr, &tokens, options) {}

TokenStream::TokenStream(std::unique_ptr<TokenList> owned, const TokenList* tokens, Options options)
    : owned_(std::move(owned)),
      list_(tokens ? tokens : owned_.get()),
      tokens_(list_->tokens()),
      options_(options),
      tree_(list_->spans()),
      memo_(std::make_unique<MemoTable>(tokens_.size() + 1)),
      stack_limit_(current_thread_stack_limit()) {
  // Room for the bracket pairs up front: growing the list as the scan goes copied it over and
  // over (pages never written cost nothing).
  // Only a window of a few thousand positions is written at a time: no huge pages.
  closers_.reserve(std::min<std::size_t>(tokens_.size() + 1, std::size_t{1} << 20));
  tarv_syntax::expect_to_fill(closers_, 0);
  notes_.emplace_back();
  // Parses build about one and a half full records and as many wrappers per token; room for a
  // few more saves copying the arena as it grows (pages never written cost nothing). Huge pages
  // for what real code fills at least.
  tree_.reserve(tokens_.size() * 2 + 16, tokens_.size() * 2 + 16);
  tree_.expect_to_fill(tokens_.size() + tokens_.size() / 4);
}

TokenStream::~TokenStream() = default;

namespace {
// What a token does to bracket pairs, by kind: most do nothing, which one look-up says.
enum class BracketRole : std::uint8_t { None, Opens, Closes };
constexpr auto kBracketRoles = [] {
  std::array<BracketRole, lexer::tokens::kTokenKindCount> t{};
  for (const TokenKind k : {TokenKind::Paren, TokenKind::Bracket, TokenKind::Brace}) t[static_cast<std::size_t>(k)] = BracketRole::Opens;
  for (const TokenKind k : {TokenKind::EParen, TokenKind::EBracket, TokenKind::EBrace})
    t[static_cast<std::size_t>(k)] = BracketRole::Closes;
  return t;
}();
constexpr TokenKind opener_of(TokenKind closer) noexcept {
  return closer == TokenKind::EParen ? TokenKind::Paren : closer == TokenKind::EBracket ? TokenKind::Bracket : TokenKind::Brace;
}
}  // namespace

std::uint32_t TokenStream::find_closer(std::uint32_t i) {
  if (i < closers_from_) return kUnclosed;  // before the window: no rule looks there again
  const std::uint32_t size = static_cast<std::uint32_t>(tokens_.size());
  // Scan on until `i` is reached and closed, or the input ends.
  while (closers_to_ < size && (i >= closers_to_ || closers_[i - closers_from_] == kUnclosed)) {
    const std::uint32_t stop = std::min<std::uint32_t>(size, std::max(closers_to_, i) + 4096);
    if (stop > closers_from_) closers_.resize(stop - closers_from_, kUnclosed);
    for (std::uint32_t at = closers_to_; at < stop; ++at) {
      const TokenKind k = tokens_[at].kind;
      const BracketRole role = kBracketRoles[static_cast<std::size_t>(k)];
      if (role == BracketRole::None) [[likely]]
        continue;
      if (role == BracketRole::Opens) {
        open_.push_back(at);
        continue;
      }
      // A closer of another kind than the innermost open bracket closes
      // nothing: pairs inside any well-nested stretch come out the same.
      if (open_.empty() || tokens_[open_.back()].kind != opener_of(k)) continue;
      if (open_.back() >= closers_from_) closers_[open_.back() - closers_from_] = at;
      open_.pop_back();
    }
    closers_to_ = stop;
  }
  return i < closers_to_ ? closers_[i - closers_from_] : kUnclosed;
}

void TokenStream::drop_since(const Checkpoint& c) {
  if (c.pending < pending_.size()) pending_.erase(pending_.begin() + c.pending, pending_.end());
  tree_.rewind(c.tree);
}

void TokenStream::commit(std::uint32_t start, std::uint32_t pos, std::uint32_t reach) {
  if (options_.exact_errors) return;  // the fast pass's record is what the second pass uses
  elements_.push_back({start, pos, reach});
  if (!options_.memo) return;
  memo_->recycle(pos);
  // The bracket pairs of the positions left behind: dropped once they are at least as many as
  // those scanned ahead (so that moving the rest down is paid for); no rule asks for them again.
  if (pos > closers_from_) {
    if (closers_to_ <= pos) {
      closers_.clear();
      closers_from_ = pos;
    } else if (pos - closers_from_ >= closers_to_ - pos) {
      std::copy(closers_.begin() + (pos - closers_from_), closers_.begin() + (closers_to_ - closers_from_),
                closers_.begin());
      closers_.resize(closers_to_ - pos);
      closers_from_ = pos;
    }
  }
  // The element's nodes stay as they are: what its root does not reach is about one in a hundred
  // (attempts given up, outcomes remembered and not used), not worth a walk per element.
}

bool TokenStream::passes_over_element(std::uint32_t at, const first::FirstSet* bound) {
  if (!pruning_ || bound == nullptr || bound->pruned_any) return false;
  while (next_element_ < elements_.size() && elements_[next_element_].start < at) ++next_element_;
  if (next_element_ == elements_.size() || elements_[next_element_].start != at) return false;
  const Element& e = elements_[next_element_];
  // Everything it stood at, failed at or noted is before the furthest position known, and so is
  // all that a refusal in it skipped.
  const std::uint32_t last = std::max(e.reach, e.end);
  if (last >= dead_below_) return false;
  Bound b{bound};
  if (barrier_of(b, last) >= dead_below_) return false;
  pos_ = e.end;
  return true;
}

void TokenStream::note_detail(std::unique_ptr<VerboseError> e, std::uint32_t at) {
  std::unique_ptr<VerboseError>& slot = notes_.back();
  if (!slot) {
    slot = std::move(e);
  } else {
    slot->or_in_place(std::move(*e));
  }
  // Every noted error reaches the final merge, whose error is therefore at least as far.
  if (pruning_ && at > known_) raise_known(at);
}

void TokenStream::prune_errors_before(std::uint32_t at) {
  pruning_ = true;
  empty_shortcuts_ = first::empty_shortcuts_sound();
  known_ = 0;
  raise_known(at);
}

void TokenStream::raise_known(std::uint32_t at) {
  known_ = at;
  // Tokens whose spans are the same position as `at`'s stand level with it: their errors join
  // its list. At the end of the input (at == size) every token is before it.
  std::uint32_t first = at;
  if (at < tokens_.size())
    while (first > 0 && Span::compare(span(first - 1), span(at)) == tarv_syntax::metadata::SpanOrder::Same) --first;
  dead_below_ = first;
}

void TokenStream::restart_with_errors(std::uint32_t error_at_least) {
  // This pass may run on another stack than the fast one did.
  stack_limit_ = current_thread_stack_limit();
  options_.exact_errors = true;
  pos_ = 0;
  pending_.clear();
  notes_.clear();
  notes_.emplace_back();
  noted_at_ = 0;
  reach_ = 0;
  context_ = Context::None;
  bound_ = nullptr;
  // From the start again: every position may be remembered, and the bracket pairs are scanned
  // anew.
  memo_->rebase();
  closers_.clear();
  open_.clear();
  closers_from_ = closers_to_ = 0;
  next_element_ = 0;
  prune_errors_before(error_at_least);
}

TokenStream::Bound* TokenStream::enter_memo_rule(std::uint32_t memo_key) {
  Bound* outer = bound_;
  if (!pruning_) return outer;
  for (auto& [key, b] : bounds_)
    if (key == memo_key) {
      bound_ = b.get();
      return outer;
    }
  auto b = std::make_unique<Bound>();
  const first::FirstSet* set = first::memo_set(memo_key);
  b->set = set && !set->pruned_any ? set : nullptr;
  bound_ = b.get();
  bounds_.emplace_back(memo_key, std::move(b));
  return outer;
}

std::uint32_t TokenStream::barrier_of(Bound& b, std::uint32_t at) const {
  const std::uint32_t size = static_cast<std::uint32_t>(tokens_.size());
  if (b.set == nullptr) return size;
  const auto takes = [&](std::uint32_t q) { return b.set->pruned[static_cast<std::size_t>(tokens_[q].kind)]; };
  // The cache holds one stretch [from, barrier] of tokens that skipped parts may take, up to the
  // barrier (or, `open`, up to where the last scan stopped, at the furthest position then
  // known): asked again inside it, or further back, the scan resumes instead of starting over.
  std::uint32_t from = at;
  std::uint32_t q = at;
  if (b.from <= b.barrier && at <= b.barrier) {
    if (at < b.from) {
      while (q < b.from && takes(q)) ++q;
      if (q < b.from) {  // a barrier before the stretch
        b.from = at;
        b.barrier = q;
        b.open = false;
        return q;
      }
    } else {
      from = b.from;
    }
    b.from = from;
    if (!b.open || b.barrier >= dead_below_) return b.barrier;
    q = b.barrier;
  }
  for (; q < size && takes(q); ++q) {
    if (q >= dead_below_) {  // no barrier before the furthest position known
      b.from = from;
      b.barrier = q;
      b.open = true;
      return q;
    }
  }
  b.from = from;
  b.barrier = q;
  b.open = false;
  return q;
}

bool TokenStream::may_replay(const MemoEntry& e) {
  if (!pruning_) return false;
  // Everything the first attempt stood at, failed at or noted is at most this far; what its
  // refusals skipped took only tokens before the rule's barrier after it.
  const std::uint32_t last = std::max(e.reach, e.end);
  if (last >= dead_below_) return false;
  Bound* outer = enter_memo_rule(e.rule);
  Bound* b = bound_;
  bound_ = outer;
  return b->set != nullptr && barrier_of(*b, last) < dead_below_;
}

void TokenStream::check_moves(const MemoRule& rule, std::uint32_t start, std::uint32_t reach) const {
  const first::FirstSet* set = first::memo_set(memo_key(&rule));
  if (set == nullptr || set->moves_any) return;
  std::uint32_t q = start;
  while (q < tokens_.size() && set->moves[static_cast<std::size_t>(tokens_[q].kind)]) ++q;
  if (reach > q)
    throw std::logic_error("a call of " + std::string(rule.name) + " at token " + std::to_string(start) +
                           " failed at token " + std::to_string(reach) + ", past token " + std::to_string(q) +
                           ", which its analysis says it cannot take");
}

bool TokenStream::spans_never_go_back(const TokenList& tokens) {
  for (std::uint32_t i = 1; i < tokens.size(); ++i) {
    const TokenPlace& a = tokens[i - 1].place;
    const TokenPlace& b = tokens[i].place;
    // Within one origin the start offsets alone decide.
    if (a.origin == b.origin) {
      if (a.start > b.start) return false;
      continue;
    }
    if (Span::compare(tokens.span(i - 1), tokens.span(i)) == tarv_syntax::metadata::SpanOrder::Later) return false;
  }
  return true;
}

std::unique_ptr<VerboseError> TokenStream::pop_note_frame() {
  std::unique_ptr<VerboseError> top = std::move(notes_.back());
  notes_.pop_back();
  return top;
}

}  // namespace tarv_parser::parser
