// The diagnostic renderer's layout: header, one snippet per file, notes.
//
// A snippet shows the lines its labels touch, with a gap marker where lines
// are left out. Under a line come an underline row and then one row per label
// that starts, ends or sits on it, rightmost connector first: a row's arrow
// then runs right, away from the connectors still waiting below it, so
// single-line labels never cross. Labels spanning lines take a gutter slot
// left of the text for their arrow; those arrows cross other lines and leave
// a gap where they do.
#include "tarv_parser/diagnostic/render.hpp"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <unordered_map>
#include <string>
#include <vector>

#include "tarv_parser/diagnostic/text.hpp"

namespace tarv_parser::diagnostic {

// Builds the terminal escape that switches the text colour. A Basic colour's value is itself the
// parameter, so 31 gives ESC[31m; other types use the value as an index into the 256-colour
// palette, so 31 gives ESC[38;5;31m.
std::string Colour::escape() const {
  if (type == Type::Basic) return "\x1b[" + std::to_string(value) + "m";
  return "\x1b[38;5;" + std::to_string(value) + "m";
}

std::string_view Kind::name() const noexcept {
  switch (tag) {
    case Tag::Error: return "Error";
    case Tag::Warning: return "Warning";
    case Tag::Advice: return "Advice";
    case Tag::Custom: return custom_name;
  }
  // Reached only when tag holds a value outside the enumerators; colour() falls back to the
  // matching red.
  return "Error";
}

Colour Kind::colour() const noexcept {
  switch (tag) {
    case Tag::Error: return kRed;
    case Tag::Warning: return kYellow;
    case Tag::Advice: return kAdviceColour;
    case Tag::Custom: return custom_colour;
  }
  return kRed;
}

// The result points at the stored text, not at a copy. SourceFile keeps views into that text, so
// the Sources must outlive the rendering.
const std::string* Sources::find(std::string_view name) const {
  auto it = texts_.find(name);
  return it == texts_.end() ? nullptr : &it->second;
}

std::string fetch_failure(std::string_view file) {
  return "Failed to fetch source '" + std::string(file) + "'";
}

std::string quote(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  char32_t cp;
  std::uint32_t len;
  for (std::size_t i = 0; i < text.size(); i += len) {
    const bool ok = decode_utf8(text, i, cp, len);
    if (!ok) {
      out += "\\x";
      out += kHex[static_cast<unsigned char>(text[i]) >> 4];
      out += kHex[static_cast<unsigned char>(text[i]) & 15];
    } else if (cp == '"' || cp == '\\') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp == '\n') {
      out += "\\n";
    } else if (cp == '\r') {
      out += "\\r";
    } else if (cp == '\t') {
      out += "\\t";
    } else if (is_hazard(cp)) {
      char buf[16];
      int n = std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(cp));
      out.append(buf, static_cast<std::size_t>(n));
    } else {
      out.append(text.substr(i, len));
    }
  }
  out += '"';
  return out;
}

