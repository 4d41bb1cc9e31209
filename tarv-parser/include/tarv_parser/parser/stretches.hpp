// A whole source text parsed in stretches of its top level, one thread each. The top level
// is a run of descriptions, and a description parses the same wherever the parse that reaches
// it started, so stretches that start where the one before them ends give the tree of one
// parse from the start. Where a guessed start turns out wrong, or any stretch fails, the
// caller parses the text in one go instead, which alone gives errors.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tarv_parser/parser/parse.hpp"

namespace tarv_parser::parser {

// One stretch of the top level as source_text reads it: given `head`, the optional leading
// time-unit declaration first (its piece stored there); then descriptions from the stream's
// position until one ends at or past `stop`, or the input ends. Their nodes are left on the
// pending list, in order.
Result<Piece> source_text_stretch(TokenStream& s, std::uint32_t stop, Piece* head);

// Where to start the stretches of a parse in up to `count` of about equal size, each at least
// `min_tokens` long: the first is 0; each other is a keyword that starts a design element
// (`module`, `interface`, `package`, ...) right after the end of one (`endmodule`, possibly
// with its `: name`). Fewer where there are not enough such places.
std::vector<std::uint32_t> stretch_starts(std::span<const SpannedToken> tokens, std::uint32_t count,
                                          std::uint32_t min_tokens);

// The fast pass over the whole text in stretches starting at `starts`, the first on the calling
// thread and each other on a thread of its own: the outcome of a successful parse, compacted
// as `options` says; nullopt when a stretch failed, raised, or ended anywhere but where the
// next one starts.
std::optional<ParseOutcome> parse_in_stretches(std::span<const SpannedToken> tokens,
                                               std::span<const std::uint32_t> starts, ParseOptions options);

}  // namespace tarv_parser::parser
