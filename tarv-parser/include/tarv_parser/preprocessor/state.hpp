// PreprocessorState: the macro table, directive logs, recorded errors and include state of one call.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tarv_parser/lexer/tokens.hpp"
#include "tarv_parser/preprocessor/cache.hpp"
#include "tarv_parser/preprocessor/error.hpp"
#include "tarv_parser/spanned_token.hpp"

namespace tarv_parser::preprocessor::state {

using cache::PreprocessorCache;
using error::PreprocessorError;
using error::Timescale;
using lexer::tokens::KeywordStandard;

struct DefaultValue {
  Span eq_span;
  std::vector<SpannedToken> tokens;
};

struct FormalParameter {
  SpannedString name;
  std::optional<DefaultValue> default_value;
};

// A macro body: none at all, replacement tokens, or formal parameters plus replacement tokens.
struct DefineBody {
  enum class Kind : std::uint8_t { Empty = 0, Tokens = 1, Params = 2 };
  Kind kind = Kind::Empty;
  std::vector<FormalParameter> params;  // Kind::Params only
  std::vector<SpannedToken> tokens;     // Kind::Tokens and Kind::Params

  static DefineBody empty() { return {}; }
  static DefineBody of_tokens(std::vector<SpannedToken> t) {
    return {Kind::Tokens, {}, std::move(t)};
  }
  static DefineBody of_params(std::vector<FormalParameter> p, std::vector<SpannedToken> t) {
    return {Kind::Params, std::move(p), std::move(t)};
  }
};

// A macro definition. The name's text must outlive the state: a definition
// handed in from outside keeps it in the cache and has an empty file name.
struct Define {
  DefineBody body;
  SpannedString name;
};

// A formal parameter as expansion sees it: its name and default tokens, if any.
struct MacroParameter {
  SpannedString name;
  std::optional<std::vector<SpannedToken>> default_tokens;
};

// What a use of a macro needs: the definition's name span, its replacement
// tokens and, for a function-like macro, its parameters.
struct MacroTokens {
  Span define_span;
  std::vector<SpannedToken> tokens;
  std::optional<std::vector<MacroParameter>> params;
};

struct LineDirective {
  std::string_view file_name;
  Span directive_span;
  std::uint32_t line_number = 0;
  std::uint32_t directive_line = 0;
};

// Net type codes of `default_nettype (10 = none) and drive codes of `unconnected_drive (2 = none).
inline constexpr std::uint8_t kNetTypeNone = 10;
inline constexpr std::uint8_t kDriveNone = 2;

// Takes a run's output in pieces, in order, so that the whole output is never held at once.
class TokenSink {
 public:
  virtual ~TokenSink() = default;
  virtual void take(std::span<const SpannedToken> tokens) = 0;
};

class PreprocessorState {
 public:
  PreprocessorState(std::vector<std::filesystem::path> include_paths, std::vector<Define> defines);

  std::vector<std::filesystem::path> include_paths;
  std::vector<Define> defines;  // oldest first; keep `index_` in step through the members below
  std::vector<std::pair<Timescale, Span>> timescales;
  std::vector<std::pair<std::uint8_t, Span>> default_nettypes;
  std::vector<std::pair<std::uint8_t, Span>> unconnected_drives;
  std::vector<std::pair<bool, Span>> cell_defines;
  std::vector<LineDirective> line_directives;
  std::vector<PreprocessorError> errors;
  std::unordered_map<std::string_view, std::string_view> included_files;  // path -> text
  std::uint32_t include_depth = 0;
  bool in_define_body = false;
  bool in_define_default = false;
  bool in_macro_arguments = false;
  KeywordStandard keyword_standard = KeywordStandard::V1800_2023;
  // Nested runs of the directive loop now open; bounded so hostile nesting ends cleanly.
  std::uint32_t run_depth = 0;
  // What macro expansion may still create in this call, counted in tokens plus
  // expansion links: each expanded token copies its use's whole link chain, so
  // self-feeding macros cost depth squared and must be cut off before memory is.
  std::uint64_t expansion_budget = kDefaultExpansionBudget;
  // Below this address the native stack is too short for one more nested run;
  // set by the driver from the calling thread's stack bounds.
  const char* stack_limit = nullptr;

  static constexpr std::uint64_t kDefaultExpansionBudget = std::uint64_t{1} << 24;

  // While set, the outermost run's output list (`sink_list`) goes to `sink` whenever it holds
  // kSinkPiece tokens, and is emptied; nothing reads that list back meanwhile. A piece (14 KiB)
  // is still in the first-level cache when the sink reads it.
  TokenSink* sink = nullptr;
  const std::vector<SpannedToken>* sink_list = nullptr;
  static constexpr std::size_t kSinkPiece = 256;

  // Set once a nested run was refused for want of stack (not for its depth): a caller that
  // preprocessed on a short stack may try again on a longer one.
  mutable bool stack_ran_out = false;

  bool stack_exhausted() const noexcept {
    const bool low = stack_limit != nullptr && static_cast<const char*>(__builtin_frame_address(0)) < stack_limit;
    if (low) [[unlikely]]
      stack_ran_out = true;
    return low;
  }
  // The stack limit for the calling thread, keeping a reserve for unwinding and errors.
  static const char* thread_stack_limit() noexcept;

  void err(PreprocessorError e) { errors.push_back(std::move(e)); }

  void define(SpannedString name, DefineBody body);
  bool undefine(std::string_view name);
  void undefineall();
  const Define* find_define(std::string_view name) const;
  std::optional<Span> get_define_decl(std::string_view name) const;
  std::optional<MacroTokens> get_macro_tokens(std::string_view name) const;

  void add_timescale(Timescale t, Span s) { timescales.emplace_back(t, s); }
  void add_cell_define(bool flag, Span s) { cell_defines.emplace_back(flag, s); }
  void add_default_nettype(Span s, std::uint8_t code) { default_nettypes.emplace_back(code, s); }
  void add_unconnected_drive(Span s, std::uint8_t code) { unconnected_drives.emplace_back(code, s); }
  // False when the number text is not plain decimal digits fitting in 32 bits.
  bool add_line_directive(std::string_view file_name, std::string_view line_number, Span directive);
  std::string_view get_line_directive_file(const Span& s) const;
  std::string_view get_line_directive_line(const Span& s, PreprocessorCache& cache);
  void reset_all(Span s);

  // Line of a span's end: one more than the "\n" bytes before it in its file.
  std::uint32_t line_of(const Span& s);
  // Notes a Newline token of a source whose text is not at hand, for line counting.
  void note_newline(std::string_view file, std::uint32_t end);

  // `include support.
  std::optional<std::filesystem::path> get_file_path(std::string_view name) const;
  std::optional<std::string_view> get_slice(const Span& s) const;

 private:
  void reindex();
  const std::vector<std::uint32_t>& line_index(std::string_view file);
  std::unordered_map<std::string_view, std::size_t> index_;  // name -> first definition
  // Per file, the offsets of its "\n" bytes, built once; or of the Newline tokens seen.
  std::unordered_map<std::string_view, std::vector<std::uint32_t>> line_starts_;
};

}  // namespace tarv_parser::preprocessor::state