namespace {

constexpr std::string_view kH = "─";
constexpr std::string_view kV = "│";
constexpr std::string_view kArcDownRight = "╭";
constexpr std::string_view kArcUpRight = "╰";
constexpr std::string_view kArcUpLeft = "╯";
constexpr std::string_view kTeeDown = "┬";
constexpr std::string_view kTeeUp = "┴";
constexpr std::string_view kTeeRight = "├";
constexpr std::string_view kTeeLeft = "┤";
constexpr std::string_view kCross = "┼";
constexpr std::string_view kCorner = "┌";
constexpr std::string_view kGap = "┆";
constexpr std::string_view kBlank = " ";
constexpr std::string_view kSpaces = "                ";

using MaybeColour = std::optional<Colour>;

// Counts terminal columns, not bytes or characters; a byte that does not decode counts as one
// column.
std::uint32_t display_width(std::string_view printable) {
  std::uint32_t w = 0;
  char32_t cp;
  std::uint32_t len;
  for (std::size_t i = 0; i < printable.size(); i += len) {
    w += decode_utf8(printable, i, cp, len) ? char_width(cp) : 1;
  }
  return w;
}

std::string printable(std::string_view text, std::uint32_t tab_width) {
  std::string out;
  append_printable(out, text, tab_width);
  return out;
}

// The lines of a message or note, each fit for a terminal.
std::vector<std::string> printable_lines(std::string_view text, std::uint32_t tab_width) {
  // Holds at least one entry even for empty text, which header() and annotate() rely on when they
  // take the first line unchecked. The split comes before printable(), which would turn a newline
  // into the replacement mark. Text ending in a newline yields an empty last entry.
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (;;) {
    std::size_t nl = text.find('\n', from);
    lines.push_back(printable(text.substr(from, nl == std::string_view::npos ? nl : nl - from), tab_width));
    if (nl == std::string_view::npos) break;
    from = nl + 1;
  }
  return lines;
}

// One output row as coloured runs; trailing blanks are dropped when it is finished.
class Row {
 public:
  // Joins text to the previous run when the colours match, so a long underline built cell by cell
  // costs one escape sequence, not one per cell.
  void put(std::string_view text, const MaybeColour& c = std::nullopt) {
    if (text.empty()) return;
    if (!runs_.empty() && runs_.back().colour == c) {
      runs_.back().text.append(text);
    } else {
      runs_.push_back({std::string(text), c});
    }
  }

  // Trims blanks backwards across runs, coloured or not, until a run with visible text remains; a
  // row of blanks alone comes out as a bare newline. Clearing the runs at the end lets the caller
  // reuse the same Row for its next line.
  void finish(std::string& out, bool colour) {
    while (!runs_.empty()) {
      std::string& t = runs_.back().text;
      while (!t.empty() && t.back() == ' ') t.pop_back();
      if (!t.empty()) break;
      runs_.pop_back();
    }
    for (const Run& r : runs_) {
      if (colour && r.colour) {
        out += r.colour->escape();
        out += r.text;
        out += "\x1b[0m";
      } else {
        out += r.text;
      }
    }
    out += '\n';
    runs_.clear();
  }

 private:
  struct Run {
    std::string text;
    MaybeColour colour;
  };
  std::vector<Run> runs_;
};

// One character of a source line as drawn.
struct Glyph {
  std::uint32_t byte;   // offset in the line
  std::uint32_t col;    // first display column
  std::uint32_t width;  // display columns
  // A view into the source line, kSpaces or kReplacement; the glyph owns no text.
  std::string_view shown;
};

class LineLayout {
 public:
  // Walks the line once and gives each character its starting column, the sum of the widths before
  // it. The tab width must lie between 1 and the length of kSpaces: zero would divide by zero, and
  // a larger one could claim more columns than are drawn.
  LineLayout(std::string_view line, std::uint32_t tab_width) : size_(static_cast<std::uint32_t>(line.size())) {
    char32_t cp;
    std::uint32_t len;
    for (std::uint32_t i = 0; i < line.size(); i += len) {
      const bool ok = decode_utf8(line, i, cp, len);
      Glyph g{i, width_, 1, line.substr(i, len)};
      if (ok && cp == '\t') {
        // A tab runs to the next tab stop: with a width of 4, a tab at column 5 takes 4 - 5 % 4 =
        // 3 columns and ends at column 8.
        g.width = tab_width - width_ % tab_width;
        g.shown = kSpaces.substr(0, g.width);
      } else if (!ok || is_hazard(cp)) {
        g.shown = kReplacement;
      } else {
        g.width = char_width(cp);
      }
      width_ += g.width;
      glyphs_.push_back(g);
    }
  }

  std::uint32_t width() const noexcept { return width_; }
  const std::vector<Glyph>& glyphs() const noexcept { return glyphs_; }

  // Column of the character holding byte `b`; at or past the line's end, the column after the text.
  std::uint32_t col(std::uint32_t b) const noexcept {
    const Glyph* g = holding(b);
    return g ? g->col : width_;
  }
  // Column just past the character holding byte `b`, at least one past its start.
  std::uint32_t col_after(std::uint32_t b) const noexcept {
    const Glyph* g = holding(b);
    return g ? g->col + std::max<std::uint32_t>(g->width, 1) : width_ + 1;
  }
  // Characters before byte `b`.
  std::uint32_t char_index(std::uint32_t b) const noexcept {
    const Glyph* g = holding(b);
    return g ? static_cast<std::uint32_t>(g - glyphs_.data()) : static_cast<std::uint32_t>(glyphs_.size());
  }
  // Tabs are stored as spaces and so count as blank. A line with nothing but blanks gives its full
  // width.
  std::uint32_t first_nonblank() const noexcept {
    for (const Glyph& g : glyphs_) {
      if (g.shown.find_first_not_of(' ') != std::string_view::npos) return g.col;
    }
    return width_;
  }

