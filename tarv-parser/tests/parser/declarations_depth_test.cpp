// Deep nesting that passes through the declaration rules (dimensions holding
// struct types, declarators, port defaults, constructor arguments, modport
// port expressions) ends in the clean stack-exhausted outcome on small and
// normal stacks, with and without memo; modest nesting parses whole.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "deep_test_support.hpp"

namespace {

using namespace deep_test;

// The rules a check needs that other areas of the grammar still leave as stubs.
std::string_view first_stub(std::initializer_list<std::string_view> rules) {
  for (std::string_view want : rules)
    for (const auto& r : rule_registry())
      if (r.rule == want && r.stub) return want;
  return {};
}

// prefix, then open N times, inner, close N times, then suffix.
std::string framed(int depth, const std::string& prefix, const std::string& open, const std::string& inner,
                   const std::string& close, const std::string& suffix) {
  return prefix + nest(depth, open, inner, close) + suffix;
}

void expect_deep_handled(const std::string& rule, const std::string& prefix, const std::string& open,
                         const std::string& inner, const std::string& close, const std::string& suffix) {
  for (std::size_t stack : {kNormalStack, kSmallStack}) {
    for (bool memo : {true, false}) {
      DeepJob job = run_deep_on_thread(rule, framed(50'000, prefix, open, inner, close, suffix), stack, memo);
      EXPECT_EQ(job.status, ParseOutcome::Status::StackExhausted) << rule << " " << open << ": " << job.message;
      EXPECT_NE(job.message.find("maximum recursion depth exceeded while parsing"), std::string::npos)
          << job.message;
    }
  }
  const std::string modest = framed(40, prefix, open, inner, close, suffix);
  DeepJob job = run_deep_on_thread(rule, modest, kNormalStack);
  EXPECT_EQ(job.status, ParseOutcome::Status::Ok) << rule << " " << open << ": " << job.message;
  EXPECT_EQ(job.end, lex(modest).size()) << rule << " " << open;
}

TEST(DeclarationDepth, ExpressionsInsideDeclarations) {
  expect_deep_handled("unpacked_dimension", "[", "(", "1", ")", "]");
  expect_deep_handled("variable_dimension", "[$:", "(", "1", ")", "]");
  expect_deep_handled("class_new", "new(", "(", "1", ")", ")");
  expect_deep_handled("dynamic_array_new", "new[n](", "(", "a", ")", ")");
  expect_deep_handled("modport_simple_port", ".p(", "(", "a", ")", ")");
  expect_deep_handled("list_of_variable_decl_assignments", "a = 1, b = ", "(", "1", ")", "");
}

TEST(DeclarationDepth, PortDefaults) {
  if (auto stub = first_stub({"data_type", "implicit_data_type"}); !stub.empty()) GTEST_SKIP() << "waits on " << stub;
  // The default is read by both type candidates' look-aheads and then for good.
  expect_deep_handled("task_prototype", "task t(int a = ", "(", "1", ")", ")");
  expect_deep_handled("task_prototype", "task t(a = ", "(", "1", ")", ")");
}

TEST(DeclarationDepth, StructTypesInsideDimensions) {
  if (auto stub = first_stub({"data_type", "struct_union_member"}); !stub.empty()) GTEST_SKIP() << "waits on " << stub;
  // [struct { int a [struct { int a [*]; }]; }]: a dimension's type declares
  // a member whose dimension holds the next type.
  expect_deep_handled("variable_dimension", "", "[struct { int a ", "[*]", "; }]", "");
  // A dynamic array whose further dimension holds the type: the declarator's
  // forms read it twice when the initialiser is no `new`.
  expect_deep_handled("variable_decl_assignment", "", "a [] [struct { int ", "b", "; }] = c", "");
}

}  // namespace
