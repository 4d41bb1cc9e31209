// Span values: deep copies, equality along both link chains, iterative freeing of very deep
// chains, and the round trip through native spans held by a preprocessor cache.
#include <gtest/gtest.h>

#include <memory>

#include "span_value.hpp"

namespace tarv_python {
namespace {

using tarv_parser::preprocessor::cache::PreprocessorCache;
using tarv_syntax::metadata::Span;

SpanValue leaf(const char* file, std::uint32_t s, std::uint32_t e) {
  return SpanValue(SharedText(file), s, e);
}

// A span whose expanded_from chain is `depth` long, each link also carrying an include link.
SpanValue deep(std::size_t depth, bool with_includes) {
  SpanValue root = leaf("top.sv", 0, 1);
  // Points at the span that receives the next links. The linked spans live on the heap, so the
  // pointer stays good as the chain grows.
  SpanValue* cur = &root;
  for (std::size_t i = 0; i < depth; ++i) {
    cur->expanded_from = std::make_unique<SpanValue>(leaf("m.sv", i, i + 1));
    // The include link goes on the span being extended, not on the new one, so the deepest span
    // has none: deep(2, true) gives the root and its first link an include link, the second link
    // nothing.
    if (with_includes) cur->included_from = std::make_unique<SpanValue>(leaf("inc.sv", 7, 8));
    cur = cur->expanded_from.get();
  }
  return root;
}

TEST(SpanValue, CopyIsDeepAndEqual) {
  SpanValue a = deep(3, true);
  SpanValue b = a;
  EXPECT_EQ(a, b);
  EXPECT_NE(a.expanded_from.get(), b.expanded_from.get());
  // Two expansion links down, the include link's end goes from 8 to 9. Had the copy shared any
  // link on this path, a would change too and still compare equal.
  b.expanded_from->expanded_from->included_from->end = 9;
  EXPECT_FALSE(a == b);
}

TEST(SpanValue, LinksTakePartInEquality) {
  struct Case {
    const char* what;
    void (*change)(SpanValue&);
  };
  // Each change needs the links it follows to exist in deep(2, true).
  const Case cases[] = {
      {"drop expanded_from", [](SpanValue& s) { s.expanded_from.reset(); }},
      {"drop included_from", [](SpanValue& s) { s.included_from.reset(); }},
      {"deep file", [](SpanValue& s) { s.expanded_from->expanded_from->file = SharedText("x"); }},
      {"deep start", [](SpanValue& s) { s.expanded_from->included_from->start = 5; }},
      {"outer end", [](SpanValue& s) { s.end = 2; }},
  };
  for (const auto& c : cases) {
    SpanValue a = deep(2, true);
    SpanValue b = a;
    c.change(b);
    EXPECT_FALSE(a == b) << c.what;
    // Both orders are tried because a comparison that followed only its left operand's links could
    // miss one dropped from that side.
    EXPECT_FALSE(b == a) << c.what;
  }
}

TEST(SpanValue, VeryDeepChainsNeedNoRecursion) {
  // Deep enough that recursive copy, compare or free would exhaust the native stack.
  constexpr std::size_t kDepth = 2'000'000;
  SpanValue a = deep(kDepth, false);
  SpanValue b = a;
  EXPECT_TRUE(a == b);
  PreprocessorCache cache;
  // The native links are held by the cache and the file names are borrowed from a, so both must
  // outlive n.
  Span n = native_span(a, cache);
  std::size_t links = 0;
  // Counting starts at the first link, so the top span is left out and the total is exactly
  // kDepth.
  for (const Span* s = n.expanded_from; s != nullptr; s = s->expanded_from) ++links;
  EXPECT_EQ(links, kDepth);
  SpanValue back = span_value(n);
  EXPECT_TRUE(back == a);
  b = SpanValue();  // move-assignment frees the old chain iteratively too
  EXPECT_FALSE(b.has_links());
}

TEST(SpanValue, BothLinksDeepTree) {
  SpanValue a = leaf("a", 0, 1);
  SpanValue* cur = &a;
  // Each round adds an include link and then an expansion link below it, 400,000 links in all.
  // Code that looped along one kind of link but recursed into the other would still nest once per
  // round.
  for (int i = 0; i < 200'000; ++i) {
    cur->included_from = std::make_unique<SpanValue>(leaf("i", 0, 1));
    cur->included_from->expanded_from = std::make_unique<SpanValue>(leaf("e", 0, 1));
    cur = cur->included_from->expanded_from.get();
  }
  SpanValue b = a;
  EXPECT_TRUE(a == b);
}

TEST(SpanValue, NativeRoundTripKeepsEveryLink) {
  SpanValue v = leaf("top.sv", 3, 4);
  v.expanded_from = std::make_unique<SpanValue>(leaf("body.sv", 10, 12));
  v.expanded_from->included_from = std::make_unique<SpanValue>(leaf("inc.sv", 1, 2));
  v.included_from = std::make_unique<SpanValue>(leaf("dir.sv", 5, 6));
  PreprocessorCache cache;
  Span n = native_span(v, cache);
  EXPECT_EQ(n.file, "top.sv");
  EXPECT_EQ(n.file.data(), v.file.view().data());  // borrowed, not copied
  // These stop the test on a null link, since the lines below dereference both.
  ASSERT_NE(n.expanded_from, nullptr);
  ASSERT_NE(n.included_from, nullptr);
  EXPECT_EQ(n.expanded_from->file, "body.sv");
  EXPECT_EQ(n.expanded_from->included_from->file, "inc.sv");
  EXPECT_EQ(n.included_from->start, 5u);
  EXPECT_TRUE(span_value(n) == v);
}

TEST(SharedText, CopiesShareAndCompareByContent) {
  SharedText a("f.sv");
  SharedText b = a;
  EXPECT_EQ(a.view().data(), b.view().data());
  EXPECT_TRUE(a == SharedText("f.sv"));
  EXPECT_FALSE(a == SharedText("g.sv"));
  EXPECT_TRUE(SharedText() == SharedText(""));
}

TEST(FileNames, OneCopyPerBufferWithTheBufferText) {
  std::string a = "a.sv", b = "a.sv", c = "c.sv";
  FileNames names;
  const char* first = names.get(a).view().data();
  // The memo is asked again with the same address and length, so equal data pointers show that no
  // second copy was made.
  EXPECT_EQ(names.get(std::string_view(a)).view().data(), first);  // same buffer, same copy
  EXPECT_NE(first, a.data());                                        // a copy, not a borrow
  EXPECT_EQ(names.get(b).view(), "a.sv");
  EXPECT_EQ(names.get(c).view(), "c.sv");
  // A lookup by start address alone would answer "a.sv" here.
  EXPECT_EQ(names.get(std::string_view(a.data(), 1)).view(), "a");  // same start, other length
  EXPECT_TRUE(names.get(std::string_view()).view().empty());
}

TEST(FileNames, ManyFilesStayCorrectPastTheMemo) {
  std::vector<std::string> files;
  // The list is complete before any lookup: growing it could move the strings, and with them the
  // buffers that names are looked up by.
  for (int i = 0; i < 100; ++i) files.push_back("file" + std::to_string(i) + ".sv");
  FileNames names;
  // Later rounds ask for each name again after 99 others, so an entry wrongly matched or
  // overwritten would show up as another file's text.
  for (int round = 0; round < 3; ++round) {
    for (const auto& f : files) EXPECT_EQ(names.get(f).view(), f);
  }
}

TEST(FileNames, LinkedSpansShareTheMemo) {
  std::string file = "top.sv", body = "body.sv";
  Span inner{body, 1, 2, nullptr, nullptr};
  Span outer{file, 3, 4, &inner, nullptr};
  FileNames names;
  SpanValue v = span_value(outer, names);
  ASSERT_TRUE(v.expanded_from);
  EXPECT_EQ(v.file.view(), "top.sv");
  EXPECT_EQ(v.expanded_from->file.view(), "body.sv");
  // Asking for body's buffer again gives the pointer the link already holds, so the linked span's
  // name went through the same memo.
  EXPECT_EQ(v.expanded_from->file.view().data(), names.get(body).view().data());
  EXPECT_TRUE(v == span_value(outer));
}

}  // namespace
}  // namespace tarv_python
