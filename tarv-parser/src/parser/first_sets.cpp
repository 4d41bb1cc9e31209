// The registry of rule bodies and the one analysis of their first sets: a
// least fixpoint, every set starting empty and growing until none changes.
#include "tarv_parser/parser/first_sets.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace tarv_parser::parser::first {

namespace {

bool g_empty_shortcut_unsound = false;

// Memoised rules' sets, gathered while the analysis runs (the last write of the fixpoint's
// last round is final: sets only grow).
// By the low half of the rule's address, which tells apart every object of one program image
// (memo_key in memo.hpp).
std::uint32_t key_of_rule(const void* rule) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(rule));
}
std::unordered_map<std::uint32_t, FirstSet>& memo_sets() {
  static std::unordered_map<std::uint32_t, FirstSet> sets;
  return sets;
}
std::vector<std::pair<const void*, const void*>>& memo_likes() {
  static std::vector<std::pair<const void*, const void*>> all;
  return all;
}

// What each choice recorded: the function each alternative calls (null: not a rule call).
std::map<std::pair<const void*, const void*>, std::vector<const void*>>& recorded_choices() {
  static std::map<std::pair<const void*, const void*>, std::vector<const void*>> all;
  return all;
}

std::vector<const Registration*>& registry() {
  static std::vector<const Registration*> all;
  return all;
}

struct Analysis final : FirstCx {
  std::unordered_map<const void*, std::size_t> index;
  std::vector<FirstSet> sets;
  std::vector<Gate> gates;
  FirstSet unknown = FirstSet::unknown();
  ChoiceTable choices;

  // In the first round: the rule being analysed, and each (rule, rule whose set it read), in
  // the order of the readers.
  std::uint32_t reading = kNone;
  mutable std::vector<std::pair<std::uint32_t, std::uint32_t>> reads;
  static constexpr std::uint32_t kNone = 0xffffffffu;

  void set_records_choices(bool on) noexcept { records_choices_ = on; }

  const FirstSet& of(const void* fn) const override {
    auto it = index.find(fn);
    if (it == index.end()) return unknown;
    if (reading != kNone) {
      const std::pair<std::uint32_t, std::uint32_t> read{reading, static_cast<std::uint32_t>(it->second)};
      if (reads.empty() || reads.back() != read) reads.push_back(read);
    }
    return sets[it->second];
  }
};

// Lists by rule, flat: rule i's items are items[starts[i]] up to items[starts[i + 1]].
struct ByRule {
  std::vector<std::uint32_t> starts, items;
  std::span<const std::uint32_t> of(std::uint32_t i) const noexcept {
    return {items.data() + starts[i], items.data() + starts[i + 1]};
  }
};

// The pairs (key, value) listed by key, for keys below n.
template <class Key, class Value>
ByRule by_rule(std::uint32_t n, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs, Key key,
               Value value) {
  ByRule b;
  b.starts.assign(n + 1, 0);
  for (const auto& p : pairs) ++b.starts[key(p) + 1];
  for (std::uint32_t i = 0; i < n; ++i) b.starts[i + 1] += b.starts[i];
  b.items.resize(pairs.size());
  std::vector<std::uint32_t> at(b.starts.begin(), b.starts.end() - 1);
  for (const auto& p : pairs) b.items[at[key(p)]++] = value(p);
  return b;
}

// The strongly connected groups of the graph in which each rule reads the rules `reads` lists
// for it (Tarjan's algorithm, without recursion), as a list by group: a group comes after every
// group it reads, and its rules come in the order they leave the algorithm's stack, those read
// first as far as the cycles allow (a group then holds still in fewer passes).
ByRule read_first_groups(const ByRule& reads) {
  const std::uint32_t n = static_cast<std::uint32_t>(reads.starts.size() - 1);
  constexpr std::uint32_t kUnseen = 0xffffffffu;
  std::vector<std::uint32_t> order(n, kUnseen), low(n, 0), stack;
  std::vector<bool> on_stack(n, false);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> calls;  // (rule, next of its reads)
  ByRule groups;
  groups.starts.push_back(0);
  std::uint32_t next_order = 0;
  for (std::uint32_t root = 0; root < n; ++root) {
    if (order[root] != kUnseen) continue;
    calls.push_back({root, 0});
    order[root] = low[root] = next_order++;
    stack.push_back(root);
    on_stack[root] = true;
    while (!calls.empty()) {
      auto& [v, k] = calls.back();
      const std::span<const std::uint32_t> its = reads.of(v);
      if (k < its.size()) {
        const std::uint32_t w = its[k++];
        if (order[w] == kUnseen) {
          order[w] = low[w] = next_order++;
          stack.push_back(w);
          on_stack[w] = true;
          calls.push_back({w, 0});
        } else if (on_stack[w]) {
          low[v] = std::min(low[v], order[w]);
        }
        continue;
      }
      const std::uint32_t done = v;
      calls.pop_back();
      if (!calls.empty()) low[calls.back().first] = std::min(low[calls.back().first], low[done]);
      if (low[done] != order[done]) continue;
      std::uint32_t w;
      do {
        w = stack.back();
        stack.pop_back();
        on_stack[w] = false;
        groups.items.push_back(w);
      } while (w != done);
      groups.starts.push_back(static_cast<std::uint32_t>(groups.items.size()));
    }
  }
  return groups;
}