 private:
  // Finds the last glyph that starts at or before the byte. With glyphs at bytes 0, 1 and 4, byte
  // 2 finds the one at 4 and steps back to the one at 1. The step back is valid because the first
  // glyph starts at byte 0 and the size check has already turned away an empty line.
  const Glyph* holding(std::uint32_t b) const noexcept {
    if (b >= size_) return nullptr;
    auto it = std::upper_bound(glyphs_.begin(), glyphs_.end(), b,
                               [](std::uint32_t x, const Glyph& g) { return x < g.byte; });
    return &*(it - 1);
  }

  std::uint32_t size_;
  std::uint32_t width_ = 0;
  std::vector<Glyph> glyphs_;
};

class SourceFile {
 public:
  // Records the byte offset at which each line starts: "a\nbc" gives 0 and 2. There is at least
  // one line, even in an empty text, and a final newline opens an empty last line. Name and text
  // are kept as views.
  SourceFile(std::string_view name, std::string_view text, std::uint32_t tab_width)
      : name_(name), text_(text), tab_width_(tab_width) {
    starts_.push_back(0);
    for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1)) {
      starts_.push_back(static_cast<std::uint32_t>(i + 1));
    }
  }

  std::string_view name() const noexcept { return name_; }
  std::size_t size() const noexcept { return text_.size(); }

  std::uint32_t line_of(std::uint32_t offset) const noexcept {
    return static_cast<std::uint32_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin() - 1);
  }
  std::uint32_t line_start(std::uint32_t line) const noexcept { return starts_[line]; }

  // The line's text without its newline (and without the carriage return before it).
  std::string_view line_text(std::uint32_t line) const noexcept {
    const std::size_t from = starts_[line];
    std::size_t to = line + 1 < starts_.size() ? starts_[line + 1] - 1 : text_.size();
    // The length test keeps an empty line from looking at the byte before its start, which for the
    // first line does not exist.
    if (to > from && text_[to - 1] == '\r') --to;
    return text_.substr(from, to - from);
  }

  // Lays a line out on first use and keeps the result, since placing the labels and drawing the
  // row both need it.
  const LineLayout& layout(std::uint32_t line) {
    auto it = layouts_.find(line);
    if (it == layouts_.end()) it = layouts_.emplace(line, LineLayout(line_text(line), tab_width_)).first;
    return it->second;
  }

  // "name:line:column", 1-based, the column counted in characters.
  std::string position(std::uint32_t offset) {
    // An offset past the end is moved to the end, so a report location too large for its text
    // still names a position instead of indexing beyond the line table.
    if (offset > text_.size()) offset = static_cast<std::uint32_t>(text_.size());
    const std::uint32_t line = line_of(offset);
    const std::uint32_t col = layout(line).char_index(offset - starts_[line]);
    return printable(name_, 1) + ":" + std::to_string(line + 1) + ":" + std::to_string(col + 1);
  }

 private:
  std::string_view name_;
  std::string_view text_;
  std::uint32_t tab_width_;
  std::vector<std::uint32_t> starts_;
  std::unordered_map<std::uint32_t, LineLayout> layouts_;  // the lines a report shows; references stay valid
};

// A label within one line has one Single part. A label spanning lines has a Start part on its
// first line and an End part on its last; the lines between carry only its gutter vertical.
enum class Role : std::uint8_t { Single, Start, End };

// The piece of one label drawn under one line: its underline [c0, c1) and where its connector leaves.
struct Part {
  std::uint32_t label;  // index into the placed labels
  Role role;
  // Display columns of the source text, counted without the gutter. add_parts() keeps c0 <= attach
  // < c1, so a part is at least one column wide and its connector leaves from its own underline.
  std::uint32_t c0, c1, attach;
};

