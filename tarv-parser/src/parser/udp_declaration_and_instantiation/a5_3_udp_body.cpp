// User-defined primitive bodies (A.5.3): combinational and sequential tables,
// the initial statement, and the table symbols.
//
// The lexer has no table mode, so a symbol is recognised in an ordinary token
// by its kind and exact text (case-sensitive), and its node keeps only where
// it was written. Adjacent symbols that lex as one token (`01`, `bx`) are read
// as two only inside the parentheses of an edge indicator.
#include <array>
#include <string_view>

#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::udp_declaration_and_instantiation::udp_body {

namespace {

struct SymbolText {
  std::string_view text;
  std::uint16_t variant;
};

// The leaf token kinds a symbol is read from, and the label a wrong kind fails with.
enum class Leaf : std::uint8_t { Identifier, UnsignedNumber, BinaryNumber };

constexpr bool leaf_takes(Leaf leaf, TokenKind k) {
  switch (leaf) {
    case Leaf::Identifier: return k == K::SimpleIdentifier || k == K::EscapedIdentifier;
    case Leaf::UnsignedNumber: return k == K::UnsignedNumber;
    case Leaf::BinaryNumber: return k == K::BinaryNumber;
  }
  return false;
}

constexpr Label leaf_label(Leaf leaf) {
  switch (leaf) {
    case Leaf::Identifier: return Label::Identifier;
    case Leaf::UnsignedNumber: return Label::UnsignedNumber;
    case Leaf::BinaryNumber: return Label::BinaryNumber;
  }
  return Label::Identifier;
}

// One leaf token whose text names a symbol of `kind`. A token of another kind
// fails with the leaf's label; a taken token whose text names no symbol (an
// escaped identifier never does) fails with no expectation.
template <std::size_t N>
struct TextSymbol {
  NodeKind kind;
  Leaf leaf;
  std::array<SymbolText, N> table;

  Result<Piece> operator()(TokenStream& s) const {
    const ParserToken* next = s.peek();
    if (!next || !leaf_takes(leaf, next->kind)) return backtrack_here(s).add_context(leaf_label(leaf));
    if (next->kind != K::EscapedIdentifier) {
      for (const SymbolText& t : table) {
        if (s.text(s.position()) != t.text) continue;
        const std::uint32_t at = s.position();
        s.set_position(at + 1);
        return parser::detail::NodeBuilder(s).add(Metadata::make(at, next->place)).finish(kind, t.variant);
      }
    }
    return backtrack_here(s);
  }
};

template <std::size_t N>
constexpr TextSymbol<N> text_symbol(NodeKind kind, Leaf leaf, const SymbolText (&table)[N]) {
  TextSymbol<N> t{kind, leaf, {}};
  for (std::size_t i = 0; i < N; ++i) t.table[i] = table[i];
  return t;
}

constexpr SymbolText kDigits[] = {{"0", 0}, {"1", 1}};
constexpr SymbolText kLevelLetters[] = {{"x", 2}, {"X", 3}, {"b", 5}, {"B", 6}};
constexpr SymbolText kOutputLetters[] = {{"x", 2}, {"X", 3}};
constexpr SymbolText kEdgeLetters[] = {{"r", 0}, {"R", 1}, {"f", 2}, {"F", 3},
                                       {"p", 4}, {"P", 5}, {"n", 6}, {"N", 7}};
constexpr SymbolText kInitBits[] = {{"1'b0", 0}, {"1'b1", 1}, {"1'bx", 2}, {"1'bX", 3},
                                    {"1'B0", 4}, {"1'B1", 5}, {"1'Bx", 6}, {"1'BX", 7}};
// `1` before `0`, as the standard lists them.
constexpr SymbolText kInitDigits[] = {{"1", 8}, {"0", 9}};

// The level symbol a character names, or -1.
constexpr int level_variant(char c) {
  switch (c) {
    case '0': return 0;
    case '1': return 1;
    case 'x': return 2;
    case 'X': return 3;
    case 'b': return 5;
    case 'B': return 6;
    default: return -1;
  }
}

}  // namespace

TARV_RULE(level_symbol, alt(text_symbol(NodeKind::LevelSymbol, Leaf::Identifier, kLevelLetters),
                            text_symbol(NodeKind::LevelSymbol, Leaf::UnsignedNumber, kDigits),
                            node(LevelSymbolVariant::Quest, K::Quest)))

