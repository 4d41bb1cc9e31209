// Class creation from specs for one module object, and the tuple-like protocol shared by all
// variants without fields.
#include "variant_class.hpp"

#include <cstring>
#include <vector>

namespace tarv_python::binding {

namespace {

Py_ssize_t unit_len(PyObject*) noexcept { return 0; }

PyObject* unit_getitem(PyObject* self, PyObject* key) noexcept {
  return guard([&]() -> PyObject* {
    const ModuleState* st = state_of(Py_TYPE(self));
    if (st == nullptr) return nullptr;
    Word idx;
    if (!convert_arg(*st, key, idx, "idx")) return nullptr;
    PyErr_SetString(PyExc_IndexError, "tuple index out of range");
    return nullptr;
  });
}

// Makes a class made from a spec immutable, as PyType_Freeze of 3.14 does: the stable ABI of
// 3.11 has no such call, and a class made immutable from its spec could not be given its
// dotted __qualname__ afterwards. Only the prefix of the type object up to its flag word is
// mirrored; that layout is the same in every build the stable ABI serves, and the mirror is
// checked (the class's type, its name, the flags PyType_GetFlags reads) before the flag word is
// written; should it not fit, the class stays mutable.
void freeze(PyObject* cls, const char* spec_name) noexcept {
  struct TypeHead {
    Py_ssize_t refcnt;
    void* type;
    Py_ssize_t size;
    const char* name;
    Py_ssize_t basicsize, itemsize;
    void* dealloc;
    Py_ssize_t vectorcall_offset;
    void *getattr, *setattr, *as_async, *repr, *as_number, *as_sequence, *as_mapping, *hash,
        *call, *str, *getattro, *setattro, *as_buffer;
    unsigned long flags;
  };
  auto* tp = reinterpret_cast<PyTypeObject*>(cls);
  auto* head = reinterpret_cast<TypeHead*>(cls);
  if (head->type != Py_TYPE(cls) || head->name == nullptr ||
      std::strcmp(head->name, spec_name) != 0 || head->flags != PyType_GetFlags(tp)) {
    return;
  }
  head->flags |= Py_TPFLAGS_IMMUTABLETYPE;
  PyType_Modified(tp);
}

// Makes one variant class; on failure the error goes to the unraisable hook and a
// RuntimeError naming the variant takes its place.
PyObject* create_variant(PyObject* module, PyObject* base, const VariantDef& v) {
  PyType_Slot slots[6];
  int n = 0;
  slots[n++] = {Py_tp_doc, const_cast<char*>(v.doc)};
  slots[n++] = {Py_tp_new, reinterpret_cast<void*>(v.new_fn)};
  if (v.field_count == 0) {
    slots[n++] = {Py_mp_length, reinterpret_cast<void*>(&unit_len)};
    slots[n++] = {Py_mp_subscript, reinterpret_cast<void*>(&unit_getitem)};
  } else {
    slots[n++] = {Py_tp_getset, v.getset};
  }
  slots[n++] = {0, nullptr};
  // No base-type flag: variant classes are final. Size 0 keeps the base's layout.
  PyType_Spec spec = {v.spec_name, 0, 0, Py_TPFLAGS_DEFAULT, slots};
  Ref cls = Ref::steal(PyType_FromModuleAndSpec(module, &spec, base));
  bool ok = static_cast<bool>(cls);
  if (ok) {
    Ref qualname = Ref::steal(PyUnicode_FromString(v.qualname));
    ok = qualname && PyObject_SetAttrString(cls.get(), "__qualname__", qualname.get()) == 0;
  }
  if (ok) {
    Ref match_args = Ref::steal(PyTuple_New(v.field_count));
    ok = static_cast<bool>(match_args);
    for (Py_ssize_t i = 0; ok && i < v.field_count; ++i) {
      PyObject* field = PyUnicode_FromString(v.fields[i]);
      ok = field != nullptr && PyTuple_SetItem(match_args.get(), i, field) == 0;
    }
    ok = ok && PyObject_SetAttrString(cls.get(), "__match_args__", match_args.get()) == 0;
  }
  if (ok) freeze(cls.get(), v.spec_name);
  if (!ok) {
    PyErr_WriteUnraisable(base);
    PyErr_Format(PyExc_RuntimeError, "failed to create type object for `%s`", v.name);
    return nullptr;
  }
  return cls.release();
}

}  // namespace

bool create_class(PyObject* module, PyType_Spec* spec, const VariantDef* variants,
                  std::size_t count, PyTypeObject** cls_slot, PyTypeObject** variant_slots) {
  Ref cls = Ref::steal(PyType_FromModuleAndSpec(module, spec, nullptr));
  if (!cls) return false;
  *cls_slot = reinterpret_cast<PyTypeObject*>(Py_NewRef(cls.get()));
  for (std::size_t i = 0; i < count; ++i) {
    Ref variant = Ref::steal(create_variant(module, cls.get(), variants[i]));
    if (!variant) return false;
    variant_slots[i] = reinterpret_cast<PyTypeObject*>(Py_NewRef(variant.get()));
    // The class is immutable from the start (Python code cannot replace its attributes), so
    // its variant classes go straight into its dictionary while it is being made.
    Ref name = Ref::steal(PyUnicode_FromString(variants[i].name));
    if (!name || PyObject_GenericSetAttr(cls.get(), name.get(), variant.get()) != 0) return false;
  }
  PyType_Modified(reinterpret_cast<PyTypeObject*>(cls.get()));
  return true;
}

}  // namespace tarv_python::binding
