// preprocess and preprocess_from_lex: one call's cache, state and token source, the native
// driver, and the conversion of its output or its recorded errors into a PreprocessorResult.
#include <limits>
#include <optional>
#include <string>

#include "define.hpp"
#include "error_values.hpp"
#include "tarv_parser/preprocessor/preprocessor.hpp"

namespace tarv_python {

namespace {

namespace pp = tarv_parser::preprocessor;

// The caller's token list, converted one token at a time as the driver asks: tokens after the
// point where preprocessing stops are never converted. Token texts and file names are borrowed
// from the values, which live until the call ends; linked spans go to the cache.
class ValueTokenSource final : public pp::TokenSource {
 public:
  ValueTokenSource(const std::vector<SpannedTokenValue>& tokens, pp::PreprocessorCache& cache)
      : tokens_(tokens), cache_(cache) {}
  bool next(tarv_parser::SpannedToken& out) override {
    if (next_ == tokens_.size()) return false;
    const SpannedTokenValue& t = tokens_[next_++];
    out = {t.native_token(), t.native_span(cache_)};
    return true;
  }

 private:
  const std::vector<SpannedTokenValue>& tokens_;
  pp::PreprocessorCache& cache_;
  std::size_t next_ = 0;
};

// Runs the driver and converts what it gives. `cache` and the strings the tokens borrow from
// belong to the caller and outlive everything made here.
binding::Ref run(const ModuleState& st, pp::TokenSource& source,
                 std::vector<std::filesystem::path> include_paths,
                 const std::vector<DefineValue>& defines, pp::PreprocessorCache& cache) {
  pp::PreprocessorState state(std::move(include_paths), defines_to_native(defines, cache));
  std::optional<std::vector<tarv_parser::SpannedToken>> out = pp::preprocess(source, state, cache);
  FileNames names;
  if (out) {
    // Warnings stay behind: a successful result shows tokens only.
    std::vector<SpannedTokenValue> tokens = spanned_token_values(*out, names);
    return to_python(st, PreprocessorResultValue{PreprocessorResultValue::Ok{std::move(tokens)}});
  }
  std::vector<PreprocessorErrorValue> errors;
  errors.reserve(state.errors.size());
  for (const pp::PreprocessorError& e : state.errors) {
    errors.push_back(preprocessor_error_value(e, names));
  }
  return to_python(st, PreprocessorResultValue{PreprocessorResultValue::Err{std::move(errors)}});
}

}  // namespace

}  // namespace tarv_python

namespace tarv_python::iface {

binding::Ref preprocess(const ModuleState& st, std::string src, std::string file_name,
                        std::vector<std::filesystem::path> include_paths,
                        std::vector<DefineValue> defines) {
  if (src.size() > std::numeric_limits<std::uint32_t>::max()) {
    // Byte offsets are 32-bit; a longer text could not be spanned correctly.
    PyErr_SetString(PyExc_OverflowError, "source text of 4 GiB or more cannot be preprocessed");
    return {};
  }
  pp::PreprocessorCache cache;
  // The lexer runs as the driver pulls tokens; it needs the NUL after the text, which
  // std::string keeps.
  pp::TextTokenSource source(src, file_name);
  return run(st, source, std::move(include_paths), defines, cache);
}

binding::Ref preprocess_from_lex(const ModuleState& st, std::vector<SpannedTokenValue> tokens,
                                 std::vector<std::filesystem::path> include_paths,
                                 std::vector<DefineValue> defines) {
  pp::PreprocessorCache cache;
  ValueTokenSource source(tokens, cache);
  return run(st, source, std::move(include_paths), defines, cache);
}

}  // namespace tarv_python::iface
