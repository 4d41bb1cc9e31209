// Shared helpers of the preprocessor tests: run a source, render tokens and errors compactly.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "tarv_parser/preprocessor/preprocessor.hpp"

namespace pp_test {

namespace pp = tarv_parser::preprocessor;
using tarv_parser::Span;
using tarv_parser::SpannedToken;
using tarv_parser::Token;
using tarv_parser::TokenKind;
using PE = pp::error::PreprocessorError;

// A token as written-ish: text kinds by their text (strings quoted, macros with
// their grave accent), the rest by canonical text.
inline std::string text_of(const Token& t) {
  switch (t.kind) {
    case TokenKind::StringLiteral: return "\"" + std::string(t.text()) + "\"";
    case TokenKind::TripleQuoteStringLiteral: return "\"\"\"" + std::string(t.text()) + "\"\"\"";
    case TokenKind::TextMacro: return "`" + std::string(t.text());
    case TokenKind::Comma: return ",";
    case TokenKind::Newline: return "\\n";
    default: return std::string(t.has_text() ? t.text() : t.as_str());
  }
}

inline std::string join(const std::vector<SpannedToken>& toks) {
  std::string s;
  for (const auto& t : toks) {
    if (!s.empty()) s += ' ';
    s += text_of(t.token);
  }
  return s;
}

inline std::string range(const Span& s) {
  return std::to_string(s.start) + ".." + std::to_string(s.end);
}

// A span with its links: file:start..end, then `<` and each expansion link, `^` the include link.
inline std::string span_str(const Span& s) {
  std::string out = std::string(s.file) + ":" + range(s);
  for (const Span* e = s.expanded_from; e != nullptr; e = e->expanded_from) {
    out += " <" + std::string(e->file) + ":" + range(*e);
  }
  if (s.included_from != nullptr) out += " ^" + span_str(*s.included_from);
  return out;
}

// Kind name and the main span's range; texts where the kind carries some.
inline std::string err_str(const PE& e) {
  std::string n(e.name());
  return std::visit(
      [&](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, PE::Endif>) return n + "@" + range(v.endif_span);
        else if constexpr (std::is_same_v<T, PE::NoEndif>) return n + " " + text_of(v.cond_token) + "@" + range(v.cond_token_span);
        else if constexpr (std::is_same_v<T, PE::Elsif>) return n + "@" + range(v.elsif_span);
        else if constexpr (std::is_same_v<T, PE::Else>) return n + "@" + range(v.else_span);
        else if constexpr (std::is_same_v<T, PE::EndKeywords>) return n + "@" + range(v.end_keywords_span);
        else if constexpr (std::is_same_v<T, PE::NoEndKeywords>) return n + "@" + range(v.begin_keywords_span);
        else if constexpr (std::is_same_v<T, PE::InvalidDefineParameter> || std::is_same_v<T, PE::InvalidDefineArgument> || std::is_same_v<T, PE::IncompleteDefine>)
          return n + " " + text_of(v.other_token) + "@" + range(v.other_span);
        else if constexpr (std::is_same_v<T, PE::InvalidVersionSpecifier>) return n + " " + text_of(v.invalid_version) + "@" + range(v.invalid_version_span);
        else if constexpr (std::is_same_v<T, PE::IncompleteDirective>) return n + "@" + range(v.directive_span);
        else if constexpr (std::is_same_v<T, PE::UndefinedMacro>) return n + " " + v.undefined_name + "@" + range(v.undefined_span);
        else if constexpr (std::is_same_v<T, PE::DuplicateMacroParameter>) return n + " " + v.define_name + "." + v.param_name + "@" + range(v.dup_span) + "/" + range(v.prev_span);
        else if constexpr (std::is_same_v<T, PE::NoDefaultAfterDefault>) return n + " " + v.default_param + "@" + range(v.default_param_span) + " " + v.non_default_param + "@" + range(v.non_default_param_span);
        else if constexpr (std::is_same_v<T, PE::NoMacroArguments>) return n + " " + v.macro_name + "@" + range(v.use_span) + " def@" + range(v.define_span);
        else if constexpr (std::is_same_v<T, PE::TooManyMacroArguments>) return n + " " + v.macro_name + "@" + range(v.use_span) + " " + std::to_string(v.expected) + "/" + std::to_string(v.found);
        else if constexpr (std::is_same_v<T, PE::MissingMacroArgument>) return n + " " + v.param_name + "@" + range(v.use_span);
        else if constexpr (std::is_same_v<T, PE::InvalidIdentifierFormation>) return n + " " + v.param_name + "@" + range(v.arg_span);
        else if constexpr (std::is_same_v<T, PE::InvalidRelativeTimescales>) return n + "@" + range(v.timescale_span);
        else if constexpr (std::is_same_v<T, PE::IncompleteMacroWithToken>) return n + " " + text_of(v.error_token) + "@" + range(v.error_span);
        else if constexpr (std::is_same_v<T, PE::Include>) return n + " " + v.include_path + "@" + range(v.include_path_span) + " " + std::string(pp::error::io_error_phrase(v.read_err));
        else if constexpr (std::is_same_v<T, PE::IncludeDepth>) return n + "@" + range(v.include_span);
        else if constexpr (std::is_same_v<T, PE::VerboseError>) {
          std::string s = n + " " + (v.err.found ? text_of(*v.err.found) : std::string("EOI")) + "@" + range(v.err.span) + " [";
          for (std::size_t i = 0; i < v.err.expected.size(); ++i) {
            const auto& x = v.err.expected[i];
            if (i) s += "|";
            s += x.kind == tarv_parser::error::Expectation::Kind::Label ? std::string(x.label()) : text_of(x.token());
          }
          return s + "]";
        }
        else if constexpr (std::is_same_v<T, PE::NotPreviouslyDefinedMacro>) return n + " " + v.macro_name + "@" + range(v.macro_span);
        else if constexpr (std::is_same_v<T, PE::RedefinedMacro>) return n + " " + v.macro_name + "@" + range(v.redef_span) + "/" + range(v.prev_def_span);
        else if constexpr (std::is_same_v<T, PE::EndOfLine>) return n;
        else return n;
      },
      e.value);
}

