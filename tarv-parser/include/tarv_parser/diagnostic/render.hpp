// The diagnostic renderer: draws a report (kind, code, message, labelled byte
// ranges, notes) over the texts of its sources as terminal text, with or
// without colour.
//
// The layout is fixed: every label gets its own row under its line (never
// squeezed onto the underline row), single-line labels are underlined with the
// connector dropped from the middle of the range, labels spanning lines are
// drawn as arrows in a gutter left of the text, and where a horizontal arrow
// crosses another label's vertical line the vertical is kept and the arrow
// leaves a gap. Ranges are byte offsets into the source texts; box-drawing
// characters are Unicode.
//
//   Error[P1]: found identifier 'y', expected ';'
//      ┌─ top.sv:3:10
//      │
//    3 │   assign x y;
//      │            ┬
//      │            ╰── Didn't expect identifier 'y'
//      │
//      = Included from main.sv
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tarv_parser::diagnostic {

// A terminal colour: one of the sixteen basic colours by its SGR code (31 red,
// 33 yellow, 92 bright green) or an entry of the 256-colour palette.
struct Colour {
  enum class Type : std::uint8_t { Basic, Fixed };
  Type type = Type::Basic;
  std::uint8_t value = 39;  // the terminal's default foreground

  static constexpr Colour basic(std::uint8_t sgr) noexcept { return {Type::Basic, sgr}; }
  static constexpr Colour fixed(std::uint8_t index) noexcept { return {Type::Fixed, index}; }

  // The escape sequence that selects this colour as the foreground.
  std::string escape() const;

  friend bool operator==(const Colour&, const Colour&) = default;
};

inline constexpr Colour kRed = Colour::basic(31);
inline constexpr Colour kYellow = Colour::basic(33);
inline constexpr Colour kBrightGreen = Colour::basic(92);
inline constexpr Colour kAdviceColour = Colour::fixed(147);
// Line numbers and the frame, so that they recede behind the text and the labels.
inline constexpr Colour kMarginColour = Colour::fixed(246);

// The kind of a report: its name in the header and the colour of that name.
struct Kind {
  enum class Tag : std::uint8_t { Error, Warning, Advice, Custom };
  Tag tag = Tag::Error;
  std::string custom_name;  // Tag::Custom only
  Colour custom_colour;     // Tag::Custom only

  static Kind error() { return {Tag::Error, {}, {}}; }
  static Kind warning() { return {Tag::Warning, {}, {}}; }
  static Kind advice() { return {Tag::Advice, {}, {}}; }
  static Kind custom(std::string name, Colour colour) { return {Tag::Custom, std::move(name), colour}; }

  std::string_view name() const noexcept;
  Colour colour() const noexcept;

  friend bool operator==(const Kind&, const Kind&) = default;
};

// Where the report points: a file and a byte range in it.
struct Location {
  std::string file;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  friend bool operator==(const Location&, const Location&) = default;
};

// A labelled byte range [start, end) of one file. Labels are drawn in `order`,
// then in the order given; where ranges overlap, the higher `priority` owns the underline.
struct Label {
  std::string file;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::string message;
  Colour colour;
  std::int32_t order = 0;
  std::int32_t priority = 0;
  friend bool operator==(const Label&, const Label&) = default;
};

// Where a label's connector leaves its underline.
enum class Attach : std::uint8_t { Start, Middle, End };

struct Config {
  Attach attach = Attach::Middle;
  std::uint32_t tab_width = 4;
  bool colour = true;  // colour is drawn only when this and the caller's flag are both set
  friend bool operator==(const Config&, const Config&) = default;
};

struct Diagnostic {
  Kind kind;
  Location location;
  std::string code;  // left out of the header when empty
  std::string message;
  std::vector<Label> labels;
  std::vector<std::string> notes;
  Config config;
};

// The texts a report may draw from, by exact file name. Adding a name again replaces its text.
class Sources {
 public:
  void insert(std::string name, std::string text) { texts_.insert_or_assign(std::move(name), std::move(text)); }
  // The text of `name`, or null: fetching a name the set lacks fails.
  const std::string* find(std::string_view name) const;
  std::size_t size() const noexcept { return texts_.size(); }

 private:
  std::map<std::string, std::string, std::less<>> texts_;
};

// Where rendered text goes. `write` returns false when the text could not be written.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual bool write(std::string_view text) = 0;
};

class StringSink final : public Sink {
 public:
  explicit StringSink(std::string& out) noexcept : out_(out) {}
  bool write(std::string_view text) override {
    out_.append(text);
    return true;
  }

 private:
  std::string& out_;
};

// The error text of a fetch that failed.
std::string fetch_failure(std::string_view file);

// Renders `d` over `sources`. A label that cannot be drawn (its file is not in
// `sources`, or its range does not fit the text) is left out, and a line
// "Unable to fetch source '<file>': <reason as a quoted string>" goes to
// `problems` as it is met; the rest is drawn. Colour escapes are written only
// when `colour` and the report's configuration both allow them.
std::string render(const Diagnostic& d, const Sources& sources, bool colour, Sink& problems);

// The same, written to `out` in one piece. False when `out` refused the text;
// a refused problem line does not stop the report.
bool render_to(const Diagnostic& d, const Sources& sources, bool colour, Sink& out, Sink& problems);

// `text` as a double-quoted string: quotes and backslashes escaped, control
// characters written as escapes so they reach no terminal raw.
std::string quote(std::string_view text);

}  // namespace tarv_parser::diagnostic