TARV_RULE(edge_symbol, alt(text_symbol(NodeKind::EdgeSymbol, Leaf::Identifier, kEdgeLetters),
                           node(EdgeSymbolVariant::Star, K::Star)))

TARV_RULE(output_symbol, alt(text_symbol(NodeKind::OutputSymbol, Leaf::Identifier, kOutputLetters),
                             text_symbol(NodeKind::OutputSymbol, Leaf::UnsignedNumber, kDigits)))

TARV_RULE(next_state,
          alt(node(NextStateVariant::OutputSymbol, output_symbol_parser), node(NextStateVariant::Minus, K::Minus)))

TARV_RULE(init_val, alt(text_symbol(NodeKind::InitVal, Leaf::BinaryNumber, kInitBits),
                        text_symbol(NodeKind::InitVal, Leaf::UnsignedNumber, kInitDigits)))

TARV_RULE(current_state, node(NodeKind::CurrentState, level_symbol_parser))

// Two level symbols written as one token (`01`, `bx`), each taking its half
// of the token's span with the token's file and links; a token made by a
// macro has the macro name's span, which is then what is halved. The
// midpoint is taken without overflowing offsets near 4 GiB.
Result<Piece> double_level_symbol_parser(TokenStream& s) {
  const ParserToken* next = s.peek();
  if (!next || !(leaf_takes(Leaf::Identifier, next->kind) || next->kind == K::UnsignedNumber))
    return backtrack_here(s).add_context(Label::Identifier);
  const std::string_view text = s.text(s.position());
  if (next->kind == K::EscapedIdentifier || text.size() != 2) return backtrack_here(s);
  const int first = level_variant(text[0]);
  const int second = level_variant(text[1]);
  if (first < 0 || second < 0) return backtrack_here(s);
  const std::uint32_t at = s.position();
  const std::uint32_t start = next->place.start;
  const std::uint32_t end = next->place.end;
  const std::uint32_t mid = start + (end - start) / 2;
  s.set_position(at + 1);
  SpanAcc pair(s);
  pair.add(build(s, static_cast<LevelSymbolVariant>(first), Piece(Metadata{PackedSpan{start, mid, at}})));
  pair.add(build(s, static_cast<LevelSymbolVariant>(second), Piece(Metadata{PackedSpan{mid, end, at}})));
  return pair.piece();
}

TARV_RULE(edge_indicator,
  alt(node(EdgeIndicatorVariant::LevelSymbols, K::Paren,
           alt(seq(level_symbol_parser, level_symbol_parser), double_level_symbol_parser), K::EParen),
      node(EdgeIndicatorVariant::EdgeSymbol, edge_symbol_parser)))

// The combinational table first: it holds only when every row has its shape.
TARV_RULE(udp_body,
  alt(node(UdpBodyVariant::CombinationalBody, combinational_body_parser),
      node(UdpBodyVariant::SequentialBody, sequential_body_parser)))

TARV_RULE(combinational_body,
  node(NodeKind::CombinationalBody, K::Table, combinational_entry_parser, many(combinational_entry_parser),
       K::Endtable))

TARV_RULE(combinational_entry,
  node(NodeKind::CombinationalEntry, level_input_list_parser, K::Colon, output_symbol_parser, K::SColon))

TARV_RULE(sequential_body,
  node(NodeKind::SequentialBody, opt(udp_initial_statement_parser), K::Table, sequential_entry_parser,
       many(sequential_entry_parser), K::Endtable))

TARV_RULE(udp_initial_statement,
  node(NodeKind::UdpInitialStatement, K::Initial, output_port_identifier_parser, K::Eq, init_val_parser, K::SColon))

TARV_RULE(sequential_entry,
  node(NodeKind::SequentialEntry, seq_input_list_parser, K::Colon, current_state_parser, K::Colon, next_state_parser,
       K::SColon))

// The edge form first: a row of level symbols alone fails it at `:`.
TARV_RULE(seq_input_list,
  alt(node(SeqInputListVariant::EdgeInputList, edge_input_list_parser),
      node(SeqInputListVariant::LevelInputList, level_input_list_parser)))

TARV_RULE(level_input_list, node(NodeKind::LevelInputList, level_symbol_parser, many(level_symbol_parser)))

TARV_RULE(edge_input_list,
  node(NodeKind::EdgeInputList, many(level_symbol_parser), edge_indicator_parser, many(level_symbol_parser)))

}  // namespace tarv_parser::parser::udp_declaration_and_instantiation::udp_body
