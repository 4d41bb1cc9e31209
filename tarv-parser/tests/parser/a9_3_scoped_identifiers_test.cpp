// Scoped names and class scopes: ordered choices that never retry another
// reading, and the errors their optional scopes leave noted.
#include <gtest/gtest.h>

#include "grammar_test_support.hpp"

namespace {

using namespace grammar_test;

// Parses names behind package and class scopes and compares how the parts are divided, then checks
// the same failures before other errors join them. A class scope leaves the last name to its
// caller: `A::B::c` gives package A and class B, ending after four tokens with `c` unread. With
// only `A::c`, A itself becomes the class. The package-scoped rules take one scope at most, so
// `A::B::T` as a type name stops after B. Failures in the first test can therefore name a later
// token than the rule's own error does.
TEST(ScopedIdentifiers, Names) {
  const Case cases[] = {
      {"ps_identifier", "p::x",
       "PsIdentifier 0..4\n  PackageScope 0..3\n    PackageIdentifier 0..1\n      Identifier 0..1\n"
       "  Identifier 3..4\nend 3\n"},
      {"ps_identifier", "$unit::x", "PsIdentifier 0..8\n  PackageScope 0..7\n  Identifier 7..8\nend 3\n"},
      {"ps_identifier", "x ;", "PsIdentifier 0..1\n  Identifier 0..1\nend 1\n"},
      {"ps_identifier", "p:: begin", "error begin 4..9 <an identifier>"},
      // The scope's noted failure stands later than the rule's own.
      {"ps_identifier", "$unit x", "error identifier 'x' 6..7 `::`"},
      // A one-name scope reads as a class scope (its class identifier p).
      {"package_or_class_scope", "p::x",
       "PackageOrClassScope 0..3\n  ClassScope 0..3\n    ClassType 0..1\n      PsClassIdentifier 0..1\n"
       "        ClassIdentifier 0..1\n          Identifier 0..1\nend 2\n"},
      {"package_or_class_scope", "$unit::x", "PackageOrClassScope 0..7\n  PackageScope 0..7\nend 2\n"},
      {"class_scope", "A::B::c",
       "ClassScope 0..6\n  ClassType 0..4\n    PsClassIdentifier 0..4\n      PackageScope 0..3\n"
       "        PackageIdentifier 0..1\n          Identifier 0..1\n      ClassIdentifier 3..4\n"
       "        Identifier 3..4\nend 4\n"},
      {"class_scope", "A::B::C::d",
       "ClassScope 0..9\n  ClassType 0..7\n    PsClassIdentifier 0..4\n      PackageScope 0..3\n"
       "        PackageIdentifier 0..1\n          Identifier 0..1\n      ClassIdentifier 3..4\n"
       "        Identifier 3..4\n    ClassIdentifier 6..7\n      Identifier 6..7\nend 6\n"},
      {"class_scope", "A::c",
       "ClassScope 0..3\n  ClassType 0..1\n    PsClassIdentifier 0..1\n      ClassIdentifier 0..1\n"
       "        Identifier 0..1\nend 2\n"},
      {"class_scope", "$unit::C::x",
       "ClassScope 0..10\n  ClassType 0..8\n    PsClassIdentifier 0..8\n      PackageScope 0..7\n"
       "      ClassIdentifier 7..8\n        Identifier 7..8\nend 4\n"},
      {"class_scope", "A;", "error ; 1..2 `::` `::` `::`"},
      {"class_scope", "$unit::x", "error <eoi> 8..8 `::`"},
      {"ps_type_identifier", "local::T",
       "PsTypeIdentifier 0..8\n  PsTypeIdentifierScope 0..7\n  TypeIdentifier 7..8\n    Identifier 7..8\nend 3\n"},
      {"ps_type_identifier", "A::B::T",
       "PsTypeIdentifier 0..4\n  PsTypeIdentifierScope 0..3\n    PackageScope 0..3\n"
       "      PackageIdentifier 0..1\n        Identifier 0..1\n  TypeIdentifier 3..4\n    Identifier 3..4\nend 3\n"},
      {"ps_parameter_identifier", "blk.p",
       "PsParameterIdentifier 0..3\n  ParameterIdentifier 0..3\n    Identifier 0..3\nend 1\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.rule, c.src), c.want) << c.rule << " on " << c.src;
}

// Compare these with the same sources run above: the merged result prefers the error that got
// furthest, and joins errors that stand at the same token.
TEST(ScopedIdentifiers, OwnFailuresBeforeNotedErrorsMergeIn) {
  // `$unit` cannot be a class name, so the rule's own error is at 0..5. The attempt that read
  // `$unit::x` as the class got to the end of input and missed a `::` there, which is the 8..8
  // reported above.
  EXPECT_EQ(own_failure("class_scope", "$unit::x"), "error $unit 0..5 <an identifier>");
  // Only one `::` is the rule's own; the merged text lists three, because repeats at one token are
  // kept.
  EXPECT_EQ(own_failure("class_scope", "A;"), "error ; 1..2 `::`");
  EXPECT_EQ(own_failure("hierarchical_identifier", "$root x"), "error $root 0..5 <an identifier>");
  // The optional scope got past `$unit` before failing at `x`, so the merged error is at 6..7
  // while this one stays at 0..5.
  EXPECT_EQ(own_failure("ps_identifier", "$unit x"), "error $unit 0..5 <an identifier>");
}

}  // namespace
