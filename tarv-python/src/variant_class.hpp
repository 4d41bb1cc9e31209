// Class objects made from type specs for one module object, including classes with variant
// classes: final subclasses nested as class attributes, with their own constructors and match
// arguments.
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

// Creates the class of `spec` for `module` into *cls and then its variant classes, in order,
// into variants[0..count) (each also a class attribute of the class). Each slot receives a new
// reference as soon as its class exists, so the caller's state owns whatever was made even
// when a later step fails. False with the error set on failure.
bool create_class(PyObject* module, PyType_Spec* spec, const VariantDef* variants,
                  std::size_t count, PyTypeObject** cls, PyTypeObject** variant_slots);

}  // namespace tarv_python::binding
