// Checker and configuration keywords are reserved only from some keyword sets
// on: under older sets chosen with `begin_keywords they reach the parser as
// identifiers, and no checker or configuration can begin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../preprocessor/pp_test_util.hpp"
#include "grammar_test_support.hpp"

namespace {

using namespace grammar_test;

// Wraps one declaration in a `begin_keywords and `end_keywords pair for each row, preprocesses it
// and parses the tokens with a single rule. A reserved row must parse through to the last token;
// any other row must start with a plain identifier and fail the rule.
struct Row {
  const char* keywords;
  bool reserved;
};

void expect_by_keyword_set(const char* rule, const char* src, const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    // The directives get lines of their own, so the declaration between them is the only source of
    // tokens.
    const std::string text = std::string("`begin_keywords \"") + r.keywords + "\"\n" + src + "\n`end_keywords\n";
    pp_test::PpRun run(text);
    ASSERT_TRUE(run.ok()) << r.keywords << ": " << run.errors();
    // The check on the first token below indexes the output, so an empty one has to stop the
    // helper here.
    ASSERT_FALSE(run.out->empty());
    ParseOutcome o = parse_rule(*run.out, find_rule(std::string(rule) + "_parser"));
    if (r.reserved) {
      EXPECT_EQ(o.status, ParseOutcome::Status::Ok) << r.keywords << ": " << render(o);
      EXPECT_EQ(o.end, run.out->size()) << r.keywords;
    } else {
      // Checking the token kind ties the parse error to the unreserved keyword and not to some
      // other fault in the source.
      EXPECT_EQ((*run.out)[0].token.kind, TokenKind::SimpleIdentifier) << r.keywords;
      EXPECT_EQ(o.status, ParseOutcome::Status::Error) << r.keywords << ": " << render(o);
    }
  }
}

TEST(DeclarationKeywordSets, Checker) {
  expect_by_keyword_set("checker_declaration", "checker c; endchecker",
                        {{"1364-1995", false},
                         {"1364-2001", false},
                         {"1364-2001-noconfig", false},
                         {"1364-2005", false},
                         {"1800-2005", false},
                         {"1800-2009", true},
                         {"1800-2012", true},
                         {"1800-2017", true},
                         {"1800-2023", true}});
}

// Reservation does not simply start at one set and stay: 1364-2001 reserves these words, its
// noconfig form does not, and 1364-2005 does again. Each row therefore carries its own flag.
TEST(DeclarationKeywordSets, Config) {
  expect_by_keyword_set("config_declaration", "config cfg; design top; endconfig",
                        {{"1364-1995", false},
                         {"1364-2001", true},
                         {"1364-2001-noconfig", false},
                         {"1364-2005", true},
                         {"1800-2005", true},
                         {"1800-2009", true},
                         {"1800-2023", true}});
}

}  // namespace
