// Class creation from specs, and the tuple-like protocol shared by all variants without fields.
#include "variant_class.hpp"

#include <sched.h>

#include <vector>

namespace tarv_python::binding {

namespace {

Py_ssize_t unit_len(PyObject*) noexcept { return 0; }

PyObject* unit_getitem(PyObject*, PyObject* key) noexcept {
  return guard([&]() -> PyObject* {
    Word idx;
    if (!convert_arg(key, idx, "idx")) return nullptr;
    PyErr_SetString(PyExc_IndexError, "tuple index out of range");
    return nullptr;
  });
}

// Makes one variant class; on failure the error goes to the unraisable hook and a
// RuntimeError naming the variant takes its place.
PyObject* create_variant(PyObject* base, const VariantDef& v) {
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
  Ref cls = Ref::steal(PyType_FromSpecWithBases(&spec, base));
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
  if (!ok) {
    PyErr_WriteUnraisable(base);
    PyErr_Format(PyExc_RuntimeError, "failed to create type object for `%s`", v.name);
    return nullptr;
  }
  return cls.release();
}

// Marks a class slot as being filled by this thread; other threads wait for it to finish.
class CreationGuard {
 public:
  explicit CreationGuard(PyTypeObject** slot) : slot_(slot) {
    unsigned long me = PyThread_get_thread_ident();
    while (Owner* o = find(slot)) {
      if (o->thread == me) {
        PyErr_SetString(PyExc_RuntimeError, "class object needed while it is being created");
        return;
      }
      Py_BEGIN_ALLOW_THREADS;
      sched_yield();
      Py_END_ALLOW_THREADS;
    }
    if (*slot == nullptr) {
      owners().push_back({slot, me});
      held_ = true;
    }
  }
  ~CreationGuard() {
    if (!held_) return;
    auto& v = owners();
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (it->slot == slot_) {
        v.erase(it);
        break;
      }
    }
  }
  explicit operator bool() const noexcept { return held_; }

 private:
  struct Owner {
    PyTypeObject** slot;
    unsigned long thread;
  };
  static std::vector<Owner>& owners() {
    static std::vector<Owner> v;  // touched only with the interpreter lock held
    return v;
  }
  static Owner* find(PyTypeObject** slot) {
    for (auto& o : owners()) {
      if (o.slot == slot) return &o;
    }
    return nullptr;
  }
  PyTypeObject** slot_;
  bool held_ = false;
};

}  // namespace

PyObject* create_class(PyType_Spec* spec, PyTypeObject** slot, const VariantDef* variants,
                       std::size_t count, PyTypeObject** variant_slots) {
  if (*slot != nullptr) return Py_NewRef(reinterpret_cast<PyObject*>(*slot));
  // Allocation may run a collection and with it finalizers, which may switch threads: a
  // thread that finds the class being made waits, without the lock, until it is done.
  CreationGuard creating(slot);
  if (*slot != nullptr) return Py_NewRef(reinterpret_cast<PyObject*>(*slot));
  if (!creating) return nullptr;
  Ref cls = Ref::steal(PyType_FromSpec(spec));
  if (!cls) return nullptr;
  std::vector<Ref> made;
  made.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    Ref variant = Ref::steal(create_variant(cls.get(), variants[i]));
    // The class is immutable from the start (Python code cannot replace its attributes), so
    // its variant classes go straight into its dictionary while it is being made.
    if (!variant) return nullptr;
    Ref name = Ref::steal(PyUnicode_FromString(variants[i].name));
    if (!name || PyObject_GenericSetAttr(cls.get(), name.get(), variant.get()) != 0) return nullptr;
    made.push_back(std::move(variant));
  }
  PyType_Modified(reinterpret_cast<PyTypeObject*>(cls.get()));
  // Class objects live for the rest of the process: the slots keep one reference each.
  for (std::size_t i = 0; i < count; ++i) {
    variant_slots[i] = reinterpret_cast<PyTypeObject*>(made[i].release());
  }
  *slot = reinterpret_cast<PyTypeObject*>(Py_NewRef(cls.get()));
  return cls.release();
}

}  // namespace tarv_python::binding
