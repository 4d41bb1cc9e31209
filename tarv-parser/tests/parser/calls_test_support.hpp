// Case tables for the call, concatenation, attribute and left-side-value
// rules: trees pruned below expressions so that each case shows the rule's
// own structure.
#pragma once
#include <cstdio>
#include <string>

#include "grammar_test_support.hpp"

namespace calls_test {

using namespace grammar_test;

inline const std::initializer_list<NodeKind> kPruneOperands = {
    NodeKind::Expression, NodeKind::ConstantExpression, NodeKind::ModulePathExpression,
    NodeKind::HierarchicalIdentifier, NodeKind::Identifier, NodeKind::ConstantPrimary};

// A C++ string literal of `s`, for writing a case's wanted text.
inline std::string literal(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\n') out += "\\n\"\n       \"";
    else if (c == '"' || c == '\\') out += std::string("\\") + c;
    else out += c;
  }
  return out + "\"";
}

inline void check_cases(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    const std::string got = run(c->rule, c->src, kPruneOperands);
    if (!c->want) {
      ADD_FAILURE() << "no wanted text for " << c->rule << " on " << c->src << ":\n" << literal(got);
      continue;
    }
    EXPECT_EQ(got, c->want) << c->rule << " on " << c->src;
  }
}

template <std::size_t N>
void check_cases(const Case (&cases)[N]) {
  check_cases(cases, cases + N);
}

}  // namespace calls_test
