// The state's macro table, directive logs and line counting.
#include "tarv_parser/preprocessor/state.hpp"

#include "tarv_parser/stack_limit.hpp"


#include <algorithm>
#include <charconv>
#include <cstring>
#include <system_error>

namespace tarv_parser::preprocessor::state {

PreprocessorState::PreprocessorState(std::vector<std::filesystem::path> paths,
                                     std::vector<Define> initial)
    : include_paths(std::move(paths)), defines(std::move(initial)) {
  // The initial macros bypass define(), so they have to be indexed here before the first lookup.
  reindex();
}

// The table stays a list in definition order (lookups take the first of a
// name); the index only saves scanning it on every use.
void PreprocessorState::reindex() {
  index_.clear();
  // emplace does not overwrite an existing key, so the first position wins: for A, B, A the index
  // keeps A at 0 and B at 1.
  for (std::size_t i = 0; i < defines.size(); ++i) index_.emplace(defines[i].name.text, i);
}

// A repeated name is appended, but lookups still find the earlier entry, so the old one must be
// undefined first for the new body to take effect.
void PreprocessorState::define(SpannedString name, DefineBody body) {
  defines.push_back(Define{std::move(body), name});
  index_.emplace(defines.back().name.text, defines.size() - 1);
}

// Removes every entry of the name. Erasing shifts the later ones, so all positions are rebuilt:
// with A, B, C, removing A moves B from 1 to 0.
bool PreprocessorState::undefine(std::string_view name) {
  if (index_.find(name) == index_.end()) return false;
  std::erase_if(defines, [&](const Define& d) { return d.name.text == name; });
  reindex();
  return true;
}

void PreprocessorState::undefineall() {
  defines.clear();
  index_.clear();
}

// The pointer refers into `defines`, so adding or removing a macro can invalidate it.
const Define* PreprocessorState::find_define(std::string_view name) const {
  auto it = index_.find(name);
  return it == index_.end() ? nullptr : &defines[it->second];
}

std::optional<Span> PreprocessorState::get_define_decl(std::string_view name) const {
  const Define* d = find_define(name);
  if (d == nullptr) return std::nullopt;
  return d->name.span;
}

std::optional<MacroTokens> PreprocessorState::get_macro_tokens(std::string_view name) const {
  const Define* d = find_define(name);
  if (d == nullptr) return std::nullopt;
  MacroTokens m{d->name.span, d->body.tokens, std::nullopt};
  // A macro declared with an empty parameter list gets an empty vector, while one without a list
  // leaves `params` unset.
  if (d->body.kind == DefineBody::Kind::Params) {
    std::vector<MacroParameter> params;
    params.reserve(d->body.params.size());
    for (const auto& p : d->body.params) {
      MacroParameter mp{p.name, std::nullopt};
      if (p.default_value) mp.default_tokens = p.default_value->tokens;
      params.push_back(std::move(mp));
    }
    m.params = std::move(params);
  }
  return m;
}

bool PreprocessorState::add_line_directive(std::string_view file_name, std::string_view number,
                                           Span directive) {
  std::uint32_t value = 0;
  auto [p, ec] = std::from_chars(number.data(), number.data() + number.size(), value, 10);
  // The whole text must be consumed: 1_000 stops at the underscore, and 4294967296 is out of range
  // for 32 bits. Nothing is stored on failure.
  if (number.empty() || ec != std::errc() || p != number.data() + number.size()) return false;
  line_directives.push_back(LineDirective{file_name, directive, value, line_of(directive)});
  return true;
}

// The newest directive of the same file that starts before the span.
static const LineDirective* matching_entry(const std::vector<LineDirective>& entries,
                                           const Span& s) {
  // Scanning backwards finds the latest entry first. The strict comparison keeps a directive from
  // applying to its own start.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (it->directive_span.file == s.file && it->directive_span.start < s.start) return &*it;
  }
  return nullptr;
}

std::string_view PreprocessorState::get_line_directive_file(const Span& s) const {
  const LineDirective* e = matching_entry(line_directives, s);
  return e != nullptr ? e->file_name : s.file;
}

