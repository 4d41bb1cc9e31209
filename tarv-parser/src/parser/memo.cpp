// The memo table (open addressing) and the recording and replay of rule outcomes.
#include "tarv_parser/parser/memo.hpp"

#include <functional>
#include <stdexcept>

namespace tarv_parser::parser {

namespace {
// Every bit of the input moves about half the bits of the output, so the low
// bits that pick a slot depend on the whole key; a weaker mix let entries of
// one rule at consecutive positions pile up in runs, and lookups crawl along them.
constexpr std::uint64_t mix(std::uint64_t h) noexcept {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}
}  // namespace

std::size_t MemoTable::slot_of(const MemoRule* rule, std::uint32_t pos, std::uint32_t arg,
                               Context context) const noexcept {
  const std::uint64_t who = reinterpret_cast<std::uintptr_t>(rule) ^ static_cast<std::uint64_t>(context) << 48;
  const std::uint64_t h = mix(mix(who) ^ (std::uint64_t{pos} << 32 | arg));
  return static_cast<std::size_t>(h) & (index_.size() - 1);
}

const MemoEntry* MemoTable::find(const MemoRule* rule, std::uint32_t pos, std::uint32_t arg,
                                 Context context) const noexcept {
  if (index_.empty()) return nullptr;
  for (std::size_t i = slot_of(rule, pos, arg, context);; i = (i + 1) & (index_.size() - 1)) {
    const std::uint32_t n = index_[i];
    if (n == 0) return nullptr;
    const MemoEntry& e = entries_[n - 1];
    if (e.pos == pos && e.rule == rule && e.arg == arg && e.context == context) return &e;
  }
}

void MemoTable::grow() {
  index_.assign(index_.empty() ? 1024 : index_.size() * 2, 0);
  for (std::uint32_t n = 0; n < entries_.size(); ++n) {
    const MemoEntry& e = entries_[n];
    std::size_t i = slot_of(e.rule, e.pos, e.arg, e.context);
    while (index_[i] != 0) i = (i + 1) & (index_.size() - 1);
    index_[i] = n + 1;
  }
}

void MemoTable::insert(const MemoEntry& e) {
  entries_.push_back(e);
  if (entries_.size() * 2 > index_.size()) {
    grow();  // indexes every entry, the new one included
    return;
  }
  std::size_t i = slot_of(e.rule, e.pos, e.arg, e.context);
  while (index_[i] != 0) i = (i + 1) & (index_.size() - 1);
  index_[i] = static_cast<std::uint32_t>(entries_.size());
}

namespace memo_detail {

Result<Piece> replay(TokenStream& s, const MemoEntry& e) {
  MemoTable& m = s.memo();
  s.set_position(e.end);
  // The first attempt's notes, merged as one: the merge is associative, so
  // this leaves the slot as the original sequence of notes did.
  if (e.note != kNoMemoError) s.note(VerboseError(m.errors[e.note]));
  if (e.outcome == MemoOutcome::Success) {
    std::vector<NodeId>& pending = s.pending();
    pending.insert(pending.end(), m.refs.begin() + e.first,
                   m.refs.begin() + e.first + e.refs_count);
    return Piece(e.span, e.refs_count);
  }
  const auto kind = e.outcome == MemoOutcome::Cut ? ParseFailure::Kind::Cut : ParseFailure::Kind::Backtrack;
  if (e.first == kNoMemoError) return ParseFailure::bare(kind);
  return ParseFailure{kind, std::make_unique<VerboseError>(m.errors[e.first])};
}

void record(TokenStream& s, const MemoRule& rule, std::uint32_t start, std::uint32_t arg,
            std::uint32_t pending_base, Tree::Mark tree_base, const Result<Piece>& r,
            const VerboseError* note) {
  MemoTable& m = s.memo();
  MemoEntry e;
  e.rule = &rule;
  e.pos = start;
  e.arg = arg;
  e.context = s.context();
  e.end = s.position();
  if (note) {
    e.note = static_cast<std::uint32_t>(m.errors.size());
    m.errors.push_back(*note);
  }
  if (r.ok()) {
    std::vector<NodeId>& pending = s.pending();
    if (pending.size() < pending_base)
      throw std::logic_error("a memoised rule used nodes that were parsed before it started");
    const std::span<NodeId> mine(pending.data() + pending_base, pending.size() - pending_base);
    // A memo hit hands these nodes out again after later rewinds: move them
    // where rewinds never reach.
    s.tree().keep(mine, tree_base);
    e.outcome = MemoOutcome::Success;
    e.span = r.value().span;
    e.first = static_cast<std::uint32_t>(m.refs.size());
    e.refs_count = static_cast<std::uint32_t>(mine.size());
    m.refs.insert(m.refs.end(), mine.begin(), mine.end());
  } else {
    const ParseFailure& f = r.failure();
    if (f.kind == ParseFailure::Kind::Incomplete) return;  // never produced; not worth keeping
    e.outcome = f.is_cut() ? MemoOutcome::Cut : MemoOutcome::Backtrack;
    if (f.detailed()) {
      e.first = static_cast<std::uint32_t>(m.errors.size());
      m.errors.push_back(f.error());
    }
  }
  m.insert(e);
}

}  // namespace memo_detail

}  // namespace tarv_parser::parser
