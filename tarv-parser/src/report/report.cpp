// Report construction: expansion labels, main labels and include notes.
#include "tarv_parser/report/report.hpp"

#include <vector>

namespace tarv_parser::report {

namespace {

// Drawn under the main label when both cover the same range.
constexpr std::int32_t kExpansionPriority = 0;
constexpr std::int32_t kMainPriority = 1;

diagnostic::Label label_on(const Span& s, std::string message, diagnostic::Colour colour,
                           std::int32_t priority) {
  return {std::string(s.file), s.start, s.end, std::move(message), colour, 0, priority};
}

}  // namespace

diagnostic::Kind renderer_kind(Severity s) {
  switch (s) {
    case Severity::Error: return diagnostic::Kind::error();
    case Severity::Warning: return diagnostic::Kind::warning();
    case Severity::Advice: return diagnostic::Kind::advice();
    // A note is built as a custom kind with its own name and colour, unlike the other three.
    case Severity::Note: return diagnostic::Kind::custom("note", kNoteColour);
  }
  return diagnostic::Kind::error();
}

Report Report::new_(diagnostic::Kind kind, const Span& span, std::string code, std::string message) {
  Report r;
  r.d_.kind = std::move(kind);
  r.d_.location = {std::string(span.file), span.start, span.end};
  r.d_.config = diagnostic::Config{diagnostic::Attach::Middle, 4, true};
  r.d_.code = std::move(code);
  r.d_.message = std::move(message);
  return r;
}

Report& Report::with_label(const Span& span, const diagnostic::Kind& kind, std::string message) & {
  std::vector<const Span*> chain;  // span, then each expansion link outwards to the body
  for (const Span* s = &span; s; s = s->expanded_from) chain.push_back(s);
  // The number of expansion links. The chain holds at least the span itself, so the subtraction
  // cannot wrap.
  const std::uint32_t k = static_cast<std::uint32_t>(chain.size() - 1);
  if (k >= 1) {
    for (std::uint32_t i = 0; i <= k; ++i) {
      // Numbers count down towards the body. With two links (k = 2) the labels read "Expanded here
      // 2nd", "Expanded here 1st" and "Original token"; with one link they read "Expanded here"
      // and "Original token". A span without links gets none of these.
      d_.labels.push_back(label_on(*chain[i], get_expansion_string(k - i, i == 0),
                                   diagnostic::kBrightGreen, kExpansionPriority));
    }
  }
  d_.labels.push_back(label_on(span, std::move(message), kind.colour(), kMainPriority));
  // The note comes from the include links of the labelled span, and is empty when the span lies in
  // the main source.
  std::string note = include_note(span);
  if (!note.empty()) d_.notes.push_back(std::move(note));
  return *this;
}

std::string get_expansion_string(std::uint32_t n, bool outermost) {
  if (n == 0) return "Original token";
  if (n == 1 && outermost) return "Expanded here";
  std::string_view suffix = "th";
  // Numbers ending in 11, 12 or 13 keep "th", so 11 and 111 skip the switch, while 21 gives "21st"
  // and 102 gives "102nd".
  if (n % 100 < 11 || n % 100 > 13) {
    switch (n % 10) {
      case 1: suffix = "st"; break;
      case 2: suffix = "nd"; break;
      case 3: suffix = "rd"; break;
      default: break;
    }
  }
  return "Expanded here " + std::to_string(n) + std::string(suffix);
}

std::string include_note(const Span& span) {
  std::vector<const Span*> links;  // L1 (the innermost `include) to Ld (in the main source)
  for (const Span* s = span.included_from; s; s = s->included_from) links.push_back(s);
  const std::size_t d = links.size();
  std::string note;
  std::string indent;
  std::size_t written = 0;
  for (std::size_t j = 1; j <= d; ++j) {
    // Chains of eight or more keep the first three and last three links. With d = 10, links 1 to 3
    // are written, then at j = 4 the elision line appears and j jumps to 8, so 8, 9 and 10 follow.
    // A chain of seven is written whole.
    if (d >= 8 && written == 3) {
      note += "\n" + indent + "╰- ...";
      indent += "  ";
      j = d - 2;
      written = 4;  // the elision line counts, so this happens once
    }
    const std::string_view file = links[j - 1]->file;
    if (note.empty()) {
      note = "Included from " + std::string(file);
    } else {
      // The indent grows after the line is added, so the second entry starts at the margin and
      // each later one sits two spaces deeper.
      note += "\n" + indent + "╰-Included from " + std::string(file);
      indent += "  ";
    }
    ++written;
  }
  return note;
}

}  // namespace tarv_parser::report
