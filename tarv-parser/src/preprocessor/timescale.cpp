// `timescale: a time unit and a precision, each a magnitude of 1, 10 or 100 and a unit name.
#include <array>

#include "handlers.hpp"

namespace tarv_parser::preprocessor::timescale {

using tarv_parser::error::Expectation;

namespace {
// Unit names by unit code.
constexpr std::array<std::string_view, 6> kUnits = {"fs", "ps", "ns", "us", "ms", "s"};
// The index is what gets stored, and it equals the power of ten: "1" gives 0, "10" gives 1, "100"
// gives 2.
constexpr std::array<std::string_view, 3> kMagnitudes = {"1", "10", "100"};
}  // namespace

// Reads one half of the directive as two tokens, magnitude then unit, both through
// preprocess_single. Each output is written only on a match, so a bad unit leaves the magnitude
// already set; the caller must drop both values when an error comes back.
Result get_timescale(TokenIterator& it, PreprocessorState& state, PreprocessorCache& cache,
                     const Span& directive, std::uint8_t& magnitude, std::uint8_t& unit) {
  std::optional<SpannedToken> t;
  if (Result r = preprocess_single(it, state, cache, t)) return r;
  if (!t) return PE::IncompleteDirective{directive};
  bool ok = false;
  // The comparison is on the token's text, not its numeric value, so a number spelled in another
  // way, such as 010, is rejected.
  if (is(*t, TokenKind::UnsignedNumber)) {
    for (std::uint8_t i = 0; i < kMagnitudes.size(); ++i) {
      if (t->token.text() == kMagnitudes[i]) {
        magnitude = i;
        ok = true;
      }
    }
  }
  if (!ok) return E::verbose(&t->token, t->span, Expectation::of_label("1, 10, or 100"));

  if (Result r = preprocess_single(it, state, cache, t)) return r;
  if (!t) return PE::IncompleteDirective{directive};
  // Reset, or the match on the magnitude would let any unit pass.
  ok = false;
  if (is(*t, TokenKind::SimpleIdentifier)) {
    for (std::uint8_t i = 0; i < kUnits.size(); ++i) {
      if (t->token.text() == kUnits[i]) {
        unit = i;
        ok = true;
      }
    }
  }
  if (!ok) return E::verbose(&t->token, t->span, Expectation::of_label("a recognized unit of time"));
  return std::nullopt;
}

Result preprocess_timescale(TokenIterator& it, PreprocessorState& state, PreprocessorCache& cache,
                            const Span& directive) {
  E::Timescale ts;
  if (Result r = get_timescale(it, state, cache, directive, ts.unit_magnitude, ts.unit)) return r;
  std::optional<SpannedToken> slash;
  if (Result r = preprocess_single(it, state, cache, slash)) return r;
  if (!slash) return PE::IncompleteDirective{directive};
  if (!is(*slash, TokenKind::Slash)) {
    return E::verbose(&slash->token, slash->span,
                      Expectation::of_token(Token::of(TokenKind::Slash)));
  }
  if (Result r = get_timescale(it, state, cache, directive, ts.precision_magnitude,
                               ts.precision_unit)) {
    return r;
  }
  // Unit codes grow with the time value and a magnitude never reaches the next
  // unit, so (unit, magnitude) pairs compare as times.
  if (ts.precision_unit > ts.unit ||
      (ts.precision_unit == ts.unit && ts.precision_magnitude > ts.unit_magnitude)) {
    // With `1ns / 10ns` the units are equal (2 and 2) and the precision magnitude 1 exceeds 0, so
    // it is refused. With `1ns / 100ps` the precision unit 1 is below 2, and the larger magnitude
    // does not matter.
    return PE::InvalidRelativeTimescales{directive, ts};
  }
  // Reached only after both halves parsed and compared well, so a failing directive records no
  // timescale.
  state.add_timescale(ts, directive);
  return std::nullopt;
}

}  // namespace tarv_parser::preprocessor::timescale
