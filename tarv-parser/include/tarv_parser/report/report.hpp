// Report: a diagnostic under construction for the renderer, with the labels that
// walk a token's macro expansions back to its place in the innermost macro body
// and a note naming the `include chain of each labelled span.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "tarv_parser/diagnostic/render.hpp"
#include "tarv_syntax/metadata/span.hpp"

namespace tarv_parser::report {

using tarv_syntax::metadata::Span;

// How severe a report or a label is; the numbering is the one the Python surface shows.
enum class Severity : std::uint8_t { Error = 0, Warning = 1, Advice = 2, Note = 3 };

inline constexpr diagnostic::Colour kNoteColour = diagnostic::Colour::fixed(81);

// The renderer's kind for a severity: notes are a kind of their own, named "note".
diagnostic::Kind renderer_kind(Severity s);

class Report {
 public:
  // A report pointing at `span`'s file and byte range, with no labels and no notes.
  static Report new_(diagnostic::Kind kind, const Span& span, std::string code, std::string message);

  // Adds a label with `message` on `span` in the colour of `kind`. A span made
  // by macro expansion first gets one label on each level of its expansion
  // chain; a span of an included file adds a note naming the including files.
  Report& with_label(const Span& span, const diagnostic::Kind& kind, std::string message) &;
  Report&& with_label(const Span& span, const diagnostic::Kind& kind, std::string message) && {
    return std::move(with_label(span, kind, std::move(message)));
  }

  const diagnostic::Diagnostic& diagnostic() const noexcept { return d_; }

 private:
  diagnostic::Diagnostic d_;
};

// Text of the expansion label `n` levels out from the original token; the
// outermost label of a single expansion reads without a number.
std::string get_expansion_string(std::uint32_t n, bool outermost);

// The note for a span whose file was brought in through `included_from`, or
// empty. Past seven levels only the three innermost and three outermost are named.
std::string include_note(const Span& span);

}  // namespace tarv_parser::report
