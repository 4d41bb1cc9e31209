// Span values: deep copies, comparison and freeing of link chains without recursion, and the
// conversions to and from native spans. Free of Python so that native tests can reach it.
#include <utility>
#include <vector>

#include "span_value.hpp"

namespace tarv_python {

using tarv_syntax::metadata::Span;

void SharedText::release(Rep* rep) noexcept {
  if (--rep->refs == 0) delete rep;
}

namespace {

// Deletes a tree of spans without recursion or allocation: a node with an `included_from`
// subtree is rotated so that the subtree moves up, until the front node has at most an
// `expanded_from` link, which is then followed like a list.
void delete_tree(SpanValue* node) noexcept {
  while (node != nullptr) {
    if (SpanValue* left = node->included_from.release()) {
      node->included_from.reset(left->expanded_from.release());
      left->expanded_from.reset(node);
      node = left;
    } else {
      SpanValue* next = node->expanded_from.release();
      delete node;
      node = next;
    }
  }
}

// Copies the links under `src` into `dst` (whose own fields are already set), iteratively.
template <class Src, class Make>
void copy_links(const Src* src, SpanValue* dst, Make make) {
  std::vector<std::pair<const Src*, SpanValue*>> work;
  work.emplace_back(src, dst);
  while (!work.empty()) {
    auto [s, d] = work.back();
    work.pop_back();
    if (s->expanded_from) {
      d->expanded_from = std::make_unique<SpanValue>(make(*s->expanded_from));
      work.emplace_back(&*s->expanded_from, d->expanded_from.get());
    }
    if (s->included_from) {
      d->included_from = std::make_unique<SpanValue>(make(*s->included_from));
      work.emplace_back(&*s->included_from, d->included_from.get());
    }
  }
}

SpanValue shallow(const SpanValue& s) { return SpanValue(s.file, s.start, s.end); }
SpanValue shallow_native(const Span& s) { return SpanValue(SharedText(s.file), s.start, s.end); }

}  // namespace

SpanValue::SpanValue(const SpanValue& o) : file(o.file), start(o.start), end(o.end) {
  if (o.has_links()) copy_links(&o, this, shallow);
}

SpanValue& SpanValue::operator=(const SpanValue& o) {
  if (this != &o) *this = SpanValue(o);
  return *this;
}

SpanValue& SpanValue::operator=(SpanValue&& o) noexcept {
  if (this != &o) {
    clear_links();
    file = std::move(o.file);
    start = o.start;
    end = o.end;
    expanded_from = std::move(o.expanded_from);
    included_from = std::move(o.included_from);
  }
  return *this;
}

void SpanValue::clear_links() noexcept {
  delete_tree(expanded_from.release());
  delete_tree(included_from.release());
}

bool operator==(const SpanValue& a, const SpanValue& b) {
  auto same_here = [](const SpanValue& x, const SpanValue& y) {
    return x.start == y.start && x.end == y.end && x.file == y.file &&
           !x.expanded_from == !y.expanded_from && !x.included_from == !y.included_from;
  };
  if (!same_here(a, b)) return false;
  if (!a.has_links()) return true;
  std::vector<std::pair<const SpanValue*, const SpanValue*>> work{{&a, &b}};
  while (!work.empty()) {
    auto [x, y] = work.back();
    work.pop_back();
    // Expanded-from chains are compared before included-from ones.
    if (x->included_from) {
      if (!same_here(*x->included_from, *y->included_from)) return false;
      work.emplace_back(x->included_from.get(), y->included_from.get());
    }
    if (x->expanded_from) {
      if (!same_here(*x->expanded_from, *y->expanded_from)) return false;
      work.emplace_back(x->expanded_from.get(), y->expanded_from.get());
    }
  }
  return true;
}

SpanValue span_value(const Span& native, const SharedText& file) {
  SpanValue v(file, native.start, native.end);
  if (native.expanded_from || native.included_from) copy_links(&native, &v, shallow_native);
  return v;
}

const SharedText& FileNames::get(std::string_view name) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.data == name.data() && e.size == name.size()) {
      if (i != 0) std::swap(entries_[0], e);
      return entries_[0].text;
    }
  }
  // Names live in the call's strings and cache, so a buffer's address names its text; past a
  // few dozen files the oldest entry is dropped rather than searched on every span.
  constexpr std::size_t kMaxEntries = 32;
  if (entries_.size() == kMaxEntries) entries_.pop_back();
  entries_.insert(entries_.begin(), Entry{name.data(), name.size(), SharedText(name)});
  return entries_[0].text;
}

SpanValue span_value(const Span& native, FileNames& names) {
  SpanValue v(names.get(native.file), native.start, native.end);
  if (native.expanded_from || native.included_from) {
    copy_links(&native, &v, [&](const Span& s) { return SpanValue(names.get(s.file), s.start, s.end); });
  }
  return v;
}

SpanValue span_value(const Span& native) { return span_value(native, SharedText(native.file)); }

Span native_span(const SpanValue& v, tarv_parser::preprocessor::cache::PreprocessorCache& cache) {
  struct Frame {
    const SpanValue* value;
    Span out;
    int stage;  // 0: expanded_from next, 1: included_from next, 2: done
  };
  auto frame = [](const SpanValue* s) {
    return Frame{s, Span{s->file.view(), s->start, s->end, nullptr, nullptr}, 0};
  };
  if (!v.has_links()) return frame(&v).out;
  std::vector<Frame> stack{frame(&v)};
  while (true) {
    Frame& f = stack.back();
    const SpanValue* child = nullptr;
    if (f.stage == 0) {
      f.stage = 1;
      child = f.value->expanded_from.get();
    } else if (f.stage == 1) {
      f.stage = 2;
      child = f.value->included_from.get();
    } else {
      Span done = f.out;
      stack.pop_back();
      if (stack.empty()) return done;
      Frame& parent = stack.back();
      const Span* kept = &cache.retain_span(done);
      (parent.stage == 1 ? parent.out.expanded_from : parent.out.included_from) = kept;
      continue;
    }
    if (child != nullptr) stack.push_back(frame(child));
  }
}

}  // namespace tarv_python
