// Node and NodeIterator: the Python properties and iteration over node values.
#include "interface.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarv_python::iface {

binding::Ref Node_get_name(const ModuleState&, const NodeValue& self) {
  std::string_view n = self.name();
  // The view need not end in a NUL, so its length is passed; bytes that are not UTF-8 give a null
  // Ref with the error set.
  return binding::Ref::steal(PyUnicode_FromStringAndSize(n.data(), static_cast<Py_ssize_t>(n.size())));
}
// Copy on write: a node in a snapshot or shared with other values gets its own record first, so
// the others keep their name.
void Node_set_name(NodeValue& self, std::string value) { self.set_name(std::move(value)); }

binding::Ref Node_get_span(const ModuleState& st, const NodeValue& self) {
  return to_python(st, self.span());
}
void Node_set_span(NodeValue& self, SpanValue value) { self.set_span(std::move(value)); }

binding::Ref Node_get_children(const ModuleState& st, const NodeValue& self) {
  // New objects that point at the children's values: nothing below them is copied.
  const std::size_t n = self.child_count();
  binding::Ref list = binding::Ref::steal(PyList_New(static_cast<Py_ssize_t>(n)));
  if (!list) return {};
  for (std::size_t i = 0; i < n; ++i) {
    binding::Ref child = to_python(st, self.child(i));
    if (!child) return {};
    // The list takes over the reference, so release() must give it up.
    PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), child.release());
  }
  return list;
}
void Node_set_children(NodeValue& self, std::vector<NodeValue> value) {
  self.set_children(std::move(value));
}

binding::Ref Node_get_text(const ModuleState&, const NodeValue& self) {
  return read_span_text(self.span());
}

// The stack starts with a copy of the node itself, and the walk is pre-order: A with children B
// and C, B holding D, gives A, B, D, C. Later edits to the node do not change it.
binding::Ref Node_iter(const ModuleState& st, const NodeValue& self) {
  return to_python(st, NodeIteratorValue{{self}});
}

binding::Ref NodeIterator_next(const ModuleState& st, NodeIteratorValue& self) {
  std::optional<NodeValue> node = self.next();
  if (!node) return {};  // no error set: the iteration ends
  return to_python(st, std::move(*node));
}

}  // namespace tarv_python::iface
