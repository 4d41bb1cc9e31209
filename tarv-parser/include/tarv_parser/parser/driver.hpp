// The one entry through which every caller parses (the Python module, the developer tool, the
// profile training, the fuzzers and the benchmarks): where each attempt runs and how often a
// text is parsed are decided in driver.cpp alone.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "tarv_parser/parser/parse.hpp"
#include "tarv_parser/preprocessor/preprocessor.hpp"
#include "tarv_parser/private_stack.hpp"

namespace tarv_parser::driver {

namespace pp = tarv_parser::preprocessor;
using parser::ParseOptions;
using parser::ParseOutcome;

struct Options {
  ParseOptions parse;
  // The stack of the parse: how deep input may nest depends on it alone, never on the
  // calling thread's.
  std::size_t stack_bytes = kParseStackBytes;
};

// Parses preprocessed tokens with `rule` (the top rule when null). What the tokens borrow (texts,
// the cache) must outlive the outcome's tree; the outcome keeps the packed copy it parses.
ParseOutcome parse_tokens(std::span<const SpannedToken> tokens, const Options& options = {},
                          parser::RuleFn rule = nullptr);
// The same over tokens already packed, which the outcome then shares.
ParseOutcome parse_tokens(std::shared_ptr<const parser::TokenList> tokens, const Options& options = {},
                          parser::RuleFn rule = nullptr);

// A whole text, preprocessed and then parsed. The tokens, the cache and the state stay here
// for as long as the tree that borrows from them is used.
struct TextParse {
  std::unique_ptr<pp::PreprocessorCache> cache;
  std::unique_ptr<pp::PreprocessorState> state;
  // The preprocessed tokens, packed; null when preprocessing failed (the errors are in
  // state->errors), and the outcome is then unset.
  std::shared_ptr<const parser::TokenList> tokens;
  ParseOutcome outcome;
};

// Makes the preprocessor's state for one attempt (include paths, and the predefined macros,
// whose spans the cache keeps): a text may be preprocessed again from the start.
using MakeState = std::function<std::unique_ptr<pp::PreprocessorState>(pp::PreprocessorCache&)>;

// `src` must be followed by a NUL byte in memory (std::string keeps one), as the lexer needs.
TextParse parse_text(std::string_view src, std::string_view file_name, const MakeState& make_state,
                     const Options& options = {});

}  // namespace tarv_parser::driver
