// Memoisation of a rule's outcome by (rule, argument, start position, grammar
// context), replaying
// exactly what the first attempt did: its end position, its nodes or its
// failure, and the errors it noted in the stream's slot.
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "tarv_parser/parser/stack_guard.hpp"
#include "tarv_parser/parser/token_stream.hpp"

namespace tarv_parser::parser {

// Identity of a memoised rule: its address is the key, its name shows in the
// stack-exhaustion message. Define one per rule as an inline constexpr object.
struct MemoRule {
  std::string_view name;
};

enum class MemoOutcome : std::uint8_t { Success, Backtrack, Cut };

inline constexpr std::uint32_t kNoMemoError = 0xffffffffu;

// A memoised rule's key in the table: the low half of its address, which tells apart every
// object of one program image.
inline std::uint32_t memo_key(const MemoRule* rule) noexcept {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(rule));
}

// 32 bytes. A success usually leaves one node, whose span is the outcome's: the entry holds that
// node; any other success keeps its span and nodes apart.
struct MemoEntry {
  std::uint32_t rule = 0;  // memo_key: with arg and context, the key at its start position
  std::uint32_t end = 0;
  std::uint32_t next = 0;  // the number of the entry recorded before it at the same position
  // Success, one node: the node. Success otherwise: its index in MemoTable::successes.
  // Failure: the index of its error in MemoTable::errors, or kNoMemoError where none was built.
  std::uint32_t first = kNoMemoError;
  std::uint32_t fail_at = 0;  // a failure's position (ParseFailure::at)
  std::uint32_t note_at = 0;  // the furthest position the call noted
  std::uint32_t reach = 0;    // TokenStream::reach() over the call
  std::uint16_t arg = 0;
  std::uint8_t context = 0;  // part of the key: the grammar-context flags in force at the call
  std::uint8_t flags = 0;

  static constexpr std::uint8_t kOutcomeMask = 3;
  static constexpr std::uint8_t kExact = 4;    // recorded by a pass with error detail
  static constexpr std::uint8_t kOneNode = 8;  // a success whose node is `first`

  MemoOutcome outcome() const noexcept { return static_cast<MemoOutcome>(flags & kOutcomeMask); }
  bool exact() const noexcept { return (flags & kExact) != 0; }
  bool one_node() const noexcept { return (flags & kOneNode) != 0; }
};
static_assert(sizeof(MemoEntry) == 32);

// Entries sit densely in insertion order, chained per start position. The
// parse moves forward, so the chain it looks up was written moments before
// and is still in cache; a table hashed over the whole input missed the cache
// on nearly every lookup once the input outgrew it. Costs its entry plus 4
// bytes per token, and the entry need not hold its position.
class MemoTable {
 public:
  // `positions`: the number of start positions (tokens plus one); grown on demand past it.
  explicit MemoTable(std::size_t positions = 0) noexcept : positions_(positions) {}

  const MemoEntry* find(const MemoRule* rule, std::uint32_t pos, std::uint32_t arg,
                        Context context = Context::None) const noexcept;
  // The next entry's place at `pos` is known and has room (the usual case) inline; the rest
  // (a first insert, growth, a position before the window) out of line.
  void insert(std::uint32_t pos, const MemoEntry& e) {
    const std::uint32_t at = pos - from_;  // a position before the window wraps round past it
    if (at >= heads_.size() || entries_.size() == entries_.capacity()) [[unlikely]]
      return insert_slow(pos, e);
    const std::uint64_t number = std::uint64_t{dropped_} + entries_.size() + 1;
    if (number > 0xffffffffu) [[unlikely]]
      return insert_slow(pos, e);  // numbers ran out: insert_slow says so
    MemoEntry& added = entries_.emplace_back(e);
    added.next = heads_[at];
    heads_[at] = static_cast<std::uint32_t>(number);
  }
  std::size_t size() const noexcept { return entries_.size(); }
  std::size_t index_of(const MemoEntry& e) const noexcept { return static_cast<std::size_t>(&e - entries_.data()); }
  // Forgets everything and remembers nothing before `pos` from now on (the parse will not stand
  // there again); the memory is kept for what comes.
  void recycle(std::uint32_t pos);
  // Remembers every position again (a parse from the start), keeping the entries it has.
  void rebase();
  std::size_t bytes_used() const noexcept {
    return entries_.capacity() * sizeof(MemoEntry) + heads_.capacity() * sizeof(std::uint32_t);
  }

  // A success that is not one node: its span and its nodes (in refs).
  struct Success {
    PackedSpan span;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
  };
  std::vector<Success> successes;
  std::vector<NodeId> refs;
  std::deque<VerboseError> errors;  // never moved as it grows: errors are large
  // The notes' errors of entries recorded with error detail, by entry index.
  std::unordered_map<std::uint32_t, std::uint32_t> notes;

 private:
  void insert_slow(std::uint32_t pos, const MemoEntry& e);
  std::size_t positions_;
  std::vector<MemoEntry, tarv_syntax::LargeAllocator<MemoEntry>> entries_;
  // Entries are numbered from 1 over the whole parse; the first `dropped_` numbers went with a
  // recycle, and entries_[n - dropped_ - 1] is entry n.
  std::uint32_t dropped_ = 0;
  // Per start position from `from_`, the number of its latest entry; dropped_ or less: none.
  // Made at the first insert, so that a stream that memoises nothing pays nothing.
  std::uint32_t from_ = 0;
  std::vector<std::uint32_t, tarv_syntax::LargeAllocator<std::uint32_t>> heads_;
};

