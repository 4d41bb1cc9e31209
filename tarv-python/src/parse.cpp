// parse and parse_from_preprocess: one call's cache, preprocessing (parse only), the native
// parse on a private stack, and the snapshot of its tree or its error in a ParserResult.
#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>

#include "define.hpp"
#include "error_values.hpp"
#include "tarv_parser/parser/parse.hpp"
#include "tarv_parser/preprocessor/preprocessor.hpp"
#include "tarv_parser/private_stack.hpp"
#include "tarv_parser/stack_limit.hpp"

namespace tarv_python {

namespace {

namespace pp = tarv_parser::preprocessor;
using tarv_parser::parser::ParseOutcome;

// How many threads a long text may be parsed on: TARV_PYTHON_THREADS when it is a whole number
// from 1 up, else the processors this process may run on, at most 8 (past that the parts that
// stay on one thread leave little to gain). Read at each call, so that a change to os.environ
// counts from the next parse.
std::uint32_t parse_threads() {
  if (const char* v = std::getenv("TARV_PYTHON_THREADS")) {
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(v, &end, 10);
    if (end != v && *end == '\0' && errno == 0 && n > 0) return static_cast<std::uint32_t>(std::min(n, 256L));
  }
  long n = 0;
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) n = CPU_COUNT(&set);
  if (n <= 0) n = static_cast<long>(std::thread::hardware_concurrency());
  return static_cast<std::uint32_t>(std::clamp(n, 1L, 8L));
}

// Switching to the private stack costs system calls (the C library saves and restores the
// signal mask each way), more than parsing a small file. So a text of at most this many tokens
// first parses on the calling thread's own stack, within kCallerStackBytes of it, when the
// thread has that much left; if that is not deep enough, it parses again from the start on the
// private stack, which alone decides how deep input may nest. The bound keeps a deep file from
// leaving much of the calling thread's stack committed.
constexpr std::size_t kCallerStackTokens = 16384;
constexpr std::uintptr_t kCallerStackBytes = std::uintptr_t{1} << 20;

// The limit for a parse on the calling stack, or 0 when the thread has too little left.
[[gnu::noinline]] std::uintptr_t caller_stack_budget() {
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  const std::uintptr_t limit = tarv_parser::current_thread_stack_limit();
  return here > limit && here - limit >= kCallerStackBytes ? here - kCallerStackBytes : 0;
}

// Parses the tokens (whose texts, file names and links outlive this call) and turns the outcome
// into a result: the tree as a snapshot that borrows nothing, or the error as values. How deep
// input may nest is decided on a stack of the parse's own, not by the calling thread's (Python
// threads often have small stacks); only the pages it touches are committed.
binding::Ref parse_tokens(const ModuleState& st, std::span<const tarv_parser::SpannedToken> tokens) {
  ParseOutcome outcome;
  // The snapshot takes the arena over as it is: no compaction first.
  tarv_parser::parser::ParseOptions options;
  options.compact = false;
  // Only a text long enough to split asks how many threads it may use (a system call).
  if (tokens.size() >= 2 * std::size_t{options.min_stretch_tokens}) options.threads = parse_threads();
  bool done = false;
  if (tokens.size() <= kCallerStackTokens)
    if (const std::uintptr_t budget = caller_stack_budget()) {
      tarv_parser::ScopedStackLimit limit(budget);
      outcome = tarv_parser::parser::parse(tokens, options);
      done = outcome.status != ParseOutcome::Status::StackExhausted;
    }
  if (!done)
    tarv_parser::run_on_private_stack(tarv_parser::kParseStackBytes,
                                      [&] { outcome = tarv_parser::parser::parse(tokens, options); });
  FileNames names;
  switch (outcome.status) {
    case ParseOutcome::Status::Ok: {
      SnapshotRef snap = build_snapshot(outcome.tree, outcome.roots.front(), names);
      const std::uint32_t at = snap.get()->root;
      NodeValue root(std::move(snap), at);
      outcome = ParseOutcome();  // the arena goes before the Python objects are made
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

binding::Ref parse(const ModuleState& st, std::string src, std::string file_name,
                   std::vector<std::filesystem::path> include_paths,
                   std::vector<DefineValue> defines) {
  if (src.size() > std::numeric_limits<std::uint32_t>::max()) {
    // Byte offsets are 32-bit; a longer text could not be spanned correctly.
    PyErr_SetString(PyExc_OverflowError, "source text of 4 GiB or more cannot be parsed");
    return {};
  }
  pp::PreprocessorCache cache;
  // The lexer runs as the preprocessor pulls tokens; it needs the NUL after the text, which
  // std::string keeps.
  pp::TextTokenSource source(src, file_name);
  pp::PreprocessorState state(std::move(include_paths), defines_to_native(defines, cache));
  std::optional<std::vector<tarv_parser::SpannedToken>> tokens = pp::preprocess(source, state, cache);
  if (!tokens) {
    FileNames names;
    std::vector<PreprocessorErrorValue> errors;
    errors.reserve(state.errors.size());
    for (const pp::PreprocessorError& e : state.errors) {
      errors.push_back(preprocessor_error_value(e, names));
    }
    return to_python(st, ParserResultValue{ParserResultValue::PreprocessorErr{std::move(errors)}});
  }
  // Recorded warnings are dropped: a parse shows its tree or its parse error only.
  return parse_tokens(st, *tokens);
}

binding::Ref parse_from_preprocess(const ModuleState& st, std::vector<SpannedTokenValue> tokens) {
  pp::PreprocessorCache cache;
  // Every token first: texts and file names borrowed from the values, links kept by the cache.
  std::vector<tarv_parser::SpannedToken> native;
  native.reserve(tokens.size());
  for (const SpannedTokenValue& t : tokens) native.push_back({t.native_token(), t.native_span(cache)});
  return parse_tokens(st, native);
}

}  // namespace tarv_python::iface
