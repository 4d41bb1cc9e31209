// First sets: which tokens each rule can start with, worked out once per
// process from the rule bodies themselves, so that the fast pass refuses a
// rule at once where it could only have backtracked on its first token.
//
// The sets over-approximate: a part the analysis cannot see into (a
// hand-written step, a function it has no body for) may start with anything
// and may be empty, and a repetition whose element may be empty may end the
// parse with a Cut at any token, so it too counts as starting with anything.
// A refusal is therefore always one the rule itself would have made: a
// Backtrack at its first token, with nothing consumed and nothing built. The
// exact pass never consults the sets, so errors keep every expectation.
#pragma once
#include <atomic>
#include <bitset>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "tarv_parser/parser/token_stream.hpp"

namespace tarv_parser::parser::first {

using lexer::tokens::kTokenKindCount;
using lexer::tokens::TokenKind;

// Its operations are defined out of line: the analysis runs once per process, and its code is kept
// small (inlined, they would be copied into every rule's analysis).
struct FirstSet {
  std::bitset<kTokenKindCount> tokens;
  bool nullable = false;  // may succeed consuming nothing
  bool any = false;       // may start with (or Cut at) any token
  // Every token the part may take anywhere in it (look-aheads included), or
  // any token at all: a part can only stand, and fail, at a position it
  // reached by taking the tokens before it.
  std::bitset<kTokenKindCount> moves;
  bool moves_any = false;
  // Every token that what the fast pass may skip inside the part (the rules
  // it calls included) may take: the parts after each of its refusals, and
  // what each of its shortcuts stands for. Where the pass with error detail
  // stands inside the part, before a token of no such kind, and the furthest
  // position its error is known to reach lies past that token, it may refuse
  // and shortcut as the fast pass does: what it skips could only fail before
  // that position.
  std::bitset<kTokenKindCount> pruned;
  bool pruned_any = false;

  // May start anywhere; what it takes is still told by its parts.
  static FirstSet anything() {
    FirstSet f;
    f.nullable = f.any = true;
    return f;
  }
  // A part the analysis cannot see into.
  static FirstSet unknown() {
    FirstSet f = anything();
    f.moves_any = true;
    return f;
  }
  static FirstSet empty() {
    FirstSet f;
    f.nullable = true;
    return f;
  }
  static FirstSet token(TokenKind k) {
    FirstSet f;
    f.tokens.set(static_cast<std::size_t>(k));
    f.moves.set(static_cast<std::size_t>(k));
    return f;
  }
  // Alternatives: either may start.
  void unite(const FirstSet& o);
  // Sequence: `o` starts the whole only where this part may be empty.
  void then(const FirstSet& o);
  // What `o` takes and may skip, without its start.
  void take_moves(const FirstSet& o);
  // What the fast pass may skip in a part that runs `o`: what `o` takes.
  void skips(const FirstSet& o);
  bool operator==(const FirstSet&) const = default;
};

// The set of parts run in order, given each part's set and whether the part is a refusal of
// the fast pass (it skips what the parts after it take).
FirstSet sequence(std::span<FirstSet> sets, std::span<const bool> pruning);

class FirstCx;
using ComputeFn = FirstSet (*)(const FirstCx&);

// What the fast pass tests: one bit per token kind, plus one for the end of
// the input (set when the rule may be empty).
struct Gate {
  std::bitset<kTokenKindCount + 1> admits;
};

// One rule the analysis knows: the function callers name, how to compute its
// set from the current sets of the others, and, once analysed, its gate.
// Registrations are namespace-scope objects of the rule files.
class Registration {
 public:
  // `gated`: the function refuses at once where its gate does (a rule the grammar combinators
  // define), and `compute` analyses its body in place, a namespace-scope constant.
  Registration(const void* fn, ComputeFn compute, const char* name, bool gated = false);
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;

  const void* fn() const noexcept { return fn_; }
  bool gated() const noexcept { return gated_; }
  ComputeFn compute() const noexcept { return compute_; }
  const char* name() const noexcept { return name_; }
  // The gate, analysing every registered rule on first use.
  const Gate& gate() const {
    const Gate* g = gate_.load(std::memory_order_acquire);
    return g ? *g : analysed_gate();
  }
  void set_gate(const Gate* g) const noexcept { gate_.store(g, std::memory_order_release); }

 private:
  const Gate& analysed_gate() const;

  const void* fn_;
  ComputeFn compute_;
  const char* name_;
  bool gated_;
  mutable std::atomic<const Gate*> gate_{nullptr};
};

// The sets as the fixpoint iteration has them so far.
class FirstCx {
 public:
  // The current set of the rule whose function is `fn`; anything for a
  // function that has no registration.
  virtual const FirstSet& of(const void* fn) const = 0;
  // Whether the parts analysed are a gated rule's body, in place: only then may a choice
  // record its alternatives under its own address (record_choice).
  bool records_choices() const noexcept { return records_choices_; }