struct Placed {
  const Label* label;
  // Equal to the label's index in placed_, hence unique, which makes it the final tie-breaker when
  // two labels compete.
  std::uint32_t order;  // place in drawing order
  std::uint32_t file;
  std::uint32_t ls, le;  // first and last line
  std::uint32_t slot = 0;  // gutter slot of a label spanning lines
  bool multi() const noexcept { return ls != le; }
};

// One column of an annotation row or gutter. Rows are built as cell arrays so that later strokes
// can overwrite or avoid earlier ones before anything is put into a Row.
struct Cell {
  std::string_view glyph = kBlank;
  MaybeColour colour;
};

// Renders one diagnostic in stages that depend on their order: labels are resolved and placed,
// grouped by file and given gutter slots, and the number width is fixed before any snippet is
// drawn. The diagnostic and the sources are held by reference. run() moves the output away at its
// end, so an object serves for one call.
class Renderer {
 public:
  Renderer(const Diagnostic& d, const Sources& sources, bool colour, Sink& problems)
      : d_(d), sources_(sources), colour_(colour && d.config.colour), problems_(problems),
        tab_(std::clamp<std::uint32_t>(d.config.tab_width, 1, kSpaces.size())) {}

  std::string run() {
    place_labels();
    group_files();
    compute_number_width();
    header();
    for (std::size_t g = 0; g < groups_.size(); ++g) snippet(g);
    notes();
    return std::move(out_);
  }

 private:
  struct Group {
    int file;  // -1: the report's file, which is not among the sources
    std::vector<std::uint32_t> placed;
    std::vector<std::uint32_t> multi;           // the placed labels spanning lines
    // The ordered map lets snippet() walk the lines top down and measure the distance between
    // neighbours.
    std::map<std::uint32_t, std::vector<Part>> lines;  // parts by line, in label order
    std::uint32_t slots = 0;
  };

  // Complaints go to the separate sink, not into the report, and rendering goes on without the
  // label concerned.
  void problem(std::string_view file, std::string_view reason) {
    problems_.write("Unable to fetch source '" + printable(file, 1) + "': " + quote(reason) + "\n");
  }

  // Loads a file on first mention and returns its index, or -1 if the sources lack it. Files are
  // only ever appended, so an index handed out earlier stays correct.
  int file_index(std::string_view name) {
    for (std::size_t i = 0; i < files_.size(); ++i) {
      if (files_[i].name() == name) return static_cast<int>(i);
    }
    const std::string* text = sources_.find(name);
    if (!text) return -1;
    files_.emplace_back(name, *text, tab_);
    return static_cast<int>(files_.size() - 1);
  }

  void place_labels() {
    std::vector<const Label*> ordered;
    for (const Label& l : d_.labels) ordered.push_back(&l);
    // Stable, so labels with equal order keep the sequence in which the diagnostic lists them.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Label* a, const Label* b) { return a->order < b->order; });
    for (const Label* l : ordered) {
      const int f = file_index(l->file);
      if (f < 0) {
        problem(l->file, fetch_failure(l->file));
        continue;
      }
      SourceFile& src = files_[static_cast<std::size_t>(f)];
      const std::string range = std::to_string(l->start) + ".." + std::to_string(l->end);
      if (l->start > l->end) {
        problem(l->file, "Label range " + range + " ends before it starts");
        continue;
      }
      // As start <= end is already settled, this check covers both ends. In a 10-byte text, 10..10
      // is accepted as an empty label at the end, while 9..11 is refused.
      if (l->end > src.size()) {
        problem(l->file, "Label range " + range + " lies past the end of the source (" +
                             std::to_string(src.size()) + " bytes)");
        continue;
      }
      const std::uint32_t last = l->end > l->start ? l->end - 1 : l->start;
      placed_.push_back({l, static_cast<std::uint32_t>(placed_.size()), static_cast<std::uint32_t>(f),
                         src.line_of(l->start), src.line_of(last)});
    }
  }

