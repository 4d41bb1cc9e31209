// Classes nest through their items and checkers through theirs: deep nests end
// in the clean stack-exhausted outcome on small and normal stacks, with and
// without memo, and modest ones parse whole.
#include <gtest/gtest.h>

#include "deep_test_support.hpp"

namespace {

using namespace deep_test;

TEST(ClassCheckerDepth, NestedClasses) {
  expect_depth_handled("class_declaration", "class c; ", "int x;", " endclass");
  expect_depth_handled("class_declaration", "virtual class c extends b(default) implements i; ", "",
                       " endclass : c");
  // Through the package item that reaches a class at the top of a file.
  expect_depth_handled("package_item", "class c; ", "interface class i; endclass", " endclass");
}

TEST(ClassCheckerDepth, NestedCheckers) {
  expect_depth_handled("checker_declaration", "checker c; ", "bit b;", " endchecker");
  expect_depth_handled("checker_declaration", "checker c(); (* a *) ", "bit b;", " endchecker : c");
  expect_depth_handled("package_item", "checker c; ", "", " endchecker");
}

}  // namespace