const Analysis& analysis() {
  // Built once, after every rule file's registrations (they run at load time,
  // before any parse can start).
  static const std::unique_ptr<Analysis> done = [] {
    auto a = std::make_unique<Analysis>();
    const auto& all = registry();
    a->sets.resize(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) a->index.emplace(all[i]->fn(), i);
    // A least fixpoint: sets only grow, and are bounded. A first round analyses every rule in
    // turn (its choices recording their alternatives) and notes whose sets each one reads (the
    // same every time: a body's reads do not depend on what it reads; a test checks that the
    // result is a fixpoint). Then the groups of rules that read one another, those read first,
    // each until it holds still: every rule once more, then a rule again only when a set it
    // read grew.
    const std::uint32_t n = static_cast<std::uint32_t>(all.size());
    std::vector<std::uint32_t> again;
    std::vector<bool> queued(n, false);
    std::vector<std::uint32_t> group_of(n, 0);
    std::uint32_t current = 0;
    ByRule readers;
    const auto analyse = [&](std::uint32_t i) {
      FirstSet next = all[i]->compute()(*a);
      next.unite(a->sets[i]);
      if (next == a->sets[i]) return;
      a->sets[i] = next;
      for (const std::uint32_t r : readers.of(i))
        if (group_of[r] == current && !queued[r]) {
          queued[r] = true;
          again.push_back(r);
        }
    };
    for (std::uint32_t i = 0; i < n; ++i) {
      a->set_records_choices(all[i]->gated());
      a->reading = i;
      a->sets[i] = all[i]->compute()(*a);
    }
    a->set_records_choices(false);
    a->reading = Analysis::kNone;
    const auto reader = [](const auto& p) { return p.first; };
    const auto read = [](const auto& p) { return p.second; };
    readers = by_rule(n, a->reads, read, reader);
    const ByRule groups = read_first_groups(by_rule(n, a->reads, reader, read));
    a->reads = {};
    const std::uint32_t group_count = static_cast<std::uint32_t>(groups.starts.size() - 1);
    for (std::uint32_t g = 0; g < group_count; ++g)
      for (const std::uint32_t i : groups.of(g)) group_of[i] = g;
    for (std::uint32_t g = 0; g < group_count; ++g) {
      current = g;
      for (const std::uint32_t i : groups.of(g)) {
        queued[i] = true;
        again.push_back(i);
      }
      for (std::size_t k = 0; k < again.size(); ++k) {  // first come, first analysed
        queued[again[k]] = false;
        analyse(again[k]);
      }
      again.clear();
    }
    a->gates.resize(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
      const FirstSet& f = a->sets[i];
      Gate& g = a->gates[i];
      if (f.any || f.nullable) {
        g.admits.set();
        g.admits.set(kTokenKindCount, f.nullable);
      } else {
        // Only the kinds in the set (libstdc++'s scan of set bits): a rule starts with few.
        for (std::size_t k = f.tokens._Find_first(); k < kTokenKindCount; k = f.tokens._Find_next(k)) g.admits.set(k);
      }
    }
    for (const auto& [rule, fn] : memo_likes()) {
      auto it = a->index.find(fn);
      record_memo(rule, it == a->index.end() ? a->unknown : a->sets[it->second]);
    }
    a->set_records_choices(false);
    // Per choice and gate index, the alternatives that may start there: a call of a gated rule
    // only where its gate admits the token, anything else everywhere.
    // One row buffer for every choice: the table keeps only each choice's distinct rows.
    a->choices.reserve(recorded_choices().size());
    std::vector<std::uint64_t> admitted(kTokenKindCount + 1);
    for (const auto& [choice, calls] : recorded_choices()) {
      if (calls.size() > 64) continue;
      std::fill(admitted.begin(), admitted.end(), 0);
      bool refuses = false;
      for (std::size_t j = 0; j < calls.size(); ++j) {
        const std::uint64_t bit = std::uint64_t{1} << j;
        auto it = calls[j] ? a->index.find(calls[j]) : a->index.end();
        const Gate* gate = it != a->index.end() && all[it->second]->gated() ? &a->gates[it->second] : nullptr;
        if (!gate || gate->admits.all()) {
          for (std::uint64_t& row : admitted) row |= bit;
          continue;
        }
        refuses = true;
        for (std::size_t k = gate->admits._Find_first(); k <= kTokenKindCount; k = gate->admits._Find_next(k))
          admitted[k] |= bit;
      }
      if (refuses) a->choices.add(choice.first, choice.second, admitted);
    }
    recorded_choices().clear();  // the table holds what is needed of them
    for (std::size_t i = 0; i < all.size(); ++i) all[i]->set_gate(&a->gates[i]);
    g_choice_table.store(&a->choices, std::memory_order_release);
    return a;
  }();
  return *done;
}

}  // namespace

