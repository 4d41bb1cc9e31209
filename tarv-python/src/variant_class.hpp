// Class objects made from type specs, once per process, including classes with variant classes:
// final subclasses nested as class attributes, with their own constructors and match arguments.
#pragma once
#include "binding.hpp"

namespace tarv_python::binding {

// One variant class. Variants without fields behave like an empty tuple (mapping length 0,
// every index out of range); variants with fields show them as read-only properties.
struct VariantDef {
  const char* spec_name;  // "tarv_python.Always": also the class object's lifelong tp_name
  const char* name;       // "Always"
  const char* qualname;   // "Token.Always"
  const char* doc;        // "Always()\n--\n\n": signature line only
  newfunc new_fn;
  const char* const* fields;
  Py_ssize_t field_count;
  PyGetSetDef* getset;    // the fields' getters, or null for a variant without fields
};

// Creates the class of `spec` (stored in *slot) and its variant classes (stored in
// variant_slots, in order, each also a class attribute of the class); later calls return the
// same class. Returns a new reference, or null with the error set.
PyObject* create_class(PyType_Spec* spec, PyTypeObject** slot, const VariantDef* variants,
                       std::size_t count, PyTypeObject** variant_slots);

}  // namespace tarv_python::binding
