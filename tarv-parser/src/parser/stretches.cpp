// The top level of a long source text parsed in stretches on several threads, and the tree
// they make put together as one parse from the start would have made it.
#include "tarv_parser/parser/stretches.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <latch>
#include <thread>

#include "tarv_parser/private_stack.hpp"

namespace tarv_parser::parser {

namespace {

using K = TokenKind;

bool ends_design_element(K k) noexcept {
  return k == K::Endmodule || k == K::Endinterface || k == K::Endprogram || k == K::Endpackage ||
         k == K::Endprimitive || k == K::Endconfig;
}

bool starts_design_element(K k) noexcept {
  return k == K::Module || k == K::Macromodule || k == K::Interface || k == K::Program || k == K::Package ||
         k == K::Primitive || k == K::Config;
}

// Whether a stretch may start at `p`: a design element's keyword right after the end of one
// (`endmodule` or `endmodule : name`). Only a guess: the stretch before checks it.
bool may_start_stretch(std::span<const SpannedToken> tokens, std::uint32_t p) noexcept {
  if (p == 0 || !starts_design_element(tokens[p].token.kind)) return false;
  if (ends_design_element(tokens[p - 1].token.kind)) return true;
  return p >= 3 && tokens[p - 2].token.kind == K::Colon && ends_design_element(tokens[p - 3].token.kind);
}

// What one stretch's parse left: its tree, the nodes it left on the pending list (the leading
// time-unit declaration's first, for the first stretch), and where it ended.
struct Stretch {
  bool ok = false;
  Tree tree;
  std::vector<NodeId> nodes;
  Piece head;
  std::uint32_t end = 0;
};

// Never throws: any failure (a rule's, the stack's, memory's) leaves `out.ok` false, and the
// caller then parses in one go, which reports it as a parse would.
void parse_stretch(std::span<const SpannedToken> tokens, std::uint32_t start, std::uint32_t stop,
                   std::uint32_t room, bool memo, Stretch& out) noexcept {
  try {
    TokenStream s(tokens, {false, memo}, {start, stop - start});
    // The first stretch's tree takes the others' nodes in the end: room for all of them.
    if (start == 0) s.tree().reserve(std::size_t{room} * 7 / 2 + 16);
    Result<Piece> r = source_text_stretch(s, stop, start == 0 ? &out.head : nullptr);
    if (!r.ok()) return;
    out.end = s.position();
    out.nodes = std::move(s.pending());
    out.tree = s.take_tree();
    out.ok = true;
  } catch (...) {
    out.ok = false;
  }
}

}  // namespace

std::vector<std::uint32_t> stretch_starts(std::span<const SpannedToken> tokens, std::uint32_t count,
                                          std::uint32_t min_tokens) {
  std::vector<std::uint32_t> starts{0};
  const auto n = static_cast<std::uint32_t>(tokens.size());
  min_tokens = std::max<std::uint32_t>(min_tokens, 1);
  count = std::min(count, n / min_tokens);
  if (count < 2) return starts;
  const std::uint32_t step = n / count;
  std::uint32_t p = 0;
  for (std::uint32_t k = 1; k < count; ++k) {
    p = std::max({p, k * step, starts.back() + min_tokens});
    while (p < n && !may_start_stretch(tokens, p)) ++p;
    // The last stretch too must be worth a thread of its own.
    if (p >= n || n - p < min_tokens) break;
    starts.push_back(p);
  }
  return starts;
}

std::optional<ParseOutcome> parse_in_stretches(std::span<const SpannedToken> tokens,
                                               std::span<const std::uint32_t> starts, ParseOptions options) {
  const std::size_t count = starts.size();
  const auto n = static_cast<std::uint32_t>(tokens.size());
  if (count == 0 || starts[0] != 0) return std::nullopt;
  std::vector<Stretch> stretches(count);
  const auto stop_of = [&](std::size_t k) { return k + 1 < count ? starts[k + 1] : n; };

  // Each other stretch's thread parses, says so, then waits until the first stretch's thread
  // has checked them all and made room in its tree; then, if they fit together, copies its own
  // tree into that room, so that the copies too run side by side.
  std::latch parsed(static_cast<std::ptrdiff_t>(count));
  std::latch placed(1);
  bool fit = false;
  Tree* whole = nullptr;
  std::vector<Tree::Placement> at(count);
  std::vector<Tree::Kept> kept(count);
  std::atomic<bool> lost{false};  // a copy that could not be made
  const auto run = [&](std::size_t k) noexcept {
    parse_stretch(tokens, starts[k], stop_of(k), n, options.memo, stretches[k]);
    parsed.count_down();
    placed.wait();
    if (!fit) return;
    try {
      // Moved, and freed as it goes: side by side with the others.
      kept[k] = whole->place(stretches[k].tree, at[k]);
    } catch (...) {
      lost = true;
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(count - 1);
  try {
    for (std::size_t k = 1; k < count; ++k) {
      threads.emplace_back([&, k] {
        // As large a stack as a parse on the calling thread has, so that nesting fails alike.
        run_on_private_stack(options.stretch_stack_bytes, [&] { run(k); });
      });
    }
  } catch (const std::exception&) {
    // No thread to be had: the threads that started copy nothing, and the caller parses alone.
    placed.count_down();
    for (std::thread& t : threads) t.join();
    return std::nullopt;
  }
  parse_stretch(tokens, 0, stop_of(0), n, options.memo, stretches[0]);
  parsed.arrive_and_wait();

  fit = true;
  for (std::size_t k = 0; k < count && fit; ++k) fit = stretches[k].ok && stretches[k].end == stop_of(k);
  std::vector<NodeId> children;
  if (fit) {
    try {
      whole = &stretches[0].tree;
      std::uint64_t nodes = whole->size(), refs = whole->ref_count();
      std::size_t descriptions = stretches[0].nodes.size();
      for (std::size_t k = 1; k < count; ++k) {
        at[k] = {static_cast<NodeId>(nodes), static_cast<std::uint32_t>(refs)};
        nodes += stretches[k].tree.size();
        refs += stretches[k].tree.ref_count();
        descriptions += stretches[k].nodes.size();
      }
      // Room for the text's node and its children too (refused past 32-bit ids).
      whole->make_room(nodes + 1, refs + descriptions);
      children = std::move(stretches[0].nodes);
      children.reserve(descriptions);
      for (std::size_t k = 1; k < count; ++k)
        for (const NodeId id : stretches[k].nodes) children.push_back(id + at[k].nodes);
      at[0] = {static_cast<NodeId>(nodes), static_cast<std::uint32_t>(refs)};  // where the placed trees end
    } catch (const std::exception&) {
      fit = false;
    }
  }
  placed.count_down();
  for (std::thread& t : threads) t.join();
  if (!fit || lost) return std::nullopt;

  ParseOutcome out;
  out.tree = std::move(*whole);
  out.tree.adopt(at[0], std::span<const Tree::Kept>(kept).subspan(1));
  // The spans merged as source_text merges them: the descriptions one after another, then the
  // leading declaration and the descriptions together.
  const std::uint32_t head_nodes = stretches[0].head.nodes;
  const auto& spans = out.tree.spans();
  PackedSpan descriptions;
  for (std::size_t i = head_nodes; i < children.size(); ++i) spans.merge(descriptions, out.tree.rec(children[i]).span);
  PackedSpan text;
  spans.merge(text, stretches[0].head.span);
  spans.merge(text, descriptions);
  out.roots = {out.tree.add(NodeKind::SourceText, 0, text, children)};
  out.end = n;
  out.status = ParseOutcome::Status::Ok;
  if (options.compact) out.tree.compact(out.roots);
  return out;
}

}  // namespace tarv_parser::parser