  // Turns a label's byte range into display columns and files the resulting parts under the lines
  // they touch.
  void add_parts(Group& g, std::uint32_t p) {
    const Placed& pl = placed_[p];
    SourceFile& src = files_[pl.file];
    const Label& l = *pl.label;
    const std::uint32_t s = l.start - src.line_start(pl.ls);
    if (!pl.multi()) {
      const LineLayout& lay = src.layout(pl.ls);
      const std::uint32_t c0 = lay.col(s);
      // An empty label still gets one column to underline. A label that covers the newline reaches
      // one column past the text: for 0..3 in "ab\ncd", c1 is 3 although the line is 2 columns
      // wide.
      const std::uint32_t c1 = l.end > l.start ? std::max(lay.col_after(l.end - 1 - src.line_start(pl.ls)), c0 + 1) : c0 + 1;
      std::uint32_t attach = c0;
      // With an even width the left of the two middle columns is taken: columns 4 to 7 give 4 + 3
      // / 2 = 5.
      if (d_.config.attach == Attach::Middle) attach = c0 + (c1 - c0 - 1) / 2;
      if (d_.config.attach == Attach::End) attach = c1 - 1;
      g.lines[pl.ls].push_back({p, Role::Single, c0, c1, attach});
      return;
    }
    const LineLayout& first = src.layout(pl.ls);
    const std::uint32_t c0 = first.col(s);
    // The underline runs from the label's start to the end of the line. If the label starts on the
    // newline itself, c0 equals the line's width and the maximum keeps one column.
    g.lines[pl.ls].push_back({p, Role::Start, c0, std::max(first.width(), c0 + 1), c0});
    const LineLayout& lastl = src.layout(pl.le);
    const std::uint32_t e1 = std::max(lastl.col_after(l.end - 1 - src.line_start(pl.le)), 1u);
    // Skips the indentation, which the label covers but which has nothing to underline. With text
    // from column 4 and e1 = 7, columns 4 to 6 are underlined. If the label ends inside the
    // indentation, e1 - 1 wins and one column remains.
    const std::uint32_t e0 = std::min(lastl.first_nonblank(), e1 - 1);
    g.lines[pl.le].push_back({p, Role::End, e0, e1, e1 - 1});
  }