// Alternatives: either may start.
void FirstSet::unite(const FirstSet& o) {
  tokens |= o.tokens;
  nullable |= o.nullable;
  any |= o.any;
  take_moves(o);
}

// Sequence: `o` starts the whole only where this part may be empty.
void FirstSet::then(const FirstSet& o) {
  take_moves(o);
  if (!nullable) return;
  tokens |= o.tokens;
  any |= o.any;
  nullable = o.nullable;
}

// What `o` takes and may skip, without its start.
void FirstSet::take_moves(const FirstSet& o) {
  moves |= o.moves;
  moves_any |= o.moves_any;
  pruned |= o.pruned;
  pruned_any |= o.pruned_any;
}

// What the fast pass may skip in a part that runs `o`: what `o` takes.
void FirstSet::skips(const FirstSet& o) {
  pruned |= o.moves;
  pruned_any |= o.moves_any;
}

FirstSet sequence(std::span<FirstSet> sets, std::span<const bool> pruning) {
  // From the last part back: what the parts after each refusal take is what it skips.
  FirstSet after;
  for (std::size_t j = sets.size(); j-- > 0;) {
    if (pruning[j]) {
      sets[j].pruned_any = false;
      sets[j].skips(after);
    }
    after.take_moves(sets[j]);
  }
  FirstSet r = FirstSet::empty();
  for (const FirstSet& f : sets) r.then(f);
  return r;
}

Registration::Registration(const void* fn, ComputeFn compute, const char* name, bool gated)
    : fn_(fn), compute_(compute), name_(name), gated_(gated) {
  registry().push_back(this);
}

std::atomic<const ChoiceTable*> g_choice_table{nullptr};

const ChoiceTable& analysed_choices() { return analysis().choices; }

void record_choice(const void* choice, const void* tag, std::span<const void* const> calls) {
  recorded_choices()[{choice, tag}].assign(calls.begin(), calls.end());
}

void ChoiceTable::build(const std::vector<Choice>& choices) {
  reserve(choices.size());
  for (const auto& [choice, tag, admitted] : choices) add(choice, tag, admitted);
}

void ChoiceTable::reserve(std::size_t choices) {
  std::size_t size = 1;
  unsigned bits = 0;
  while (size < 2 * choices) {
    size *= 2;
    ++bits;
  }
  slots_.assign(size, Slot{});
  mask_ = size - 1;
  shift_ = 64 - (bits ? bits : 1);
  rows_of_.clear();
  rows_of_.reserve(choices * (kTokenKindCount + 1));
  rows_.clear();
}

void ChoiceTable::add(const void* address, const void* tag, std::span<const std::uint64_t> admitted) {
  Slot e{reinterpret_cast<std::uintptr_t>(address), tag, static_cast<std::uint32_t>(rows_of_.size()),
         static_cast<std::uint32_t>(rows_.size())};
  // The distinct rows of a choice are few (its alternatives start with few kinds each).
  std::vector<std::uint64_t> distinct;
  for (const std::uint64_t row : admitted) {
    auto it = std::find(distinct.begin(), distinct.end(), row);
    if (it == distinct.end()) {
      if (distinct.size() == 255) {  // too many distinct rows: no table
        rows_of_.resize(e.kinds);
        return;
      }
      distinct.push_back(row);
      it = distinct.end() - 1;
    }
    rows_of_.push_back(static_cast<std::uint8_t>(it - distinct.begin()));
  }
  rows_.insert(rows_.end(), distinct.begin(), distinct.end());
  std::size_t i = slot_of(e.key);
  while (slots_[i].key != 0) i = (i + 1) & mask_;
  slots_[i] = e;
}

const Gate& Registration::analysed_gate() const {
  const Analysis& a = analysis();
  auto it = a.index.find(fn_);
  return a.gates[it->second];
}

const FirstSet* set_of(const void* fn) {
  const Analysis& a = analysis();
  auto it = a.index.find(fn);
  return it == a.index.end() ? nullptr : &a.sets[it->second];
}

std::size_t registered_count() { return registry().size(); }

void record_memo(const void* memo_rule, const FirstSet& body) {
  FirstSet& s = memo_sets()[key_of_rule(memo_rule)];
  // Several parts may remember under one rule: each round rewrites its own, so unite.
  s.unite(body);
  s.take_moves(body);
}

const FirstSet* memo_set(std::uint32_t memo_key) {
  (void)analysis();
  auto it = memo_sets().find(memo_key);
  return it == memo_sets().end() ? nullptr : &it->second;
}

MemoLike::MemoLike(const void* memo_rule, const void* fn) { memo_likes().emplace_back(memo_rule, fn); }

bool empty_shortcuts_sound() {
  (void)analysis();
  return !g_empty_shortcut_unsound;
}

void note_unsound_empty_shortcut() noexcept { g_empty_shortcut_unsound = true; }

const Registration& registration(std::size_t i) { return *registry().at(i); }

}  // namespace tarv_parser::parser::first