 protected:
  ~FirstCx() = default;
  bool records_choices_ = false;
};

// Choices whose alternatives are rule calls: the fast pass may refuse such an alternative
// without calling it where the rule's gate would refuse it. A choice records, while analysed
// in place, the function each of its alternatives calls (null for any other alternative); the
// analysis then works out, per token kind, which alternatives may start there. A choice is
// known by its address and its type's tag (a choice that opens with another shares its
// address).
void record_choice(const void* choice, const void* tag, std::span<const void* const> calls);
template <class T>
inline constexpr char kChoiceTag = 0;
class ChoiceTable {
 public:
  // Bit i set: alternative i of the choice at `choice` is tried where the next token's gate
  // index (its kind, or kTokenKindCount at the end of the input) is `at`; every bit for a
  // choice the analysis never recorded.
  std::uint64_t admitted(const void* choice, const void* tag, std::size_t at) const noexcept {
    const std::uintptr_t key = reinterpret_cast<std::uintptr_t>(choice);
    for (std::size_t i = slot_of(key);; i = (i + 1) & mask_) {
      const Slot& e = slots_[i];
      if (e.key == key && e.tag == tag) return rows_[e.rows + rows_of_[e.kinds + at]];
      if (e.key == 0) return ~std::uint64_t{0};
    }
  }
  struct Choice {
    const void* address;
    const void* tag;
    std::vector<std::uint64_t> admitted;  // per gate index
  };
  void build(const std::vector<Choice>& choices);
  // Room for `choices` choices, then each added with its rows per gate index (a choice whose
  // rows are too many to keep tries every alternative): the analysis adds one at a time.
  void reserve(std::size_t choices);
  void add(const void* address, const void* tag, std::span<const std::uint64_t> admitted);

 private:
  struct Slot {
    std::uintptr_t key = 0;
    const void* tag = nullptr;
    std::uint32_t kinds = 0;  // where its row numbers start in rows_of_
    std::uint32_t rows = 0;   // where its distinct rows start in rows_
  };
  std::size_t slot_of(std::uintptr_t key) const noexcept {
    return static_cast<std::size_t>((key >> 3) * 0x9E3779B97F4A7C15ull >> shift_) & mask_;
  }
  std::vector<Slot> slots_ = std::vector<Slot>(1);
  std::size_t mask_ = 0;
  unsigned shift_ = 63;
  std::vector<std::uint8_t> rows_of_;  // per choice, one row number per gate index
  std::vector<std::uint64_t> rows_;
};
// The table, analysing every registered rule on first use.
extern std::atomic<const ChoiceTable*> g_choice_table;
const ChoiceTable& analysed_choices();
inline const ChoiceTable& choices() {
  const ChoiceTable* t = g_choice_table.load(std::memory_order_acquire);
  return t ? *t : analysed_choices();
}

template <class F>
const void* key_of(F* fn) noexcept {
  return reinterpret_cast<const void*>(fn);
}

// Where the next token stands in a gate or a choice's rows: its kind, or kTokenKindCount at the
// end of the input.
inline std::size_t gate_index(const TokenStream& s) noexcept {
  const ParserToken* next = s.peek();
  return next ? static_cast<std::size_t>(next->kind) : kTokenKindCount;
}

// In the fast pass, whether the rule registered as `r` can start at the
// current token; always true with error detail.
inline bool admits(const TokenStream& s, const Registration& r) {
  if (!s.may_refuse_at_once()) return true;
  return r.gate().admits[gate_index(s)];
}

// The sets of the part that a memoised rule remembers (memo(rule, part), or a hand-written
// function declared with TARV_MEMO_LIKE), by the rule's memo_key; null for a rule the analysis
// never met.
const FirstSet* memo_set(std::uint32_t memo_key);
// Records them (MemoPart's analysis, and TARV_MEMO_LIKE).
void record_memo(const void* memo_rule, const FirstSet& body);
class MemoLike {
 public:
  MemoLike(const void* memo_rule, const void* fn);
};

// Whether every shortcut for an empty part (fast_empty_unless) was found sound: the part can
// start with no token but its two, so where neither is next it fails at once, with errors at
// that token alone. Analyses the rules first if need be.
bool empty_shortcuts_sound();
// Called by the analysis of a shortcut found unsound.
void note_unsound_empty_shortcut() noexcept;

// For tools and tests: the registered rules, and the analysed set of the rule
// whose function is `fn` (null for a function with no registration).
std::size_t registered_count();
const Registration& registration(std::size_t i);
const FirstSet* set_of(const void* fn);

}  // namespace tarv_parser::parser::first
