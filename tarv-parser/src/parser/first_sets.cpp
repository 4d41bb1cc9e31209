// The registry of rule bodies and the one analysis of their first sets: a
// least fixpoint, every set starting empty and growing until none changes.
#include "tarv_parser/parser/first_sets.hpp"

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

std::vector<const Registration*>& registry() {
  static std::vector<const Registration*> all;
  return all;
}

struct Analysis final : FirstCx {
  std::unordered_map<const void*, std::size_t> index;
  std::vector<FirstSet> sets;
  std::vector<Gate> gates;
  FirstSet unknown = FirstSet::unknown();

  const FirstSet& of(const void* fn) const override {
    auto it = index.find(fn);
    return it == index.end() ? unknown : sets[it->second];
  }
};

const Analysis& analysis() {
  // Built once, after every rule file's registrations (they run at load time,
  // before any parse can start).
  static const std::unique_ptr<Analysis> done = [] {
    auto a = std::make_unique<Analysis>();
    const auto& all = registry();
    a->sets.resize(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) a->index.emplace(all[i]->fn(), i);
    // Sets only grow, and are bounded: the loop ends.
    for (bool changed = true; changed;) {
      changed = false;
      for (std::size_t i = 0; i < all.size(); ++i) {
        FirstSet next = all[i]->compute()(*a);
        next.unite(a->sets[i]);
        if (!(next == a->sets[i])) {
          a->sets[i] = next;
          changed = true;
        }
      }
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
    for (std::size_t i = 0; i < all.size(); ++i) all[i]->set_gate(&a->gates[i]);
    return a;
  }();
  return *done;
}

}  // namespace

Registration::Registration(const void* fn, ComputeFn compute, const char* name)
    : fn_(fn), compute_(compute), name_(name) {
  registry().push_back(this);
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
