// The memo table (open addressing) and the recording and replay of rule outcomes.
#include "tarv_parser/parser/memo.hpp"

#include <functional>

namespace tarv_parser::parser {

std::size_t MemoTable::slot_of(const MemoRule* rule, std::uint32_t pos, std::uint32_t arg) const noexcept {
  std::uint64_t h = reinterpret_cast<std::uintptr_t>(rule);
  h ^= (std::uint64_t{pos} << 32 | arg) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return static_cast<std::size_t>(h) & (slots_.size() - 1);
}

const MemoEntry* MemoTable::find(const MemoRule* rule, std::uint32_t pos, std::uint32_t arg) const noexcept {
  if (slots_.empty()) return nullptr;
  for (std::size_t i = slot_of(rule, pos, arg);; i = (i + 1) & (slots_.size() - 1)) {
    const MemoEntry& e = slots_[i];
    if (!e.rule) return nullptr;
    if (e.rule == rule && e.pos == pos && e.arg == arg) return &e;
  }
}

void MemoTable::grow() {
  std::vector<MemoEntry> old = std::move(slots_);
  slots_.assign(old.empty() ? 1024 : old.size() * 2, MemoEntry{});
  used_ = 0;
  for (const MemoEntry& e : old)
    if (e.rule) insert(e);
}

void MemoTable::insert(const MemoEntry& e) {
  if ((used_ + 1) * 2 > slots_.size()) grow();
  for (std::size_t i = slot_of(e.rule, e.pos, e.arg);; i = (i + 1) & (slots_.size() - 1)) {
    if (!slots_[i].rule) {
      slots_[i] = e;
      ++used_;
      return;
    }
  }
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
            std::uint32_t pending_base, const Result<Piece>& r,
            const VerboseError* note) {
  MemoTable& m = s.memo();
  MemoEntry e;
  e.rule = &rule;
  e.pos = start;
  e.arg = arg;
  e.end = s.position();
  if (note) {
    e.note = static_cast<std::uint32_t>(m.errors.size());
    m.errors.push_back(*note);
  }
  if (r.ok()) {
    const std::vector<NodeId>& pending = s.pending();
    e.outcome = MemoOutcome::Success;
    e.span = r.value().span;
    e.first = static_cast<std::uint32_t>(m.refs.size());
    e.refs_count = static_cast<std::uint32_t>(pending.size() - pending_base);
    m.refs.insert(m.refs.end(), pending.begin() + pending_base, pending.end());
    // Later rewinds must keep these nodes: a memo hit hands them out again.
    s.tree().protect();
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