// One preprocessing call over a text, owning everything its tokens point into.
struct PpRun {
  std::string text;
  std::string file;
  std::unique_ptr<pp::PreprocessorCache> cache = std::make_unique<pp::PreprocessorCache>();
  std::unique_ptr<pp::PreprocessorState> state;
  std::optional<std::vector<SpannedToken>> out;

  PpRun(std::string src, std::vector<std::filesystem::path> paths = {},
      std::vector<pp::state::Define> defines = {}, std::string name = "top.sv")
      : text(std::move(src)), file(std::move(name)) {
    state = std::make_unique<pp::PreprocessorState>(std::move(paths), std::move(defines));
    pp::TextTokenSource source(text, file);
    out = pp::preprocess(source, *state, *cache);
  }

  bool ok() const { return out.has_value(); }
  std::string tokens() const { return out ? join(*out) : std::string("<failed>"); }
  std::string errors() const {
    std::string s;
    for (const auto& e : state->errors) {
      if (!s.empty()) s += "; ";
      s += err_str(e);
    }
    return s;
  }
};

// A table row: source text, the joined output tokens (or "<failed>") and the recorded errors.
struct Case {
  const char* src;
  const char* tokens;
  const char* errors;
};

template <std::size_t N>
void expect_cases(const Case (&cases)[N]) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.src);
    PpRun r(c.src);
    EXPECT_EQ(r.tokens(), c.tokens);
    EXPECT_EQ(r.errors(), c.errors);
  }
}

// A temporary directory removed at the end of the test.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tarv_pp_XXXXXX").string();
    path = ::mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path write(const std::string& rel, const std::string& body) const {
    auto p = path / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << body;
    return p;
  }
};

}  // namespace pp_test