std::string_view PreprocessorState::get_line_directive_line(const Span& s,
                                                            PreprocessorCache& cache) {
  std::uint32_t line = line_of(s);
  if (const LineDirective* e = matching_entry(line_directives, s)) {
    // Unsigned arithmetic on purpose: `line 0 wraps on the directive's own line.
    line = e->line_number + line - e->directive_line - 1;
  }
  // The cache keeps the string, since a view of the temporary would dangle.
  return cache.retain_string(std::to_string(line));
}

// Macro definitions and `line entries are left untouched.
void PreprocessorState::reset_all(Span s) {
  add_timescale(Timescale{0, 2, 0, 2}, s);
  add_default_nettype(s, 0);
  add_unconnected_drive(s, kDriveNone);
  add_cell_define(false, s);
}

// Offsets of the newlines in ascending order, built on the first request and then reused, so the
// text must be registered before that. A file without text gets an empty list, which note_newline
// fills.
const std::vector<std::uint32_t>& PreprocessorState::line_index(std::string_view file) {
  auto found = line_starts_.find(file);
  if (found != line_starts_.end()) return found->second;
  std::vector<std::uint32_t>& idx = line_starts_[file];
  auto text = included_files.find(file);
  if (text != included_files.end()) {
    const char* base = text->second.data();
    const char* end = base + text->second.size();
    for (const char* p = base; p < end;) {
      const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
      if (nl == nullptr) break;
      const char* q = static_cast<const char*>(nl);
      idx.push_back(static_cast<std::uint32_t>(q - base));
      p = q + 1;
    }
  }
  return idx;
}

void PreprocessorState::note_newline(std::string_view file, std::uint32_t end) {
  if (included_files.count(file) != 0) return;  // the text itself is counted instead
  auto& idx = line_starts_[file];
  std::uint32_t at = end == 0 ? 0 : end - 1;
  // Adding only larger offsets keeps the list sorted for the binary search in line_of and ignores
  // a newline reported twice.
  if (idx.empty() || idx.back() < at) idx.push_back(at);
}

std::uint32_t PreprocessorState::line_of(const Span& s) {
  const auto& idx = line_index(s.file);
  auto below = std::lower_bound(idx.begin(), idx.end(), s.end) - idx.begin();
  return static_cast<std::uint32_t>(below) + 1;
}

// The first directory that holds the name wins, so the order of include_paths matters. An absolute
// name replaces the directory when joined.
std::optional<std::filesystem::path> PreprocessorState::get_file_path(std::string_view name) const {
  for (const auto& dir : include_paths) {
    std::filesystem::path candidate = dir / std::filesystem::path(name);
    // The C library reads a path only up to a NUL: such a path would name another file.
    if (candidate.native().find('\0') != std::string::npos) continue;
    std::error_code ec;
    // The error_code form makes a failed check count as not found instead of throwing.
    if (std::filesystem::exists(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string_view> PreprocessorState::get_slice(const Span& s) const {
  auto it = included_files.find(s.file);
  if (it == included_files.end()) return std::nullopt;
  std::string_view text = it->second;
  // Checked first, so the subtraction below cannot wrap and substr cannot throw.
  if (s.start > s.end || s.end > text.size()) return std::nullopt;
  // Spans handed in from Python may cut a character; such a slice would not be
  // text, so the callers fall back as for a span without source.
  auto is_continuation = [&](std::uint32_t i) {
    // UTF-8 continuation bytes have the form 10xxxxxx. For a character stored as C3 A9 at offset
    // 0, a slice from 0 to 1 is refused because byte 1 is A9. An offset equal to the text size is
    // a valid end.
    return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
  };
  if (is_continuation(s.start) || is_continuation(s.end)) return std::nullopt;
  return text.substr(s.start, s.end - s.start);
}

// The limit is that of the calling thread.
const char* PreprocessorState::thread_stack_limit() noexcept {
  return reinterpret_cast<const char*>(current_thread_stack_limit());
}

}  // namespace tarv_parser::preprocessor::state
