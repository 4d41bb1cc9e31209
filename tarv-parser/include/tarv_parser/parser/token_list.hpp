// TokenList: the parser's input in 16 bytes a token. A preprocessed token is a kind, a text
// and a span (56 bytes); the parser keeps the kind and the byte range, and the file name and
// links once per origin (a file, or one macro expansion), which the tokens of that origin share.
// A token's text is found again from where its origin's text lies: almost every text is the
// source's own bytes at the token's range, and the few that are not are kept apart.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tarv_parser/spanned_token.hpp"
#include "tarv_syntax/metadata/metadata.hpp"
#include "tarv_syntax/pages.hpp"

namespace tarv_parser::parser {

using tarv_syntax::metadata::Origin;
using tarv_syntax::metadata::SpanSource;
using tarv_syntax::metadata::TokenPlace;

// How a token's text is found.
enum class TextForm : std::uint16_t {
  None,     // no text (keywords and punctuation)
  Located,  // the origin's text at the token's byte range
  Inset,    // the same without its first and last byte (a string literal without its quotes)
  Apart,    // kept apart, by token index
};

struct ParserToken {
  TokenKind kind : 16;
  TextForm form : 16;
  TokenPlace place;
};
static_assert(sizeof(ParserToken) == 16);

namespace detail {
// Tokens of one origin share the file name's characters and both link pointers.
struct OriginKey {
  const char* file = nullptr;
  std::size_t file_size = 0;
  const Span* expanded_from = nullptr;
  const Span* included_from = nullptr;
  friend bool operator==(const OriginKey&, const OriginKey&) = default;
};
struct OriginKeyHash {
  std::size_t operator()(const OriginKey& k) const noexcept;
};
}  // namespace detail

class TokenList {
 public:
  TokenList() = default;
  explicit TokenList(std::span<const SpannedToken> tokens);

  // Packs a list in pieces, in order: the preprocessor hands its output over as it goes.
  class Packer {
   public:
    explicit Packer(TokenList& list) : list_(list) {}
    void add(std::span<const SpannedToken> tokens);

   private:
    TokenList& list_;
    std::unordered_map<detail::OriginKey, std::uint32_t, detail::OriginKeyHash> index_;
    detail::OriginKey last_{};
    std::uint32_t last_origin_ = 0;
    bool any_ = false;
  };
  // Room for `n` tokens, reserved before packing, of which `expected` are expected (huge pages
  // only for those: tarv_syntax::expect_to_fill).
  void reserve(std::size_t n, std::size_t expected) {
    tokens_.reserve(n);
    tarv_syntax::expect_to_fill(tokens_, expected);
  }
  // Gives the room reserved past the tokens back to the system (the list stays as it is).
  void give_back_room() const noexcept { tarv_syntax::give_back_room(tokens_); }

  TokenList(TokenList&&) noexcept = default;
  TokenList& operator=(TokenList&&) noexcept = default;
  TokenList(const TokenList&) = delete;
  TokenList& operator=(const TokenList&) = delete;

  std::span<const ParserToken> tokens() const noexcept { return {tokens_.data(), tokens_.size()}; }
  std::size_t size() const noexcept { return tokens_.size(); }
  bool empty() const noexcept { return tokens_.empty(); }
  const ParserToken& operator[](std::size_t i) const noexcept { return tokens_[i]; }

  // The token as the preprocessor gave it: kind and text, its span, or both.
  Token token(std::uint32_t i) const noexcept;
  std::string_view text(std::uint32_t i) const noexcept { return token(i).text(); }
  Span span(std::uint32_t i) const noexcept { return spans().at(i); }
  SpannedToken full(std::uint32_t i) const noexcept { return SpannedToken{token(i), span(i)}; }
  std::vector<SpannedToken> to_spanned() const;

  // For the tree: where each anchor token's span comes from.
  SpanSource spans() const noexcept {
    return SpanSource::of(tokens_.data(), tokens_.size(), &ParserToken::place, origins_.data());
  }
  std::size_t origin_count() const noexcept { return origins_.size(); }
  // Heap bytes held, for benchmarks.
  std::size_t bytes() const noexcept;

 private:
  std::vector<ParserToken, tarv_syntax::LargeAllocator<ParserToken>> tokens_;
  std::vector<Origin> origins_;
  // Per origin: the address that a Located token's start is added to (kept as an integer: it
  // need not point into any object itself).
  std::vector<std::uintptr_t> text_bases_;
  // Apart texts, by increasing token index.
  std::vector<std::uint32_t> apart_at_;
  std::vector<Token> apart_;
};

}  // namespace tarv_parser::parser
