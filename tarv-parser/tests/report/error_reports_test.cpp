// What the report of each preprocessor error kind and of a parse error says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_test_util.hpp"
#include "tarv_parser/preprocessor/preprocessor.hpp"
#include "tarv_parser/report/error_reports.hpp"

namespace {

using tarv_parser::Token;
using tarv_parser::TokenKind;
using tarv_parser::error::Expectation;
using tarv_parser::error::VerboseError;
using tarv_parser::report::ErrorReport;
using tarv_parser::report::OsError;
using tarv_parser::report::Severity;
using tarv_parser::report::Span;
using PE = tarv_parser::preprocessor::error::PreprocessorError;
using tarv_parser::preprocessor::error::IoErrorKind;

// The severity's numeric value indexes the string, so the letters must stay in the order of the
// enumerators. A severity that is added or moved needs the same change here.
char letter(Severity s) { return "EWAN"[static_cast<int>(s)]; }

// "CODE K@start message [K@start label; ...]".
std::string describe(const ErrorReport& r) {
  // Only start offsets are printed, so the ends of spans and their links need checks of their own,
  // as the later tests do.
  std::string s = r.code + " " + letter(r.kind) + "@" + std::to_string(r.span.start) + " " + r.message + " [";
  for (std::size_t i = 0; i < r.labels.size(); ++i) {
    if (i) s += "; ";
    // The letter is wrapped in a string because adding a char to a literal would move the pointer
    // instead of joining text.
    s += std::string(1, letter(r.labels[i].kind)) + "@" + std::to_string(r.labels[i].span.start) + " " + r.labels[i].message;
  }
  return s + "]";
}

// Building a report can fail with an operating system error. Printing that case as text lets a
// test compare either outcome with one string.
std::string describe(const tarv_parser::report::OsResult<ErrorReport>& r) {
  if (auto* e = std::get_if<OsError>(&r)) return "OsError " + e->message;
  return describe(std::get<ErrorReport>(r));
}

// The span is one byte long and has no links, so a test's expected offsets are the numbers it
// passes in.
Span at(std::uint32_t start) { return Span{"f.sv", start, start + 1, nullptr, nullptr}; }
Token ident(std::string_view t) { return Token::with_text(TokenKind::SimpleIdentifier, t); }

// The two spans start at 1 and 2, so the expected text shows which one became the report's
// location and which one each label uses. For a redefinition the report is at 1, the new
// definition, while the note about the old one at 2 comes first. The table is written by hand: a
// new error kind needs its own row, and label order is part of what is compared.
TEST(PreprocessorErrorReport, EveryKindHasItsCodeMessageAndLabels) {
  const Span a = at(1), b = at(2);
  const struct {
    PE error;
    std::string want;
  } cases[] = {
      {PE::Endif{a}, "PP1 E@1 Unexpected `endif [E@1 Unexpected `endif]"},
      {PE::NoEndif{Token::of(TokenKind::DirIfdef), a}, "PP2 E@1 No matching `endif for `ifdef [E@1 No matching `endif]"},
      {PE::Elsif{a}, "PP3 E@1 Unexpected `elsif [E@1 Unexpected `elsif]"},
      {PE::Else{a}, "PP4 E@1 Unexpected `else [E@1 Unexpected `else]"},
      {PE::EndKeywords{a}, "PP5 E@1 `end_keywords with no previous `begin_keywords [E@1 No matching `begin_keywords]"},
      {PE::NoEndKeywords{a}, "PP6 E@1 `begin_keywords with no matching `end_keywords [E@1 No matching `end_keywords]"},
      {PE::InvalidDefineParameter{Token::of(TokenKind::Plus), a},
       "PP7 E@1 Found +, expected a preprocessor macro parameter/identifier [E@1 Unexpected +]"},
      {PE::InvalidDefineArgument{ident("q"), a},
       "PP7 E@1 Found identifier 'q', expected a comma, ), or a preprocessor macro argument [E@1 Unexpected identifier 'q']"},
      {PE::InvalidVersionSpecifier{Token::with_text(TokenKind::StringLiteral, "abc"), a},
       "PP8 E@1 abc is not a valid version specifier [E@1 Invalid version specifier]"},
      {PE::InvalidVersionSpecifier{ident("abc"), a},
       "PP8 E@1 identifier 'abc' isn't a version specifier [E@1 Invalid version specifier]"},
      {PE::InvalidVersionSpecifier{Token::with_text(TokenKind::TripleQuoteStringLiteral, "abc"), a},
       "PP8 E@1 string \"\"\"abc\"\"\" isn't a version specifier [E@1 Invalid version specifier]"},
      {PE::IncompleteDirective{a}, "PP9 E@1 Incomplete directive [E@1 Expected a complete directive]"},
      {PE::IncompleteDefine{Token::of(TokenKind::Newline), a},
       "PP10 E@1 Found " + Token::of(TokenKind::Newline).display() +
           ", expected more in the preprocessor definition [E@1 Expected more after]"},
      {PE::UndefinedMacro{"M", a}, "PP11 E@1 M has not been previously defined [E@1 Not previously defined]"},
      {PE::DuplicateMacroParameter{"M", "p", a, b},
       "PP14 E@1 'p' was already declared as a macro parameter for M "
       "[N@2 Previously declared here; E@1 Duplicate parameter declaration]"},
      {PE::NoDefaultAfterDefault{"p", a, "q", b},
       "PP15 E@2 No default specified for argument after one with a default "
       "[N@1 p had a default specified; E@2 No default specified for q]"},
      {PE::NoMacroArguments{"M", a, b},
       "PP16 E@2 Expected arguments when using M [N@1 Macro defined here; E@2 Expected arguments not present]"},
      {PE::TooManyMacroArguments{"M", a, b, 2, 3},
       "PP17 E@2 M expected 2 arguments, but 3 were provided "
       "[N@1 Macro definition expects 2 arguments; E@2 3 arguments provided]"},
      {PE::MissingMacroArgument{a, b, "p"},
       "PP18 E@2 'p' wasn't specified and has no default [N@1 Macro defined here; E@2 Missing argument]"},
      {PE::InvalidIdentifierFormation{"p", a},
       "PP19 E@1 The argument for 'p' cannot be concatenated into an identifier [E@1 No valid conversion to identifier]"},
      {PE::InvalidRelativeTimescales{a, {}},
       "PP20 E@1 Time precision is larger than the time unit [E@1 Cannot have delay unit be smaller than precision]"},
      {PE::IncompleteMacroWithToken{ident("x"), a},
       "PP21 E@1 Usage of identifier 'x' resulted in an incomplete macro "
       "[E@1 Expected a complete macro argument or escaped newline after]"},
      {PE::Include{"a.svh", a, IoErrorKind::NotFound}, "PP22 E@1 Error when reading a.svh [E@1 entity not found]"},
      {PE::IncludeDepth{a}, "PP23 E@1 Max include depth reached [E@1 Check for an `include loop]"},
      {PE::VerboseError{VerboseError{ident("x"), a, {Expectation::of_label("a preprocessor macro name")}}},
       "PP24 E@1 found identifier 'x', expected a preprocessor macro name [E@1 Didn't expect identifier 'x']"},
      {PE::NotPreviouslyDefinedMacro{"M", a},
       "PP13 W@1 Undefining M, which has not been previously defined [W@1 Not previously defined]"},
      {PE::RedefinedMacro{"M", a, b}, "PP12 W@1 Redefining M [N@2 Previously defined here; W@1 Redefined here]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error.name());
    EXPECT_EQ(describe(tarv_parser::report::preprocessor_error_report(c.error)), c.want);
  }
}

// This kind is answered with an exception, not with the OS error alternative, so a caller cannot
// find it by inspecting the result.
TEST(PreprocessorErrorReport, InternalOutcomesHaveNoReport) {
  EXPECT_THROW(tarv_parser::report::preprocessor_error_report(PE::EndOfLine{at(1)}),
               tarv_parser::preprocessor::InternalError);
}

// The links are compared as pointers: the report refers to the same Span objects as the error and
// does not copy them. Whatever owns those spans must therefore outlive the report.
TEST(PreprocessorErrorReport, SpansKeepTheirLinks) {
  const Span body = at(40);
  const Span site{"top.sv", 3, 20, nullptr, nullptr};
  const Span use{"inc.svh", 9, 11, &body, &site};
  auto r = std::get<ErrorReport>(tarv_parser::report::preprocessor_error_report(PE::UndefinedMacro{"M", use}));
  EXPECT_EQ(r.span.expanded_from, &body);
  EXPECT_EQ(r.span.included_from, &site);
  EXPECT_EQ(r.labels[0].span.expanded_from, &body);
}

// Repeats are dropped and the order of first appearance is kept, so semicolon, comma, semicolon,
// comma leaves two entries. Even two entries are joined with a comma before "or", which is why the
// last row reads `;` and then `, or a comma`. An empty list still gives a phrase that fits after
// "expected".
TEST(ParseErrorReport, ExpectationsAreDistinctAndJoinedWithOr) {
  const Token semi = Token::of(TokenKind::SColon);
  const Token comma = Token::of(TokenKind::Comma);
  const struct {
    std::vector<Expectation> expected;
    const char* text;
  } cases[] = {
      {{}, "something else"},
      {{Expectation::of_label("an identifier")}, "an identifier"},
      {{Expectation::of_label("an identifier"), Expectation::of_label("a number")}, "an identifier, or a number"},
      {{Expectation::of_label("an identifier"), Expectation::of_label("a number"), Expectation::of_label("a string")}, "an identifier, a number, or a string"},
      {{Expectation::of_label("an identifier"), Expectation::of_label("an identifier"), Expectation::eoi()}, "an identifier, or end of input"},
      {{Expectation::eoi(), Expectation::eoi()}, "end of input"},
      {{Expectation::of_token(semi), Expectation::of_token(comma), Expectation::of_token(semi),
        Expectation::of_token(comma)},
       ";, or a comma"},
  };
  for (const auto& c : cases) EXPECT_EQ(tarv_parser::report::expected_text(c.expected), c.text);

  // Both functions give the same message and label for this error. The first sets the code P1, the
  // second takes the code from its caller.
  const VerboseError err{ident("x"), at(5), {}};
  EXPECT_EQ(describe(tarv_parser::report::parse_error_report(err)),
            "P1 E@5 found identifier 'x', expected something else [E@5 Didn't expect identifier 'x']");
  EXPECT_EQ(describe(tarv_parser::report::report_with_code(err, "X9")),
            "X9 E@5 found identifier 'x', expected something else [E@5 Didn't expect identifier 'x']");
}

// With no token found, the error's own offsets are not used. The span passed in is 100..101, but
// the file holds 120 bytes, so the report and its label both become the empty range 120..120. The
// file name and the include link are carried over unchanged.
TEST(ParseErrorReport, EndOfInputPointsJustPastTheFilesLastByte) {
  report_test::TempDir dir;
  const std::string path = dir.write("eoi.sv", std::string(120, 'x'));
  const Span site{"top.sv", 3, 20, nullptr, nullptr};
  const VerboseError err{std::nullopt, Span{path, 100, 101, nullptr, &site}, {Expectation::of_label("a string")}};
  auto r = std::get<ErrorReport>(tarv_parser::report::parse_error_report(err));
  EXPECT_EQ(describe(r), "P1 E@120 found end of input, expected a string [E@120 Didn't expect end of input]");
  EXPECT_EQ(r.span.end, 120u);
  EXPECT_EQ(r.span.file, path);
  EXPECT_EQ(r.span.included_from, &site);
  EXPECT_EQ(r.labels[0].span.end, 120u);

  // A file that cannot be looked at: an OS error and no report.
  const std::string gone_path = (dir.path / "gone.sv").string();
  // The position comes from the file's size, so a missing file leaves nothing to point at and the
  // result is the OS error, code 2. Errors that found a token are reported above for `f.sv`
  // without that file being created.
  const VerboseError gone{std::nullopt, Span{gone_path, 0, 0, nullptr, nullptr}, {}};
  EXPECT_EQ(describe(tarv_parser::report::parse_error_report(gone)), "OsError No such file or directory (os error 2)");
  EXPECT_EQ(std::get<OsError>(tarv_parser::report::parse_error_report(gone)).code, 2);
  // The explicit length keeps the NUL and the byte after it in the name. Built from the literal
  // alone, the view would stop at `a` and name a different file.
  const VerboseError nul{std::nullopt, Span{std::string_view("a\0b", 3), 0, 0, nullptr, nullptr}, {}};
  EXPECT_TRUE(std::holds_alternative<OsError>(tarv_parser::report::parse_error_report(nul)));
  // The preprocessor's VerboseError kind fails the same way.
  EXPECT_TRUE(std::holds_alternative<OsError>(tarv_parser::report::preprocessor_error_report(PE::VerboseError{gone})));
}

// The use has an expansion link to offset 40, and the old definition at 2 has none. That link adds
// two labels, at 9 and at 40, just before the use's own label, so two labels in the error report
// become four in the diagnostic.
TEST(ErrorReportToReport, MapsKindsAndAddsLabelsInOrder) {
  const Span body = at(40);
  const Span use{"f.sv", 9, 11, &body, nullptr};
  auto r = std::get<ErrorReport>(tarv_parser::report::preprocessor_error_report(PE::RedefinedMacro{"M", use, at(2)}));
  // The report needs a name because `d` is used as a reference into it for the rest of the test.
  const auto report = r.to_report();
  const auto& d = report.diagnostic();
  EXPECT_EQ(d.kind, tarv_parser::diagnostic::Kind::warning());
  EXPECT_EQ(d.code, "PP12");
  // The location is the use at 9, not the macro body at 40 that it expanded from.
  EXPECT_EQ(d.location.start, 9u);
  std::vector<std::string> labels;
  for (const auto& l : d.labels) labels.push_back(std::to_string(l.start) + " " + l.message);
  EXPECT_EQ(labels, (std::vector<std::string>{"2 Previously defined here", "9 Expanded here", "40 Original token",
                                              "9 Redefined here"}));
  EXPECT_EQ(d.labels[0].colour, tarv_parser::report::kNoteColour);
  // The label of the warning itself has moved from index 1 to index 3, behind the two added for
  // the expansion, and takes the warning colour while the first label keeps the note colour.
  EXPECT_EQ(d.labels[3].colour, tarv_parser::diagnostic::kYellow);
}

}  // namespace
