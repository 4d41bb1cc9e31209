// Whole reports as printed without colour, compared with the texts in golden/.
// Set TARV_UPDATE_GOLDEN=1 to rewrite those texts from the current output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "report_test_util.hpp"
#include "tarv_parser/lexer/lexer.hpp"
#include "tarv_parser/preprocessor/preprocessor.hpp"
#include "tarv_parser/report/error_reports.hpp"
#include "tarv_parser/report/printing.hpp"

namespace {

namespace pp = tarv_parser::preprocessor;
using tarv_parser::SpannedToken;
using tarv_parser::Token;
using tarv_parser::TokenKind;
using tarv_parser::error::Expectation;
using tarv_parser::error::VerboseError;
using tarv_parser::report::ErrorReport;
using tarv_parser::report::IncludedSource;
using tarv_parser::report::Severity;
using tarv_parser::report::Span;

// Reads in binary mode, so byte offsets in the text match the file on disk. A file that can't be
// opened gives an empty string, not an error, so a golden text that does not exist yet shows up as
// a mismatch in expect_printed().
std::string read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs in a fresh directory, so that file names in the reports are short and stable.
class Golden : public ::testing::Test {
 protected:
  // The working directory belongs to the whole process, so the old one is kept for TearDown().
  // Relative names, such as `inc` in preprocess(), resolve inside dir_ from here on.
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path);
  }
  void TearDown() override { std::filesystem::current_path(old_); }

  void write(const std::string& rel, const std::string& body) { dir_.write(rel, body); }

  // Preprocesses `name` from disk with `inc` as the include directory.
  void preprocess(const std::string& name) {
    // Text, name, state and cache are stored in the fixture because the token source below is a
    // local that ends with this call, while tests go on using the tokens and errors.
    main_text_ = read(name);
    main_name_ = name;
    state_ = std::make_unique<pp::PreprocessorState>(std::vector<std::filesystem::path>{"inc"},
                                                     std::vector<pp::state::Define>{});
    pp::TextTokenSource source(main_text_, main_name_);
    out_ = pp::preprocess(source, *state_, cache_);
  }

  // Returns the first match in output order, as a reference into out_, so another preprocess()
  // call would invalidate it. It dereferences out_ unchecked: assert has_value() before calling.
  // When nothing matches, the exception fails the test.
  const SpannedToken& output_token(std::string_view text) {
    for (const SpannedToken& t : *out_) {
      if (t.token.has_text() && t.token.text() == text) return t;
    }
    throw std::runtime_error("no output token " + std::string(text));
  }

  // What printing the report does: load its sources, build the native report, render.
  void expect_printed(const ErrorReport& er, const std::string& golden,
                      const std::vector<IncludedSource>& included = {}) {
    report_test::Collect problems;
    auto printed = tarv_parser::report::printed_text(er, included, false, problems);
    // Inside a helper, ASSERT_TRUE leaves just the helper and the calling test carries on, so
    // expect_printed() belongs last in a test. The OsError is fetched only on failure, when the
    // variant does hold it.
    ASSERT_TRUE(std::holds_alternative<std::string>(printed))
        << std::get<tarv_parser::report::OsError>(printed).message;
    std::string text = std::get<std::string>(printed);
    // Problem lines become part of the compared text, so a label that is dropped with a message is
    // pinned by the golden text too.
    if (!problems.text.empty()) text += "--- problems ---\n" + problems.text;
    // SetUp() has changed directory by now, so a relative TARV_REPORT_GOLDEN_DIR would be looked
    // up under the temporary directory.
    const std::filesystem::path file = std::filesystem::path(TARV_REPORT_GOLDEN_DIR) / (golden + ".txt");
    // Just the first character of the variable is tested. The temporary stream closes at the end
    // of this statement, so the read below already sees the new text.
    if (const char* u = std::getenv("TARV_UPDATE_GOLDEN"); u && *u == '1') std::ofstream(file, std::ios::binary) << text;
    EXPECT_EQ(text, read(file)) << "rendered:\n" << text;
  }

  // Members are destroyed in reverse order, after TearDown() has left the directory: the tokens go
  // first, then state and cache, then the text, and dir_ last.
  report_test::TempDir dir_;
  std::filesystem::path old_;
  std::string main_text_, main_name_;
  pp::PreprocessorCache cache_;
  std::unique_ptr<pp::PreprocessorState> state_;
  std::optional<std::vector<SpannedToken>> out_;
};

TEST_F(Golden, ParseErrorInAPlainFile) {
  write("top.sv", "module top;\n  logic a, b, c;\n  assign a = b c;\nendmodule\n");
  const std::string text = read("top.sv");
  const auto tokens = tarv_parser::lexer::lex_all(text, "top.sv");
  const SpannedToken* c = nullptr;
  // `c` occurs at byte 26 in the declaration and at byte 44 after `b`. Overwriting the pointer on
  // each match leaves it on byte 44, where a `;` was expected.
  for (const SpannedToken& t : tokens) {
    if (t.token.has_text() && t.token.text() == "c") c = &t;  // the last one, after `b`
  }
  ASSERT_NE(c, nullptr);
  const VerboseError err{c->token, c->span,
                         {Expectation::of_token(Token::of(TokenKind::SColon)), Expectation::of_label("a number")}};
  expect_printed(std::get<ErrorReport>(tarv_parser::report::parse_error_report(err)), "parse_error_plain");
}

