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

// A parse error inside the preprocessor: the token found (EOI at the end), where, and what
// was expected.
inline std::string verbose_str(const tarv_parser::error::VerboseError& err) {
  std::string s = (err.found ? text_of(*err.found) : std::string("EOI")) + "@" + range(err.span) + " [";
  for (std::size_t i = 0; i < err.expected.size(); ++i) {
    const auto& x = err.expected[i];
    if (i) s += "|";
    s += x.kind == tarv_parser::error::Expectation::Kind::Label ? std::string(x.label()) : text_of(x.token());
  }
  return s + "]";
}

// The kind's name, then its fields in table order (generated with the kinds).
#include "tarv_parser/preprocessor/test_error_printer.inc"

inline std::string err_str(const PE& e) {
  return std::string(e.name()) + std::visit([](const auto& v) { return fields_of(v); }, e.value);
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
