// TokenStream: the parser's input (the whole token list and the position), the
// noted-error slot, the tree under construction and the memo of rule outcomes.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "tarv_parser/parser/result.hpp"
#include "tarv_parser/parser/token_list.hpp"
#include "tarv_parser/spanned_token.hpp"
#include "tarv_syntax/pages.hpp"
#include "tarv_syntax/tree.hpp"

namespace tarv_parser::parser {

using tarv_syntax::NodeId;
using tarv_syntax::NodeKind;
using tarv_syntax::Tree;
using tarv_syntax::metadata::Metadata;
using tarv_syntax::metadata::PackedSpan;

class MemoTable;
struct MemoEntry;
struct MemoRule;
namespace first {
struct FirstSet;
}

// A binding power: operators are taken while their left power is at least the
// caller's minimum.
using BindingPower = std::uint8_t;

// Grammar context: flags that change how some rules parse. The memo keys every
// remembered outcome by the flags in force, so a flag added here can never be
// forgotten by a memoised rule.
enum class Context : std::uint8_t {
  None = 0,
  // Inside an attribute value a constant expression ends before a `*` that a
  // `)` follows: that pair closes the attribute instance.
  AttributeValue = 1u << 0,
};
constexpr Context operator|(Context a, Context b) noexcept {
  return static_cast<Context>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr Context operator&(Context a, Context b) noexcept {
  return static_cast<Context>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}

// What a tree-building parser contributes to its parent: its merged span and
// how many node ids it left on the stream's pending list (a node rule leaves
// one: itself; a group leaves its pieces' nodes; a token leaves none).
struct Piece {
  PackedSpan span;
  std::uint32_t nodes = 0;

  Piece() = default;
  Piece(PackedSpan s, std::uint32_t n) : span(s), nodes(n) {}
  Piece(Metadata m) : span(m.span), nodes(0) {}  // NOLINT: a token is a node-less piece
};

// Where to come back to: the position, and how much of the tree and the
// pending list existed. Never includes the error slot, which only grows.
struct Checkpoint {
  std::uint32_t position = 0;
  std::uint32_t pending = 0;
  Tree::Mark tree;
};

class TokenStream {
 public:
  struct Options {
    bool exact_errors = true;  // build errors (false: the fast first pass)
    bool memo = true;          // remember outcomes of memoised rules
    // Tests only: every memoised call checks that it failed nowhere past the first token its
    // rule's analysis says it cannot take (first::FirstSet::moves), which the pass with error
    // detail relies on.
    bool check_moves = false;
  };

  // Over `tokens`, which must outlive the stream and the tree it builds.
  TokenStream(const TokenList& tokens, Options options);
  // Over its own packed copy of `tokens` (the tree it builds lives no longer than the stream).
  TokenStream(std::span<const SpannedToken> tokens, Options options);
  ~TokenStream();
  TokenStream(const TokenStream&) = delete;
  TokenStream& operator=(const TokenStream&) = delete;

  // --- input
  std::span<const ParserToken> tokens() const noexcept { return tokens_; }
  const TokenList& token_list() const noexcept { return *list_; }
  // Token `i` as the preprocessor gave it: its text, its span, or both.
  Token token(std::uint32_t i) const noexcept { return list_->token(i); }
  std::string_view text(std::uint32_t i) const noexcept { return list_->text(i); }
  Span span(std::uint32_t i) const noexcept { return list_->span(i); }
  // Whether token `i` exists and equals Token::of(k): of kind `k`, and with no
  // text if `k` carries one.
  bool is_kind(std::uint32_t i, TokenKind k) const noexcept {
    return i < tokens_.size() && tokens_[i].kind == k && (!is_text_kind(k) || list_->text(i).empty());
  }
  // Whether token `i` exists and equals `t` (same kind, and same text for kinds
  // that carry one).
  bool is(std::uint32_t i, const Token& t) const noexcept {
    return i < tokens_.size() && tokens_[i].kind == t.kind && (!is_text_kind(t.kind) || list_->text(i) == t.text());
  }
  std::uint32_t position() const noexcept { return pos_; }
  void set_position(std::uint32_t p) noexcept { pos_ = p; }
  bool at_end() const noexcept { return pos_ >= tokens_.size(); }
  std::uint32_t remaining() const noexcept { return static_cast<std::uint32_t>(tokens_.size()) - pos_; }
  const ParserToken* peek() const noexcept { return at_end() ? nullptr : &tokens_[pos_]; }
  // The position of the `)`, `]` or `}` that closes the bracket at `i`, or
  // kUnclosed; worked out as far as the input is asked about.
  static constexpr std::uint32_t kUnclosed = 0xffffffffu;
  std::uint32_t closing_bracket(std::uint32_t i) {
    if (i >= closers_from_ && i < closers_to_ && closers_[i - closers_from_] != kUnclosed)
      return closers_[i - closers_from_];
    return find_closer(i);
  }

  // --- errors
  bool exact_errors() const noexcept { return options_.exact_errors; }
  // Whether a failure at token `at` gets its error built: in the pass with
  // error detail, unless it stands before the furthest position the parse's
  // error is already known to reach (the final merge keeps only the furthest
  // errors, so one before that position could only be dropped).
  bool builds_error_at(std::uint32_t at) const noexcept { return options_.exact_errors && at >= dead_below_; }
  // Whether a part may be refused, or built empty, at once from the current token alone, as
  // the fast pass does, where it would otherwise fail with errors at this token only (the
  // first sets say so): no error at this token is built anyway. Empty parts' shortcuts also
  // need their first sets checked (first::empty_shortcuts_sound).
  bool may_refuse_at_once() const noexcept { return !options_.exact_errors || pos_ < dead_below_; }
  bool may_shortcut_empty() const noexcept { return !options_.exact_errors || (pos_ < dead_below_ && empty_shortcuts_); }
  // Whether a refusal or shortcut of the fast pass may be taken here: always in the fast pass;
  // with error detail, where everything it skips could take only tokens before a barrier that
  // stands before the furthest position known (see first::FirstSet::pruned), which the
  // innermost memoised rule's analysis tells.
  bool may_prune() const {
    if (!options_.exact_errors) return true;
    return pos_ < dead_below_ && bound_ != nullptr && barrier_of(*bound_, pos_) < dead_below_;
  }

  // --- where the fast pass went (so that a pass with error detail may replay its outcomes)
  // The furthest position a failure was made at, or a part refused or shortcut at once: where
  // a pass with error detail could make errors, apart from what refusals skip.
  void reached(std::uint32_t at) const noexcept {
    if (at > reach_) reach_ = at;
  }
  void reached_here() const noexcept { reached(pos_); }
  std::uint32_t reach() const noexcept { return reach_; }
  void set_reach(std::uint32_t at) noexcept { reach_ = at; }
  // After a fast pass that failed: the same stream again, from the start (on the calling
  // thread's current stack, which may not be the fast pass's), with error detail,
  // errors before `error_at_least` not built (prune_errors_before), and the fast pass's
  // remembered outcomes replayed wherever they could only hold errors before it.
  void restart_with_errors(std::uint32_t error_at_least);
  // The parse will never stand before `pos` again: the design element from `start` to `pos`
  // has ended (the fast pass only). What is remembered of positions before `pos` is dropped;
  // `reach` is how far the element's parse reached (for passes_over_element).
  void commit(std::uint32_t start, std::uint32_t pos, std::uint32_t reach);
  // In the pass with error detail: where a design element the fast pass committed starts at
  // `at`, and everything it could make an error of (its rule may skip what `bound` says) lies
  // before the furthest position known, moves past it and says so.
  bool passes_over_element(std::uint32_t at, const first::FirstSet* bound);

  // A memoised rule's bounds, for its calls in the pass with error detail: what the fast pass
  // may skip inside it, and a cache of the last barrier found.
  struct Bound {
    const first::FirstSet* set = nullptr;  // null: unknown, nothing may be skipped
    std::uint32_t from = 1;  // every position in [from, barrier] has `barrier` as its next barrier
    std::uint32_t barrier = 0;
    bool open = false;  // `barrier` is where a scan stopped, not a barrier: none before it
  };
  Bound* enter_memo_rule(std::uint32_t memo_key);
  void leave_memo_rule(Bound* outer) noexcept { bound_ = outer; }
  // Whether an outcome the fast pass remembered may be replayed, without its errors, in the
  // pass with error detail: every error it stands for is before the furthest position known.
  bool may_replay(const MemoEntry& e);
  bool checks_moves() const noexcept { return options_.check_moves; }
  // Throws std::logic_error where a call of `rule` from `start` reached `reach`, past what its
  // rule may take.
  void check_moves(const MemoRule& rule, std::uint32_t start, std::uint32_t reach) const;
  // Notes a swallowed failure: stored in the slot, or merged into it.
  void note(ParseFailure&& f) {
    if (f.at > noted_at_) noted_at_ = f.at;
    if (f.detail) note_detail(std::move(f.detail), f.at);
  }
  // The same for a failure noted earlier (a memo hit replays it), at token `at`.
  void note(std::unique_ptr<VerboseError> e, std::uint32_t at) {
    if (at > noted_at_) noted_at_ = at;
    if (e) note_detail(std::move(e), at);
  }
  // The furthest failure noted so far (read by the parse entry); null when none.
  std::unique_ptr<VerboseError>& slot() noexcept { return notes_.front(); }
  // The furthest position noted since the innermost memoised call began (or
  // since the start), with or without an error built.
  std::uint32_t noted_at() const noexcept { return noted_at_; }
  void set_noted_at(std::uint32_t at) noexcept { noted_at_ = at; }
  // Memoised calls collect their own notes so that a memo hit can replay them.
  void push_note_frame() { notes_.emplace_back(); }
  std::unique_ptr<VerboseError> pop_note_frame();
  // For a pass with error detail after a failed fast one: `at` (a token index,
  // or the token count for the end of the input) is a position the final
  // error reaches at least. From then on errors before it are not built, and
  // the bound rises with every error noted further on. Only for token lists
  // whose spans never go back (spans_never_go_back), where token order is
  // the order of error positions.
  void prune_errors_before(std::uint32_t at);
  // Whether each token's span is at or after the span of the one before it.
  static bool spans_never_go_back(const TokenList& tokens);

  // --- tree
  Tree& tree() noexcept { return tree_; }
  const Tree& tree() const noexcept { return tree_; }
  std::vector<NodeId>& pending() noexcept { return pending_; }
  std::uint32_t pending_size() const noexcept { return static_cast<std::uint32_t>(pending_.size()); }
  Tree take_tree() { return std::move(tree_); }

  Checkpoint checkpoint() const noexcept {
    return {pos_, static_cast<std::uint32_t>(pending_.size()), tree_.mark()};
  }
  [[gnu::always_inline]] void rewind(const Checkpoint& c) {
    pos_ = c.position;
    // Most rewinds follow an attempt that built nothing (an alternative refused at its first
    // token): then there is nothing to drop.
    if (c.pending != pending_.size() || c.tree.nodes != tree_.size() || c.tree.wraps != tree_.wrap_count())
        [[unlikely]]
      drop_since(c);
  }

  // --- memo and stack
  bool memo_enabled() const noexcept { return options_.memo; }
  MemoTable& memo() noexcept { return *memo_; }
  std::uintptr_t stack_limit() const noexcept { return stack_limit_; }

  // --- grammar context
  Context context() const noexcept { return context_; }
  bool in(Context c) const noexcept { return (context_ & c) != Context::None; }
  void set_context(Context c) noexcept { context_ = c; }

 private:
  void note_detail(std::unique_ptr<VerboseError> e, std::uint32_t at);
  void drop_since(const Checkpoint& c);
  void raise_known(std::uint32_t at);
  // The first position from `at` whose token no skipped part may take (the token count when
  // none before the end; only searched up to the furthest position known).
  std::uint32_t barrier_of(Bound& b, std::uint32_t at) const;
  std::uint32_t find_closer(std::uint32_t i);

  TokenStream(std::unique_ptr<TokenList> owned, const TokenList* tokens, Options options);
  std::unique_ptr<TokenList> owned_;  // the packed copy, when made from preprocessed tokens
  const TokenList* list_;
  std::span<const ParserToken> tokens_;
  // Bracket pairs of the positions from closers_from_ (at or before where the parse last
  // committed, see commit()) to closers_to_, scanned so far: the scan goes only as far as asked,
  // and keeps the pairs of no position before the window.
  std::vector<std::uint32_t, tarv_syntax::LargeAllocator<std::uint32_t>> closers_;  // kUnclosed while open
  std::vector<std::uint32_t> open_;     // openers not closed yet, innermost last
  std::uint32_t closers_from_ = 0;
  std::uint32_t closers_to_ = 0;
  // What the fast pass saw of each design element it committed: where it began and ended, and
  // how far it reached (for the pass with error detail, which may pass over it).
  struct Element {
    std::uint32_t start, end, reach;
  };
  std::vector<Element> elements_;
  std::size_t next_element_ = 0;
  Options options_;
  std::uint32_t pos_ = 0;
  std::vector<std::unique_ptr<VerboseError>> notes_;
  std::uint32_t noted_at_ = 0;
  // Pruning errors (prune_errors_before): whether on, the furthest position
  // known, and the first token whose span is that position's (errors before
  // it are not built).
  bool pruning_ = false;
  bool empty_shortcuts_ = false;
  std::uint32_t known_ = 0;
  std::uint32_t dead_below_ = 0;
  mutable std::uint32_t reach_ = 0;
  Bound* bound_ = nullptr;  // the innermost memoised rule's, in the pass with error detail
  std::vector<std::pair<std::uint32_t, std::unique_ptr<Bound>>> bounds_;
  Tree tree_;
  std::vector<NodeId> pending_;
  std::unique_ptr<MemoTable> memo_;
  std::uintptr_t stack_limit_;
  Context context_ = Context::None;
};

// Span merging for a group of pieces (a tuple, a list, a node's parts).
class SpanAcc {
 public:
  explicit SpanAcc(const TokenStream& s) noexcept : spans_(&s.tree().spans()) {}
  void add(const Piece& p) noexcept {
    spans_->merge(acc_.span, p.span);
    acc_.nodes += p.nodes;
  }
  const Piece& piece() const noexcept { return acc_; }

 private:
  const tarv_syntax::metadata::SpanSource* spans_;
  Piece acc_;
};

namespace detail {

// Builds one node out of the pieces added to it, in order. The parsers that
// produced the pieces left their nodes on the pending list; finishing makes
// every node left there since the builder started the new node's children and
// leaves the new node in their place. Rules never hold a builder: the `node`
// combinator owns it and adds every part, so no part can be left out.
// The node over one piece that left exactly one node on the pending list, in
// that node's place: what a builder would make of it, the commonest node of
// all (a wrapper), without the builder.
// A full record where the piece's span is not its node's; apart, so that the usual case keeps
// few registers.
[[gnu::noinline]] Piece wrap_single_full(TokenStream& s, const Piece& p, NodeKind kind, std::uint16_t variant);
inline Piece wrap_single(TokenStream& s, const Piece& p, NodeKind kind, std::uint16_t variant) {
  NodeId& last = s.pending().back();
  // Mostly the piece is that node, span and all: a wrapper record says the same in 8 bytes.
  if (s.tree().recent_span_of(last) == p.span) [[likely]] {
    last = s.tree().wrap(kind, variant, last, p.span);
    return Piece(p.span, 1);
  }
  return wrap_single_full(s, p, kind, variant);
}

// A leaf over one token's metadata: what a builder would make of it (no child, the token's
// span), the commonest full node, without the builder.
inline Piece leaf(TokenStream& s, const Metadata& token, NodeKind kind, std::uint16_t variant) {
  s.pending().push_back(s.tree().add(kind, variant, token.span, {}));
  return Piece(token.span, 1);
}

// A node of no part (an empty select): what a builder with nothing added makes, without it.
inline Piece empty_node(TokenStream& s, NodeKind kind) {
  s.pending().push_back(s.tree().add(kind, 0, PackedSpan{}, {}));
  return Piece(PackedSpan{}, 1);
}

// The node over a piece whose nodes, from `base` on the pending list, are not one node of its
// span: what a builder makes of it, out of line so that the usual wrapper keeps few registers.
[[gnu::noinline]] Piece node_over(TokenStream& s, std::uint32_t base, const Piece& p, NodeKind kind,
                                  std::uint16_t variant);

class NodeBuilder {
 public:
  explicit NodeBuilder(TokenStream& s) noexcept : s_(s), base_(s.pending_size()), acc_(s) {}
  // Starts with a piece that was parsed before the builder existed (the left
  // operand of an operator), which must be the last thing on the pending list.
  NodeBuilder(TokenStream& s, const Piece& first) noexcept
      : s_(s), base_(s.pending_size() - first.nodes), acc_(s) {
    acc_.add(first);
  }
  // Starts over pieces parsed before the builder existed, whose `nodes` nodes
  // are the last on the pending list; add them next, in order.
  NodeBuilder(TokenStream& s, std::uint32_t nodes) noexcept : s_(s), base_(s.pending_size() - nodes), acc_(s) {}
  // Starts over the pending list as it was at `base` (a size read earlier).
  struct AtBase {};
  NodeBuilder(TokenStream& s, AtBase, std::uint32_t base) noexcept : s_(s), base_(base), acc_(s) {}

  SpanAcc& acc() noexcept { return acc_; }
  NodeBuilder& add(const Piece& p) noexcept {
    acc_.add(p);
    return *this;
  }
  Piece finish(NodeKind kind, std::uint16_t variant = 0);

 private:
  TokenStream& s_;
  std::uint32_t base_;
  SpanAcc acc_;
};

}  // namespace detail

}  // namespace tarv_parser::parser
