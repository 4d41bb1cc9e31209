// `define and `undef: parameter lists, defaults, bodies with continued lines, and their errors.
#include "pp_test_util.hpp"

namespace pp_test {
namespace {

// Checks how macro definitions are parsed, stored, replaced and removed. The table goes through
// expect_cases, which compares output and errors as text, while the later tests build a very long
// parameter list or look into state->defines directly. Error ranges are byte offsets, and errors
// about two places put the offending one first and the earlier one after a slash: in `define
// A(x,x) the second x is 12..13 and the first 10..11.
TEST(Define, Table) {
  // Defaults and bodies expand at different times. A default of `B is fixed when A is defined, so
  // it still gives 5 after `undef B; a body of `B waits until A is used, so B may be defined
  // later. Undefining an unknown name records an error but the output survives.
  const Case cases[] = {
      {"`define A\nx `A y", "x y", ""},
      {"`define A", "", ""},
      {"`define A (x)\n`A", "( x )", ""},
      {"`define A(x,y=1) x y\n`A(2)", "2 1", ""},
      {"`define A(y, x=(1,2)) y x\n`A(0)", "0 ( 1 , 2 )", ""},
      {"`define A(\nx, y=1,\nz=2) x y z\n`A(a)", "a 1 2", ""},
      {"`define A a \\\n b // c \\\n c\n`A", "a b c", ""},
      {"`define B 5\n`define A(y,x=`B) y x\n`undef B\n`A(0)", "0 5", ""},
      {"`define A `B\n`define B 7\n`A", "7", ""},
      {"`define A(x \\\n)\n`A(1) z", "z", ""},
      {"`define A(x) /* c */ x // d\n`A(1)", "1", ""},
      {"`undef A x", "x", "NotPreviouslyDefinedMacro A@7..8"},
      {"`define A 1\n`undef A `A", "<failed>", "UndefinedMacro A@21..23"},
      // Errors.
      {"`define A()\nz", "<failed>", "InvalidDefineParameter )@10..11"},
      {"`define A(x,x) x\nz", "<failed>", "DuplicateMacroParameter A x@12..13/10..11"},
      {"`define A(x=1,y) x\nz", "<failed>", "NoDefaultAfterDefault x@10..11 y@14..15"},
      {"`define A(x=1\nz", "<failed>", "IncompleteDefine (@9..10"},
      {"`define A(x,\ny) x\nz", "<failed>", "IncompleteDefine ,@11..12"},
      {"`define A(x y) x\nz", "<failed>", "InvalidDefineArgument y@12..13"},
      {"`define A(x", "<failed>", "IncompleteDefine (@9..10"},
      {"`define A(x,", "<failed>", "IncompleteDefine ,@11..12"},
      {"`define A(x=(1]) x\nz", "<failed>", "IncompleteMacroWithToken ]@14..15"},
      {"`define A(module) x\nz", "<failed>", "InvalidDefineParameter module@10..16"},
      {"`define", "<failed>", "IncompleteDirective@0..7"},
      {"`define module x\nz", "<failed>",
       "VerboseError module@8..14 [a preprocessor macro name]"},
      {"`undef", "<failed>", "IncompleteDirective@0..6"},
      {"`undef 1\nz", "<failed>", "VerboseError 1@7..8 [a preprocessor macro name]"},
      // A failed redefinition leaves no definition of the name behind.
      {"`define A 1\n`define A(x,x) 2\n`A", "<failed>",
       "RedefinedMacro A@20..21/8..9; DuplicateMacroParameter A x@24..25/22..23; "
       "UndefinedMacro A@29..31"},
  };
  expect_cases(cases);
}

TEST(Define, DuplicateFoundAmongManyParameters) {
  // The repeated name is the last of 20,001 and names the first occurrence.
  std::string src = "`define A(p0";
  for (int i = 1; i < 20'000; ++i) src += ",p" + std::to_string(i);
  // The comma keeps p70 and the like from matching. This runs before the duplicate is appended,
  // while rfind below runs after it and so lands on the appended p7.
  const std::size_t prev = src.find("p7,");
  src += ",p7) x\nz";
  const std::size_t dup = src.rfind("p7");
  PpRun r(src);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.errors(), "DuplicateMacroParameter A p7@" + std::to_string(dup) + ".." +
                            std::to_string(dup + 2) + "/" + std::to_string(prev) + ".." +
                            std::to_string(prev + 2));
}

// The body keeps `N unexpanded, and since M is never used, the undefined N causes no error.
TEST(Define, StoresParametersDefaultsAndBody) {
  PpRun r("`define M(a, b=x+1) a `N b");
  ASSERT_TRUE(r.ok());
  // ASSERT rather than EXPECT, because the next line indexes the first entry.
  ASSERT_EQ(r.state->defines.size(), 1u);
  const auto& d = r.state->defines[0];
  EXPECT_EQ(d.name.text, "M");
  EXPECT_EQ(range(d.name.span), "8..9");
  ASSERT_EQ(d.body.kind, pp::state::DefineBody::Kind::Params);
  ASSERT_EQ(d.body.params.size(), 2u);
  EXPECT_FALSE(d.body.params[0].default_value);
  // Stops here if the default is missing, since the lines below dereference it.
  ASSERT_TRUE(d.body.params[1].default_value);
  EXPECT_EQ(range(d.body.params[1].default_value->eq_span), "14..15");
  // The default is stored as three tokens; join puts the spaces between them.
  EXPECT_EQ(join(d.body.params[1].default_value->tokens), "x + 1");
  EXPECT_EQ(join(d.body.tokens), "a `N b");
}

// A parameter list has to touch the name. After a space, (a) is the body itself, so the kind is
// Tokens and not Params.
TEST(Define, SpaceBeforeParenMakesObjectLike) {
  PpRun r("`define M (a)");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.state->defines[0].body.kind, pp::state::DefineBody::Kind::Tokens);
}

}  // namespace
}  // namespace pp_test
