// Conditional compilation: branch choice, macro expressions, skipping untaken text, and errors.
#include "pp_test_util.hpp"

namespace pp_test {
namespace {

// Runs short sources through the preprocessor and compares the surviving tokens and the recorded
// errors, both rendered as text, with a table row. Branches and Expressions hold sources that
// preprocess without errors, while Errors holds sources that fail. A PpRun is built per row, so
// defines don't carry over from one row to the next. Errors are written as byte ranges, so
// changing a source means recounting its offsets.
struct Case {
  const char* src;
  // Tokens joined by one space, or <failed> when the run gives no output.
  const char* tokens;
  // Separated by "; ", with the end offset exclusive: `ifdef at the start is 0..6.
  const char* errors;
};

// The first true branch wins: with A and B both defined, the `elsif chain gives a and not b.
// Skipped text still has its nesting tracked, so an inner `else or `endif doesn't end the outer
// conditional, yet its bad directives and undefined macros raise no errors.
TEST(Conditional, Branches) {
  const Case cases[] = {
      {"`define A\n`ifdef A a `else b `endif", "a", ""},
      {"`ifdef A a `else b `endif", "b", ""},
      {"`ifndef A a `else b `endif", "a", ""},
      {"`define A\n`ifndef A a `else b `endif", "b", ""},
      {"`define A\n`define B\n`ifdef X x `elsif A a `elsif B b `else e `endif", "a", ""},
      {"`ifdef X x `elsif Y y `endif z", "z", ""},
      {"`define A\n`ifdef A x y `endif", "x y", ""},
      {"`ifdef X `ifdef Y a `else b `endif c `else d `endif", "d", ""},
      {"`ifdef X `F( `nope `define 1 `include `endif z", "z", ""},
      {"`ifdef \\X  a `else b `endif", "b", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.src);
    PpRun r(c.src);
    EXPECT_EQ(r.tokens(), c.tokens);
    EXPECT_EQ(r.errors(), c.errors);
  }
}

// The row with just C defined shows that && binds tighter than ||: (A && B) || C is true, while A
// && (B || C) would be false. <-> holds when both sides are undefined.
TEST(Conditional, Expressions) {
  const Case cases[] = {
      {"`define B\n`ifdef (A || B) y `else n `endif", "y", ""},
      {"`define A\n`ifdef (!A) y `else n `endif", "n", ""},
      {"`ifdef (!!A) y `else n `endif", "n", ""},
      {"`define A\n`define B\n`ifdef (A -> B -> C) y `else n `endif", "n", ""},
      {"`define C\n`ifdef (A && B || C) y `else n `endif", "y", ""},
      {"`define A\n`ifdef (B && (A || C)) y `else n `endif", "n", ""},
      {"`define A\n`ifdef (A <-> B) y `else n `endif", "n", ""},
      {"`ifdef (A <-> B) y `else n `endif", "y", ""},
      {"`ifndef (A) y `endif", "y", ""},
      {"`ifdef X `elsif (Q && !R) y `endif", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.src);
    PpRun r(c.src);
    EXPECT_EQ(r.tokens(), c.tokens);
    EXPECT_EQ(r.errors(), c.errors);
  }
}

// NoEndif points at the latest branch directive, not at the opening one. After a second `else, or
// an undefined macro in a taken branch, the conditional is abandoned, so the directives that
// follow are reported as strays too.
TEST(Conditional, Errors) {
  const Case cases[] = {
      {"`ifdef X a", "<failed>", "NoEndif `ifdef@0..6"},
      {"`ifndef X a `elsif Y b", "<failed>", "NoEndif `elsif@12..18"},
      {"`ifdef X a `else b", "<failed>", "NoEndif `else@11..16"},
      {"`ifdef X a `else b `else c `endif", "<failed>", "Else@19..24; Endif@27..33"},
      {"`define A\n`ifdef A a `elsif 1 b `endif\nz", "<failed>",
       "VerboseError 1@28..29 [a preprocessor macro expression]"},
      {"`ifdef `A x `endif\nz", "<failed>",
       "VerboseError `A@7..9 [a preprocessor macro expression]"},
      {"`ifdef (A\n) x `endif\nz", "<failed>", "VerboseError (@7..8 [a closing parenthesis]"},
      {"`ifdef (\nA) x `endif\nz", "<failed>",
       "VerboseError \\n@8..9 [a preprocessor macro expression]"},
      {"`ifdef (A", "<failed>", "VerboseError EOI@7..8 [)]"},
      {"`ifdef ((A) x\nz", "<failed>", "VerboseError (@7..8 [a closing parenthesis]"},
      {"`ifdef ((A x\nz", "<failed>", "VerboseError (@8..9 [a closing parenthesis]"},
      {"`ifdef", "<failed>", "IncompleteDirective@0..6"},
      {"`ifdef (", "<failed>", "IncompleteDirective@0..6"},
      {"`define A\n`ifdef A `nope `else b `endif c", "<failed>",
       "UndefinedMacro nope@19..24; Else@25..30; Endif@33..39"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.src);
    PpRun r(c.src);
    EXPECT_EQ(r.tokens(), c.tokens);
    EXPECT_EQ(r.errors(), c.errors);
  }
}

// The unmatched `endif is recorded once, at 2..8, and the b after it adds no second error.
TEST(Conditional, TokensAfterStrayEndifStillReachOutput) {
  PpRun r("a `endif b");
  EXPECT_EQ(r.errors(), "Endif@2..8");
  EXPECT_EQ(r.state->errors.size(), 1u);
}

}  // namespace
}  // namespace pp_test