namespace memo_detail {
Result<Piece> replay(TokenStream& s, const MemoEntry& e);
void record(TokenStream& s, const MemoRule& rule, std::uint32_t start, std::uint32_t arg,
            std::uint32_t pending_base, Tree::Mark tree_base, const Result<Piece>& r,
            const VerboseError* note, std::uint32_t note_at, std::uint32_t reach);
}  // namespace memo_detail

namespace memo_detail {
// record() for the fast pass: a success of one node and a failure without an error (nearly
// all it keeps) without the general path's bookkeeping.
inline void record_fast(TokenStream& s, const MemoRule& rule, std::uint32_t start, std::uint32_t arg,
                        std::uint32_t pending_base, Tree::Mark tree_base, const Result<Piece>& r,
                        std::uint32_t note_at, std::uint32_t reach) {
  MemoEntry e;
  if (r.ok()) {
    const std::vector<NodeId>& pending = s.pending();
    if (pending.size() != std::size_t{pending_base} + 1 || r.value().nodes != 1) [[unlikely]]
      return record(s, rule, start, arg, pending_base, tree_base, r, nullptr, note_at, reach);
    const NodeId id = pending.back();
    if (!Tree::built_since(id, tree_base) || !(s.tree().recent_span_of(id) == r.value().span)) [[unlikely]]
      return record(s, rule, start, arg, pending_base, tree_base, r, nullptr, note_at, reach);
    s.tree().protect();  // a memo hit hands the node out again after later rewinds
    e.first = id;
    e.flags = static_cast<std::uint8_t>(MemoOutcome::Success) | MemoEntry::kOneNode;
  } else {
    const ParseFailure& f = r.failure();
    if (f.detailed() || f.kind == ParseFailure::Kind::Incomplete) [[unlikely]]
      return record(s, rule, start, arg, pending_base, tree_base, r, nullptr, note_at, reach);
    e.fail_at = f.at;
    e.flags = static_cast<std::uint8_t>(f.is_cut() ? MemoOutcome::Cut : MemoOutcome::Backtrack);
  }
  if (arg > 0xffffu) [[unlikely]]
    return record(s, rule, start, arg, pending_base, tree_base, r, nullptr, note_at, reach);
  e.rule = memo_key(&rule);
  e.end = s.position();
  e.note_at = note_at;
  e.reach = reach;
  e.arg = static_cast<std::uint16_t>(arg);
  e.context = static_cast<std::uint8_t>(s.context());
  s.memo().insert(start, e);
}

// memoized() in the pass with error detail: the fast pass's outcomes are replayed only where
// they could hold no error it keeps, and every call collects its notes' errors.
template <class F>
Result<Piece> memoized_exact(TokenStream& s, const MemoRule& rule, std::uint32_t arg, F& body) {
  const std::uint32_t start = s.position();
  if (const MemoEntry* e = s.memo().find(&rule, start, arg, s.context()))
    if (e->exact() || s.may_replay(*e)) return replay(s, *e);
  const std::uint32_t base = s.pending_size();
  const Tree::Mark tree_base = s.tree().mark();
  TokenStream::Bound* outer = s.enter_memo_rule(memo_key(&rule));
  const std::uint32_t reach_before = s.reach();
  s.set_reach(0);
  const std::uint32_t noted_before = s.noted_at();
  s.set_noted_at(0);
  s.push_note_frame();
  Result<Piece> r = body(s);
  const std::uint32_t noted = s.noted_at();
  const std::uint32_t reach = s.reach();
  if (s.checks_moves()) [[unlikely]]
    s.check_moves(rule, start, reach);
  std::unique_ptr<VerboseError> note = s.pop_note_frame();
  s.leave_memo_rule(outer);
  record(s, rule, start, arg, base, tree_base, r, note.get(), noted, reach);
  s.set_noted_at(noted_before);
  s.set_reach(reach > reach_before ? reach : reach_before);
  s.note(std::move(note), noted);
  return r;
}
}  // namespace memo_detail

// Runs `body(s)` for `rule` at the current position with `arg`, or replays a
// remembered outcome; the grammar context in force is part of the key. Also
// guards the stack, as memoised rules are the recursive ones.
template <class F>
Result<Piece> memoized(TokenStream& s, const MemoRule& rule, std::uint32_t arg, F&& body) {
  TARV_STACK_GUARD(s, rule.name);
  if (!s.memo_enabled()) return body(s);
  if (s.exact_errors()) return memo_detail::memoized_exact(s, rule, arg, body);
  const std::uint32_t start = s.position();
  if (const MemoEntry* e = s.memo().find(&rule, start, arg, s.context())) return memo_detail::replay(s, *e);
  const std::uint32_t base = s.pending_size();
  const Tree::Mark tree_base = s.tree().mark();
  // The call's reach and notes, apart from the caller's, so that a memo hit can replay them.
  const std::uint32_t reach_before = s.reach();
  s.set_reach(0);
  const std::uint32_t noted_before = s.noted_at();
  s.set_noted_at(0);
  Result<Piece> r = body(s);
  const std::uint32_t noted = s.noted_at();
  const std::uint32_t reach = s.reach();
  if (s.checks_moves()) [[unlikely]]
    s.check_moves(rule, start, reach);
  memo_detail::record_fast(s, rule, start, arg, base, tree_base, r, noted, reach);
  s.set_noted_at(noted > noted_before ? noted : noted_before);
  s.set_reach(reach > reach_before ? reach : reach_before);
  return r;
}

}  // namespace tarv_parser::parser
