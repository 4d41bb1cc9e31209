// The memo table (entries chained per start position) and the recording and replay of rule outcomes.
#include "tarv_parser/parser/memo.hpp"

#include <algorithm>
#include <stdexcept>

namespace tarv_parser::parser {

const MemoEntry* MemoTable::find(const MemoRule* rule, std::uint32_t pos, std::uint32_t arg,
                                 Context context) const noexcept {
  pos -= from_;  // a position before the window wraps round past it
  if (pos >= heads_.size()) return nullptr;
  const std::uint32_t key = memo_key(rule);
  const auto ctx = static_cast<std::uint8_t>(context);
  for (std::uint32_t n = heads_[pos]; n > dropped_;) {
    const MemoEntry& e = entries_[n - dropped_ - 1];
    if (e.rule == key && e.arg == arg && e.context == ctx) return &e;
    n = e.next;
  }
  return nullptr;
}

void MemoTable::insert_slow(std::uint32_t pos, const MemoEntry& e) {
  if (pos < from_) return;  // never asked for again
  pos -= from_;
  if (pos >= heads_.size()) [[unlikely]] {
    // Parses remember about one outcome for every two tokens: room for that at the first one
    // saves copying the entries as they grow (pages never written cost nothing).
    if (entries_.capacity() == 0) {
      entries_.reserve(positions_ / 2);
      // A design element's entries go when it ends: most parses write only the first pages.
      tarv_syntax::expect_to_fill(entries_, positions_ / 16);
    }
    heads_.resize(std::max<std::size_t>({pos + std::size_t{1}, heads_.size() * 2, 1024}), 0);
  }
  if (std::uint64_t{dropped_} + entries_.size() + 1 > 0xffffffffu) [[unlikely]]
    throw std::length_error("too many remembered outcomes");
  MemoEntry& added = entries_.emplace_back(e);
  added.next = heads_[pos];
  heads_[pos] = dropped_ + static_cast<std::uint32_t>(entries_.size());
}

void MemoTable::recycle(std::uint32_t pos) {
  dropped_ += static_cast<std::uint32_t>(entries_.size());
  entries_.clear();
  successes.clear();
  refs.clear();
  errors.clear();
  notes.clear();
  // The heads stay: every number they hold is now dropped_ or less, which says none, so the
  // next element starts without clearing them.
  from_ = pos;
}

void MemoTable::rebase() {
  if (from_ == 0) return;
  std::vector<std::uint32_t, tarv_syntax::LargeAllocator<std::uint32_t>> heads(std::size_t{from_} + heads_.size(), 0);
  std::copy(heads_.begin(), heads_.end(), heads.begin() + from_);
  heads_ = std::move(heads);
  from_ = 0;
}

namespace memo_detail {

Result<Piece> replay(TokenStream& s, const MemoEntry& e) {
  MemoTable& m = s.memo();
  s.set_position(e.end);
  s.reached(e.reach);
  // The first attempt's notes, merged as one: the merge is associative, so
  // this leaves the slot as the original sequence of notes did.
  std::unique_ptr<VerboseError> note;
  if (e.exact())
    if (auto it = m.notes.find(static_cast<std::uint32_t>(m.index_of(e))); it != m.notes.end())
      note = std::make_unique<VerboseError>(m.errors[it->second]);
  s.note(std::move(note), e.note_at);
  if (e.outcome() == MemoOutcome::Success) {
    std::vector<NodeId>& pending = s.pending();
    if (e.one_node()) {
      pending.push_back(e.first);
      return Piece(s.tree().span_of(e.first), 1);
    }
    const MemoTable::Success& x = m.successes[e.first];
    pending.insert(pending.end(), m.refs.begin() + x.first, m.refs.begin() + x.first + x.count);
    return Piece(x.span, x.count);
  }
  const auto kind = e.outcome() == MemoOutcome::Cut ? ParseFailure::Kind::Cut : ParseFailure::Kind::Backtrack;
  if (e.first == kNoMemoError) return ParseFailure::bare(kind, e.fail_at);
  return ParseFailure{kind, e.fail_at, std::make_unique<VerboseError>(m.errors[e.first])};
}

void record(TokenStream& s, const MemoRule& rule, std::uint32_t start, std::uint32_t arg,
            std::uint32_t pending_base, Tree::Mark tree_base, const Result<Piece>& r,
            const VerboseError* note, std::uint32_t note_at, std::uint32_t reach) {
  MemoTable& m = s.memo();
  if (arg > 0xffffu) throw std::logic_error("a memoised rule's argument is wider than 16 bits");
  MemoEntry e;
  e.note_at = note_at;
  e.reach = reach;
  e.rule = memo_key(&rule);
  e.arg = static_cast<std::uint16_t>(arg);
  e.context = static_cast<std::uint8_t>(s.context());
  e.end = s.position();
  if (s.exact_errors()) e.flags |= MemoEntry::kExact;
  if (r.ok()) {
    std::vector<NodeId>& pending = s.pending();
    if (pending.size() < pending_base)
      throw std::logic_error("a memoised rule used nodes that were parsed before it started");
    const std::span<NodeId> mine(pending.data() + pending_base, pending.size() - pending_base);
    for (const NodeId id : mine)
      if (!Tree::built_since(id, tree_base))
        throw std::logic_error("a memoised rule's nodes refer to nodes it did not build");
    // A memo hit hands these nodes out again after later rewinds: rewinds
    // must leave them.
    s.tree().protect();
    e.flags |= static_cast<std::uint8_t>(MemoOutcome::Success);
    const Piece& piece = r.value();
    if (mine.size() == 1 && piece.nodes == 1 && s.tree().recent_span_of(mine[0]) == piece.span) {
      e.flags |= MemoEntry::kOneNode;
      e.first = mine[0];
    } else {
      e.first = static_cast<std::uint32_t>(m.successes.size());
      m.successes.push_back({piece.span, static_cast<std::uint32_t>(m.refs.size()), static_cast<std::uint32_t>(mine.size())});
      m.refs.insert(m.refs.end(), mine.begin(), mine.end());
    }
  } else {
    const ParseFailure& f = r.failure();
    if (f.kind == ParseFailure::Kind::Incomplete) return;  // never produced; not worth keeping
    e.flags |= static_cast<std::uint8_t>(f.is_cut() ? MemoOutcome::Cut : MemoOutcome::Backtrack);
    e.fail_at = f.at;
    if (f.detailed()) {
      e.first = static_cast<std::uint32_t>(m.errors.size());
      m.errors.push_back(f.error());
    }
  }
  if (note) {
    m.notes.emplace(static_cast<std::uint32_t>(m.size()), static_cast<std::uint32_t>(m.errors.size()));
    m.errors.push_back(*note);
  }
  m.insert(start, e);
}

}  // namespace memo_detail

}  // namespace tarv_parser::parser