  void group_files() {
    const std::string* loc_text = sources_.find(d_.location.file);
    // The report's own file comes first, even without labels. No label can match a group with file
    // -1, since place_labels() has dropped those whose file was not found.
    groups_.push_back({loc_text ? file_index(d_.location.file) : -1, {}, {}, {}, 0});
    for (std::uint32_t p = 0; p < placed_.size(); ++p) {
      const int f = static_cast<int>(placed_[p].file);
      auto it = std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) { return g.file == f; });
      if (it == groups_.end()) {
        groups_.push_back({f, {}, {}, {}, 0});
        // push_back may have moved the groups, so the iterator is taken anew.
        it = groups_.end() - 1;
      }
      it->placed.push_back(p);
    }
    for (Group& g : groups_) {
      for (std::uint32_t p : g.placed) add_parts(g, p);
      assign_slots(g);
    }
  }

  // Labels spanning lines take the lowest gutter slot free over all their lines,
  // earliest start first, so no two arrows share a slot on any line.
  void assign_slots(Group& g) {
    // Sorting by first line lets one pass settle the slots, as only the last line of each slot's
    // latest label matters.
    for (std::uint32_t p : g.placed) {
      if (placed_[p].multi()) g.multi.push_back(p);
    }
    std::stable_sort(g.multi.begin(), g.multi.end(), [&](std::uint32_t a, std::uint32_t b) {
      return placed_[a].ls < placed_[b].ls;
    });
    std::vector<std::uint32_t> slot_end;  // last line of the label in each slot
    for (std::uint32_t p : g.multi) {
      Placed& pl = placed_[p];
      std::uint32_t s = 0;
      while (s < slot_end.size() && slot_end[s] >= pl.ls) ++s;
      if (s == slot_end.size()) slot_end.push_back(0);
      slot_end[s] = pl.le;
      pl.slot = s;
    }
    g.slots = static_cast<std::uint32_t>(slot_end.size());
  }

  void compute_number_width() {
    std::uint32_t max_line = 1;
    // Taken over the labels of all files, so the frames of all snippets line up. Lines are stored
    // from 0, hence the + 1.
    for (const Placed& p : placed_) max_line = std::max(max_line, p.le + 1);
    width_ = static_cast<std::uint32_t>(std::to_string(max_line).size());
  }

  // The blank margin of an unnumbered row, up to and including the frame character.
  void margin(Row& r, std::string_view frame) {
    // Matches source_row(), which prints one blank, the number padded to width_ and another blank
    // before its frame character. With a width of 2, both put 4 columns before the frame.
    r.put(std::string(width_ + 2, ' '));
    r.put(frame, kMarginColour);
    r.put(kBlank);
  }

  void header() {
    Row r;
    std::string head(d_.kind.name());
    if (!d_.code.empty()) head += "[" + d_.code + "]";
    head = printable(head, 1);
    r.put(head, d_.kind.colour());
    r.put(":");
    auto lines = printable_lines(d_.message, tab_);
    r.put(" ");
    r.put(lines[0]);
    r.finish(out_, colour_);
    // Further message lines start below the first one's text: past the head, the colon and the
    // blank. "Error[E1]" is 9 columns wide, so they are indented by 11.
    const std::string indent(display_width(head) + 2, ' ');
    for (std::size_t i = 1; i < lines.size(); ++i) {
      r.put(indent);
      r.put(lines[i]);
      r.finish(out_, colour_);
    }
  }

  void snippet(std::size_t gi) {
    Group& g = groups_[gi];
    Row r;
    if (gi > 0) {
      margin(r, kV);
      r.finish(out_, colour_);
    }
    r.put(std::string(width_ + 2, ' '));
    r.put(std::string(gi == 0 ? kCorner : kTeeRight) + std::string(kH), kMarginColour);
    r.put(" ");
    // Without the text no line or column can be worked out, so the name stands alone. Later groups
    // show the position of their first label, which exists because such a group is created only to
    // receive one.
    if (g.file < 0) {
      r.put(printable(d_.location.file, 1));
    } else if (gi == 0) {
      r.put(files_[static_cast<std::size_t>(g.file)].position(d_.location.start));
    } else {
      r.put(files_[static_cast<std::size_t>(g.file)].position(placed_[g.placed.front()].label->start));
    }
    r.finish(out_, colour_);
    // With no labels in this file the snippet is the location row alone.
    if (g.lines.empty()) return;
    margin(r, kV);
    r.finish(out_, colour_);

    std::optional<std::uint32_t> prev;
    for (const auto& [line, parts] : g.lines) {
      if (prev && line - *prev == 2) {
        source_row(g, line - 1);
      } else if (prev && line - *prev > 2) {
        gap_row(g, *prev, line);
      }
      source_row(g, line);
      annotate(g, line, parts);
      prev = line;
    }
  }

  // Verticals of the arrows running through `line` (opened above it, not yet closed).
  void gutter_cells(const Group& g, std::uint32_t line, std::vector<Cell>& cells) {
    for (std::uint32_t p : g.multi) {
      const Placed& pl = placed_[p];
      // The first line is left out because the arrow opens below it; the last is included because
      // the arrow closes below it. A slot is two cells wide, the vertical and a blank.
      if (pl.ls < line && line <= pl.le) cells[2 * pl.slot] = {kV, pl.label->colour};
    }
  }

  void put_cells(Row& r, const std::vector<Cell>& cells) {
    for (const Cell& c : cells) r.put(c.glyph, c.colour);
  }

  void source_row(const Group& g, std::uint32_t line) {
    Row r;
    const std::string n = std::to_string(line + 1);
    r.put(std::string(1 + width_ - n.size(), ' '));
    r.put(n + " " + std::string(kV), kMarginColour);
    r.put(kBlank);
    std::vector<Cell> gutter(2 * g.slots);
    gutter_cells(g, line, gutter);
    put_cells(r, gutter);
    for (const Glyph& gl : files_[static_cast<std::size_t>(g.file)].layout(line).glyphs()) r.put(gl.shown);
    r.finish(out_, colour_);
  }

  void gap_row(const Group& g, std::uint32_t before, std::uint32_t after) {
    Row r;
    margin(r, kGap);
    std::vector<Cell> gutter(2 * g.slots);
    for (std::uint32_t p : g.multi) {
      const Placed& pl = placed_[p];
      // An arrow crosses the gap only if its label covers the annotated lines on both sides. The
      // one above may be its first line, as the arrow has opened under it by then.
      if (pl.ls <= before && after <= pl.le) gutter[2 * pl.slot] = {kV, pl.label->colour};
    }
    put_cells(r, gutter);
    r.finish(out_, colour_);
  }

  // Draws the underline row and then the connector rows. slot_owner holds the arrows open at the
  // current row and changes as Start and End parts are drawn, so the rows must be produced in this
  // order.
  void annotate(const Group& g, std::uint32_t line, const std::vector<Part>& parts) {
    std::vector<const Part*> items;
    for (const Part& p : parts) items.push_back(&p);
    // Rightmost connector first; on one column the higher priority nearer the line.
    std::stable_sort(items.begin(), items.end(), [&](const Part* a, const Part* b) {
      if (a->attach != b->attach) return a->attach > b->attach;
      const Label &la = *placed_[a->label].label, &lb = *placed_[b->label].label;
      if (la.priority != lb.priority) return la.priority > lb.priority;
      return placed_[a->label].order < placed_[b->label].order;
    });
    const std::uint32_t gw = 2 * g.slots;
    std::uint32_t text_cols = 0;
    // Wide enough for all underlines and connectors, so the cell writes below stay in range.
    for (const Part* p : items) text_cols = std::max({text_cols, p->c1, p->attach + 3});
    const std::size_t ncells = gw + text_cols;
    auto colour_of = [&](const Part* p) { return placed_[p->label].label->colour; };

    // Arrows open over this line before its connectors are drawn.
    std::vector<int> slot_owner(g.slots, -1);
    for (std::uint32_t p : g.multi) {
      const Placed& pl = placed_[p];
      if (pl.ls < line && line <= pl.le) slot_owner[pl.slot] = static_cast<int>(p);
    }
    // A fresh row with the open arrows and the verticals of the connectors from from_item on. It
    // reads slot_owner at the time of the call, so rows built later see the arrows opened or
    // closed meanwhile.
    auto base = [&](std::size_t from_item) {
      std::vector<Cell> cells(ncells);
      for (std::uint32_t s = 0; s < g.slots; ++s) {
        if (slot_owner[s] >= 0) cells[2 * s] = {kV, placed_[static_cast<std::size_t>(slot_owner[s])].label->colour};
      }
      for (std::size_t j = from_item; j < items.size(); ++j) cells[gw + items[j]->attach] = {kV, colour_of(items[j])};
      return cells;
    };

    // Underline row: each column in the colour of the label that owns it.
    {
      std::vector<Cell> cells = base(items.size());
      for (std::uint32_t x = 0; x < text_cols; ++x) {
        const Part* best = nullptr;
        for (const Part* p : items) {
          if (x < p->c0 || x >= p->c1) continue;
          if (!best || wins(*p, *best)) best = p;
        }
        if (best) cells[gw + x] = {kH, colour_of(best)};
      }
      // Runs backwards so that where connectors share a column, the item drawn first below is
      // written last and gives the tee its colour.
      for (std::size_t j = items.size(); j-- > 0;) cells[gw + items[j]->attach] = {kTeeDown, colour_of(items[j])};
      Row r;
      margin(r, kV);
      put_cells(r, cells);
      r.finish(out_, colour_);
    }

    for (std::size_t i = 0; i < items.size(); ++i) {
      const Part& it = *items[i];
      const Placed& pl = placed_[it.label];
      const Colour c = pl.label->colour;
      // Sorting has put connectors on one column next to each other, so looking at the next item
      // is enough. A shared column needs a glyph with a stroke going down to the connector still
      // waiting.
      const bool shared = i + 1 < items.size() && items[i + 1]->attach == it.attach;
      std::vector<Cell> cells = base(i + 1);
      const std::size_t at = gw + it.attach;
      if (it.role != Role::Single) {
        // Arrow from the gutter to the connector; other lines it crosses stay whole.
        const std::size_t from = 2 * pl.slot;
        cells[from] = {it.role == Role::Start ? kArcDownRight : kArcUpRight, c};
        for (std::size_t x = from + 1; x < at; ++x) {
          // Only blank cells are filled, so open arrows and waiting connectors keep their
          // verticals where this arrow passes.
          if (cells[x].glyph == kBlank) cells[x] = {kH, c};
        }
      }
      switch (it.role) {
        case Role::Single: cells[at] = {shared ? kTeeRight : kArcUpRight, c}; break;
        case Role::Start: cells[at] = {shared ? kTeeLeft : kArcUpLeft, c}; break;
        case Role::End: cells[at] = {shared ? kCross : kTeeUp, c}; break;
      }
      // Updated after this row's cells were built: the row shows the arc, and the rows below it
      // show the vertical or, after an End, nothing.
      if (it.role == Role::Start) slot_owner[pl.slot] = static_cast<int>(it.label);
      if (it.role == Role::End) slot_owner[pl.slot] = -1;
      Row r;
      margin(r, kV);
      cells.resize(at + 1);  // nothing waits right of the connector
      put_cells(r, cells);
      // A label spanning lines prints its message at its End part, so the Start row carries only
      // the arrow.
      if (it.role == Role::Start) {
        r.finish(out_, colour_);
        continue;
      }
      const auto msg = printable_lines(pl.label->message, tab_);
      r.put(std::string(kH) + std::string(kH) + " " + msg[0], c);
      r.finish(out_, colour_);
      for (std::size_t k = 1; k < msg.size(); ++k) {
        std::vector<Cell> cont = base(i + 1);
        // The first message row has at + 1 cells, two dashes and a blank before the text, which is
        // at + 4 columns. Waiting connectors stay visible in these cells.
        cont.resize(at + 4);  // under the message's first letter
        margin(r, kV);
        put_cells(r, cont);
        r.put(msg[k], c);
        r.finish(out_, colour_);
      }
    }
  }

  // Decides which label colours a column under overlapping underlines: higher priority, then the
  // narrower part, then the earlier label. With equal priorities, a part on columns 4 to 5 stays
  // visible inside one on 0 to 9 instead of being covered by it.
  bool wins(const Part& a, const Part& b) const {
    const Label &la = *placed_[a.label].label, &lb = *placed_[b.label].label;
    if (la.priority != lb.priority) return la.priority > lb.priority;
    if (a.c1 - a.c0 != b.c1 - b.c0) return a.c1 - a.c0 < b.c1 - b.c0;
    return placed_[a.label].order < placed_[b.label].order;
  }

  void notes() {
    if (d_.notes.empty()) return;
    Row r;
    margin(r, kV);
    r.finish(out_, colour_);
    for (const std::string& note : d_.notes) {
      const auto lines = printable_lines(note, tab_);
      for (std::size_t i = 0; i < lines.size(); ++i) {
        r.put(std::string(width_ + 2, ' '));
        if (i == 0) {
          r.put("=", kMarginColour);
          r.put(" ");
        } else {
          // As wide as the "= " of the first line, so the lines of a note align.
          r.put("  ");
        }
        r.put(lines[i]);
        r.finish(out_, colour_);
      }
    }
  }

  const Diagnostic& d_;
  const Sources& sources_;
  bool colour_;
  Sink& problems_;
  std::uint32_t tab_;
  std::deque<SourceFile> files_;  // stable references while more are loaded
  std::vector<Placed> placed_;
  std::vector<Group> groups_;
  std::uint32_t width_ = 1;  // digits of the largest line number shown
  std::string out_;
};

}  // namespace

std::string render(const Diagnostic& d, const Sources& sources, bool colour, Sink& problems) {
  return Renderer(d, sources, colour, problems).run();
}

bool render_to(const Diagnostic& d, const Sources& sources, bool colour, Sink& out, Sink& problems) {
  // The report is rendered in full before the single write, so complaints reach the problems sink
  // ahead of the report. The result is that of the write alone; labels left out do not affect it.
  return out.write(render(d, sources, colour, problems));
}

}  // namespace tarv_parser::diagnostic
