// The directive handlers the directive loop dispatches to; each returns nothing or one error.
#pragma once
#include <optional>
#include <vector>

#include "tarv_parser/preprocessor/preprocessor.hpp"

namespace tarv_parser::preprocessor {

using Result = std::optional<PreprocessorError>;
using Tokens = std::vector<SpannedToken>;
using lexer::tokens::TokenKind;
namespace E = error;
using PE = error::PreprocessorError;

// Gives the directive handlers a common calling form: they read from the iterator, change the
// shared state and, where they can fail, return an optional error. An empty result means no error,
// but an error is not always a failure. Endif, Else, Elsif, EndOfLine and EndOfArgument also
// travel this way, and the handler that started the nested run consumes them. A caller must
// therefore check the kind before treating a result as fatal.
inline bool is(const SpannedToken& t, TokenKind k) noexcept { return t.token.kind == k; }

namespace keywords {
Result preprocess_keyword_standard(TokenIterator& it, Tokens& out, PreprocessorState& state,
                                   PreprocessorCache& cache, const Span& directive);
}
namespace timescale {
Result get_timescale(TokenIterator& it, PreprocessorState& state, PreprocessorCache& cache,
                     const Span& directive, std::uint8_t& magnitude, std::uint8_t& unit);
Result preprocess_timescale(TokenIterator& it, PreprocessorState& state, PreprocessorCache& cache,
                            const Span& directive);
}
namespace implicit_nettype {
Result preprocess_default_nettype(TokenIterator& it, PreprocessorState& state,
                                  PreprocessorCache& cache, const Span& directive);
}
namespace unconnected {
Result preprocess_unconnected_drive(TokenIterator& it, PreprocessorState& state,
                                    const Span& directive);
void preprocess_nounconnected_drive(PreprocessorState& state, const Span& directive);
}
namespace line {
Result preprocess_line(TokenIterator& it, PreprocessorState& state, PreprocessorCache& cache,
                       const Span& directive);
}
namespace define {
Result preprocess_define(TokenIterator& it, PreprocessorState& state, PreprocessorCache& cache,
                         const Span& directive);
Result preprocess_undefine(TokenIterator& it, PreprocessorState& state, const Span& directive);
}
namespace text_macro {
// Expands the use `use` (a TextMacro token read at expansion depth `depth`).
Result preprocess_macro(TokenIterator& it, PreprocessorState& state, PreprocessorCache& cache,
                        const SpannedToken& use, std::uint32_t depth);
// Substitutes the arguments (in formal-parameter order) into a replacement list.
Result replace_macro_tokens(const Tokens& body,
                            const std::vector<std::pair<std::string_view, Tokens>>& args,
                            PreprocessorState& state, PreprocessorCache& cache, Tokens& out);
}
namespace include {
// Tokens of the included file are appended to the same `out`. The include depth is raised only
// around the nested run and lowered before its result is returned, so a failing file leaves the
// count balanced.
Result preprocess_include(TokenIterator& it, Tokens& out, PreprocessorState& state,
                          PreprocessorCache& cache, const Span& directive);
}
namespace conditional_compilation {
// `ifdef` is false for the negated form, and the first branch is taken when the condition equals
// it: an undefined name with false gives a taken branch.
Result preprocess_ifdef(TokenIterator& it, Tokens& out, PreprocessorState& state,
                        PreprocessorCache& cache, const Span& directive, bool ifdef);
}

// Raises `flag` for the life of the guard and puts its old value back.
class FlagGuard {
 public:
  // The old value is saved before the new one is written. When guards nest on a flag that is
  // already true, the inner one puts back true, not false.
  FlagGuard(bool& flag, bool value) noexcept : flag_(flag), old_(flag) { flag_ = value; }
  ~FlagGuard() { flag_ = old_; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;

 private:
  // Held by reference, so the flag must outlive the guard.
  bool& flag_;
  bool old_;
};

}  // namespace tarv_parser::preprocessor
