// Field values to new Python objects, for the generated getters of record classes: every read
// builds fresh objects from the stored copy, so changing what a getter returned never changes
// the object it came from.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "interface.hpp"

namespace tarv_python {

inline binding::Ref field_to_python(const ModuleState&, const std::string& v) {
  return binding::to_python(v);
}
inline binding::Ref field_to_python(const ModuleState&, std::uint32_t v) {
  return binding::to_python(v);
}

// A value of one of the module's classes: a new object of its class owning a copy.
template <class T>
binding::Ref field_to_python(const ModuleState& st, const T& v) {
  return to_python(st, T(v));
}

template <class T>
binding::Ref field_to_python(const ModuleState& st, const std::optional<T>& v);

template <class T>
binding::Ref field_to_python(const ModuleState& st, const std::vector<T>& v) {
  binding::Ref list = binding::Ref::steal(PyList_New(static_cast<Py_ssize_t>(v.size())));
  if (!list) return {};
  Py_ssize_t i = 0;
  for (const T& item : v) {
    binding::Ref obj = field_to_python(st, item);
    if (!obj) return {};
    PyList_SetItem(list.get(), i++, obj.release());
  }
  return list;
}

template <class T>
binding::Ref field_to_python(const ModuleState& st, const std::optional<T>& v) {
  return v ? field_to_python(st, *v) : binding::none();
}

}  // namespace tarv_python