// OUTER expands to MIDDLE, that to INNER, and that to `y z`, so the line reads `assign x = y z;`.
// The token `z` stands where `;` should, and its span carries the chain of expansions.
TEST_F(Golden, ErrorInAMacroExpansionThreeLevelsDeep) {
  write("top.sv",
        "`define INNER y z\n"
        "`define MIDDLE `INNER\n"
        "`define OUTER `MIDDLE\n"
        "module top;\n"
        "  assign x = `OUTER;\n"
        "endmodule\n");
  preprocess("top.sv");
  ASSERT_TRUE(out_.has_value());
  const SpannedToken& z = output_token("z");
  const VerboseError err{z.token, z.span, {Expectation::of_token(Token::of(TokenKind::SColon))}};
  expect_printed(std::get<ErrorReport>(tarv_parser::report::parse_error_report(err)), "macro_three_deep");
}

TEST_F(Golden, ErrorInAFileIncludedNineLevelsDeep) {
  write("top.sv", "module top;\n`include \"l1.svh\"\nendmodule\n");
  // Writes l1 to l8, each including the next, so l9 lies nine includes below top.sv. That is past
  // the seven levels include_note() lists in full.
  for (int i = 1; i < 9; ++i) write("inc/l" + std::to_string(i) + ".svh", "`include \"l" + std::to_string(i + 1) + ".svh\"\n");
  write("inc/l9.svh", "// deepest\nwire w = `NOT_DEFINED;\n");
  preprocess("top.sv");
  // The error is taken from the state, and out_ is left unchecked, so this test says nothing about
  // whether tokens came back.
  ASSERT_EQ(state_->errors.size(), 1u);
  expect_printed(std::get<ErrorReport>(tarv_parser::report::preprocessor_error_report(state_->errors[0])),
                 "include_nine_deep");
}

TEST_F(Golden, MultiLineLabels) {
  const std::string text =
      "always_ff @(posedge clk) begin\n"
      "  if (rst)\n"
      "    q <= 0;\n"
      "  else\n"
      "    q <= d;\n"
      "end\n";
  // Covers the start of `from` through the end of the first `to` at or after it. For `if` and `0;`
  // that is 33..53, across two lines. Both strings must occur in the text, as a failed search is
  // not caught.
  auto span_of = [&](std::string_view from, std::string_view to) {
    const auto s = static_cast<std::uint32_t>(text.find(from));
    const auto e = static_cast<std::uint32_t>(text.find(to, s) + to.size());
    return Span{"flop.sv", s, e, nullptr, nullptr};
  };
  ErrorReport er{Severity::Warning, span_of("if", "0;"), "W1", "Reset branch without an else of its own", {}};
  er.labels.push_back({span_of("always_ff", "\nend"), Severity::Note, "in this block"});
  er.labels.push_back({span_of("if", "0;"), Severity::Warning, "reset branch"});
  er.labels.push_back({span_of("rst", "rst"), Severity::Error, "reset\nasserted high"});
  // Searching for `d;` finds byte 70; a bare `d` would stop earlier, inside `posedge`. The second
  // argument then ends the span after one character.
  er.labels.push_back({span_of("d;", "d"), Severity::Advice, "data"});
  expect_printed(er, "multi_line_labels", {{"flop.sv", text}});
}

TEST_F(Golden, TabsAndWideCharacters) {
  const std::string text =
      "\tlogic\t[7:0]\tdata;\n"
      "\t\tassign\tdata = 8'hzz;\t// 値\n"
      "/* 日本語 */ wire w;\n";
  // Lengths are in bytes, not columns: `値` takes three bytes in UTF-8, giving 45..48.
  auto span_of = [&](std::string_view what, std::size_t from = 0) {
    const auto s = static_cast<std::uint32_t>(text.find(what, from));
    return Span{"tabs.sv", s, s + static_cast<std::uint32_t>(what.size()), nullptr, nullptr};
  };
  ErrorReport er{Severity::Error, span_of("8'hzz"), "E2", "Width mismatch", {}};
  er.labels.push_back({span_of("[7:0]"), Severity::Note, "declared 8 bits wide"});
  er.labels.push_back({span_of("8'hzz"), Severity::Error, "assigned here"});
  er.labels.push_back({span_of("値"), Severity::Advice, "after a tab"});
  er.labels.push_back({span_of("w;"), Severity::Warning, "after wide characters"});
  expect_printed(er, "tabs", {{"tabs.sv", text}});
}

TEST_F(Golden, LabelAtTheEndOfTheFile) {
  write("eof.sv", "module top;\n  assign x = a +\n");
  const std::string text = read("eof.sv");
  const auto tokens = tarv_parser::lexer::lex_all(text, "eof.sv");
  // No found token is given, which stands for the end of input. The span is that of the last token
  // but one, so lex_all() must return at least two.
  const VerboseError err{std::nullopt, tokens[tokens.size() - 2].span, {Expectation::of_label("a string")}};
  expect_printed(std::get<ErrorReport>(tarv_parser::report::parse_error_report(err)), "end_of_file");
}

TEST_F(Golden, MissingSourcesAndUnfitRangesLeaveTheirLabelsOut) {
  write("inc/defs.svh", "`define BAD x y\n");
  write("top.sv", "`include \"defs.svh\"\nmodule top;\n  assign w = `BAD;\nendmodule\n");
  preprocess("top.sv");
  ASSERT_TRUE(out_.has_value());
  const SpannedToken& y = output_token("y");
  const VerboseError err{y.token, y.span, {Expectation::of_token(Token::of(TokenKind::SColon))}};
  auto er = std::get<ErrorReport>(tarv_parser::report::parse_error_report(err));
  er.labels.push_back({Span{"top.sv", 30, 20, nullptr, nullptr}, Severity::Warning, "reversed"});
  er.labels.push_back({Span{"top.sv", 500, 510, nullptr, nullptr}, Severity::Note, "past the end"});
  er.labels.push_back({Span{"top.sv", 20, 26, nullptr, nullptr}, Severity::Note, "still drawn"});
  expect_printed(er, "missing_source");
}

}  // namespace
