// parse and parse_from_preprocess: the arguments in, the native driver's outcome out (the
// snapshot of its tree, its error, or the preprocessor's errors) as a ParserResult.
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>

#include "define.hpp"
#include "error_values.hpp"
#include "tarv_parser/parser/driver.hpp"

namespace tarv_python {

namespace {

namespace pp = tarv_parser::preprocessor;
using tarv_parser::parser::ParseOutcome;

// The snapshot takes the arena over as it is: no compaction first.
tarv_parser::driver::Options driver_options() {
  tarv_parser::driver::Options options;
  options.parse.compact = false;
  return options;
}

// Turns the outcome into a result: the tree as a snapshot that borrows nothing, or the error as
// values; the outcome's arena goes before the Python objects are made.
binding::Ref outcome_to_python(const ModuleState& st, ParseOutcome& outcome) {
  FileNames names;
  switch (outcome.status) {
    case ParseOutcome::Status::Ok: {
      SnapshotRef snap = build_snapshot(outcome.tree, outcome.roots.front(), names);
      const std::uint32_t at = snap.get()->root;
      NodeValue root(std::move(snap), at);
      outcome = ParseOutcome();
      return to_python(st, ParserResultValue{ParserResultValue::Ok{std::move(root)}});
    }
    case ParseOutcome::Status::Error:
      return to_python(st, ParserResultValue{
                               ParserResultValue::ParserErr{verbose_error_value(outcome.error, names)}});
    case ParseOutcome::Status::StackExhausted:
      PyErr_SetString(PyExc_RecursionError, outcome.message.c_str());
      return {};
    case ParseOutcome::Status::Internal:
      break;
  }
  throw std::logic_error(outcome.message);
}

}  // namespace

}  // namespace tarv_python

namespace tarv_python::iface {

binding::Ref parse(const ModuleState& st, binding::StrView src_arg, std::string file_name,
                   std::vector<std::filesystem::path> include_paths,
                   std::vector<DefineValue> defines) {
  // The text as the interpreter keeps it: NUL-terminated, as the lexer needs, and not copied.
  const std::string_view src = src_arg.text;
  if (src.size() > std::numeric_limits<std::uint32_t>::max()) {
    // Byte offsets are 32-bit; a longer text could not be spanned correctly.
    PyErr_SetString(PyExc_OverflowError, "source text of 4 GiB or more cannot be parsed");
    return {};
  }
  // Each attempt gets its own state (the defines' spans live in that attempt's cache).
  tarv_parser::driver::TextParse parsed = tarv_parser::driver::parse_text(
      src, file_name,
      [&](pp::PreprocessorCache& cache) {
        return std::make_unique<pp::PreprocessorState>(include_paths, defines_to_native(defines, cache));
      },
      driver_options());
  if (!parsed.tokens) {
    FileNames names;
    std::vector<PreprocessorErrorValue> errors;
    errors.reserve(parsed.state->errors.size());
    for (const pp::PreprocessorError& e : parsed.state->errors) errors.push_back(preprocessor_error_value(e, names));
    return to_python(st, ParserResultValue{ParserResultValue::PreprocessorErr{std::move(errors)}});
  }
  // Recorded warnings are dropped: a parse shows its tree or its parse error only. The tokens
  // are read once more, for the snapshot's places: their unused room goes first.
  parsed.tokens->give_back_room();
  return outcome_to_python(st, parsed.outcome);
}

binding::Ref parse_from_preprocess(const ModuleState& st, std::vector<SpannedTokenValue> tokens) {
  pp::PreprocessorCache cache;
  // Every token first: texts and file names borrowed from the values, links kept by the cache.
  std::vector<tarv_parser::SpannedToken> native;
  native.reserve(tokens.size());
  for (const SpannedTokenValue& t : tokens) native.push_back({t.native_token(), t.native_span(cache)});
  ParseOutcome outcome = tarv_parser::driver::parse_tokens(native, driver_options());
  return outcome_to_python(st, outcome);
}

}  // namespace tarv_python::iface
