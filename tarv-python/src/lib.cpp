// The tarv_python module: its definition and state, the execution step that makes every class
// and registers every name in table order, and the lex function.
#include "interface.hpp"  // Python.h first

#include <limits>
#include <string_view>

#include "tarv_parser/lexer/lexer.hpp"

namespace tarv_python {

namespace {

using binding::Ref;

int module_exec(PyObject* module) noexcept;
int module_traverse(PyObject* module, visitproc visit, void* arg) noexcept;
int module_clear(PyObject* module) noexcept;
void module_free(void* module) noexcept;

// The execution step, and (filled in by PyInit_tarv_python) the declaration that the module has
// not been made ready for several interpreters, on interpreters that read it.
PyModuleDef_Slot module_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(&module_exec)},
    {0, nullptr},
    {0, nullptr},
};

PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT,
    iface::kModuleName,
    iface::kModuleDoc,
    static_cast<Py_ssize_t>(sizeof(ModuleState)),
    nullptr,
    module_slots,
    &module_traverse,
    &module_clear,
    &module_free,
};

// Appends `name` to the module's __all__ (made on first use) and binds it to `obj`.
bool add_name(PyObject* module, PyObject* name, PyObject* obj) {
  Ref all = Ref::steal(PyObject_GetAttrString(module, "__all__"));
  if (!all) {
    if (!PyErr_ExceptionMatches(PyExc_AttributeError)) return false;
    PyErr_Clear();
    all = Ref::steal(PyList_New(0));
    if (!all || PyObject_SetAttrString(module, "__all__", all.get()) != 0) return false;
  } else if (!PyList_Check(all.get())) {
    binding::raise_not_instance(all.get(), "list");
    return false;
  }
  if (PyList_Append(all.get(), name) != 0) {
    PyErr_SetString(PyExc_MemoryError, "could not append __name__ to __all__");
    return false;
  }
  return PyObject_SetAttr(module, name, obj) == 0;
}

bool add_entry(PyObject* module, PyObject* module_name, const ModuleState& st,
               const iface::RegistryEntry& entry) {
  if (entry.function != nullptr) {
    Ref fn = Ref::steal(PyCFunction_NewEx(entry.function, module, module_name));
    if (!fn) return false;
    Ref name = Ref::steal(PyObject_GetAttrString(fn.get(), "__name__"));
    if (!name) return false;
    if (!PyUnicode_Check(name.get())) {
      binding::raise_not_instance(name.get(), "str");
      return false;
    }
    return add_name(module, name.get(), fn.get());
  }
  Ref name = Ref::steal(PyUnicode_FromString(entry.name));
  return name && add_name(module, name.get(), reinterpret_cast<PyObject*>(st.type(entry.class_id)));
}

// Every class object of a state, classes first, then the variant classes.
template <class F>
void for_each_class(ModuleState& st, F f) {
  for (auto& c : st.classes) f(c);
  for (auto& v : st.variants) f(v);
}

// Class objects are made once per interpreter and shared by every module object made from this
// definition there (a module removed from sys.modules and imported again hands out the same
// classes, so objects made before still belong to them). The interpreter's own dictionary
// keeps them, as a tuple, for its lifetime.
constexpr const char kSharedClassesKey[] = "tarv_python.classes";

// Takes the classes that an earlier module object of this interpreter made; false when none did.
bool adopt_shared_classes(ModuleState& st) {
  PyObject* dict = PyInterpreterState_GetDict(PyInterpreterState_Get());  // borrowed
  if (dict == nullptr) return false;
  PyObject* shared = PyDict_GetItemString(dict, kSharedClassesKey);  // borrowed
  constexpr Py_ssize_t kTotal = iface::kClassCount + iface::kVariantCount;
  if (shared == nullptr || !PyTuple_Check(shared) || PyTuple_Size(shared) != kTotal) return false;
  Py_ssize_t i = 0;
  for_each_class(st, [&](PyTypeObject*& slot) {
    if (i < kTotal) slot = reinterpret_cast<PyTypeObject*>(Py_NewRef(PyTuple_GetItem(shared, i++)));
  });
  return true;
}

bool share_classes(ModuleState& st) {
  PyObject* dict = PyInterpreterState_GetDict(PyInterpreterState_Get());  // borrowed
  if (dict == nullptr) return true;  // nothing to share through: later module objects make their own
  constexpr Py_ssize_t kTotal = iface::kClassCount + iface::kVariantCount;
  Ref tuple = Ref::steal(PyTuple_New(kTotal));
  if (!tuple) return false;
  Py_ssize_t i = 0;
  for_each_class(st, [&](PyTypeObject*& slot) {
    if (i < kTotal) PyTuple_SetItem(tuple.get(), i++, Py_NewRef(reinterpret_cast<PyObject*>(slot)));
  });
  return PyDict_SetItemString(dict, kSharedClassesKey, tuple.get()) == 0;
}

int module_exec(PyObject* module) noexcept {
  return binding::guard_int([&]() -> int {
    ModuleState* st = module_state(module);
    if (st == nullptr) return -1;
    // Every class is made here, bases before their variants, before any name is added.
    if (!adopt_shared_classes(*st) && (!create_classes(module, *st) || !share_classes(*st))) {
      return -1;
    }
    Ref module_name = Ref::steal(PyModule_GetNameObject(module));
    if (!module_name) return -1;
    for (std::size_t i = 0; i < iface::kRegistryCount; ++i) {
      if (!add_entry(module, module_name.get(), *st, iface::kRegistry[i])) return -1;
    }
    return 0;
  });
}

int module_traverse(PyObject* module, visitproc visit, void* arg) noexcept {
  auto* st = static_cast<ModuleState*>(PyModule_GetState(module));
  if (st == nullptr) return 0;
  int r = 0;
  for_each_class(*st, [&](PyTypeObject*& slot) {
    if (r == 0 && slot != nullptr) r = visit(reinterpret_cast<PyObject*>(slot), arg);
  });
  return r;
}

int module_clear(PyObject* module) noexcept {
  auto* st = static_cast<ModuleState*>(PyModule_GetState(module));
  if (st == nullptr) return 0;
  for_each_class(*st, [](PyTypeObject*& slot) {
    PyTypeObject* old = slot;
    slot = nullptr;
    Py_XDECREF(reinterpret_cast<PyObject*>(old));
  });
  return 0;
}

void module_free(void* module) noexcept { module_clear(static_cast<PyObject*>(module)); }

}  // namespace

ModuleState* module_state(PyObject* module) noexcept {
  auto* st = static_cast<ModuleState*>(PyModule_GetState(module));
  if (st == nullptr && !PyErr_Occurred()) {
    PyErr_SetString(PyExc_SystemError, "tarv_python module without its state");
  }
  return st;
}

ModuleState* state_of(PyTypeObject* tp) noexcept {
  // The module's classes are made with their module; a subclass made in Python is not, so the
  // search goes on to its bases.
  for (PyTypeObject* t = tp; t != nullptr;
       t = static_cast<PyTypeObject*>(PyType_GetSlot(t, Py_tp_base))) {
    if ((PyType_GetFlags(t) & Py_TPFLAGS_HEAPTYPE) == 0) continue;
    PyObject* module = PyType_GetModule(t);  // borrowed
    if (module == nullptr) {
      PyErr_Clear();
      continue;
    }
    if (PyModule_GetDef(module) == &module_def) {
      auto* st = static_cast<ModuleState*>(PyModule_GetState(module));
      if (st != nullptr && st->classes[0] != nullptr) return st;
      break;
    }
  }
  PyErr_SetString(PyExc_SystemError, "object of a class that tarv_python did not make, or "
                                      "used after the module was torn down");
  return nullptr;
}

namespace iface {

binding::Ref lex(const ModuleState& st, std::string src, std::string file_name) {
  if (src.size() > std::numeric_limits<std::uint32_t>::max()) {
    // Byte offsets are 32-bit; a longer text could not be spanned correctly.
    PyErr_SetString(PyExc_OverflowError, "source text of 4 GiB or more cannot be lexed");
    return {};
  }
  Ref list = Ref::steal(PyList_New(0));
  if (!list || src.empty()) return list;
  // The call's copy of the source becomes the buffer that every token's text points into, and
  // one context (that buffer, the file name) serves every token: a token allocates nothing but
  // its object, which is made as soon as the token is lexed, while its data is still in cache.
  const ContextRef context = ContextRef::make(SharedText::adopt(std::move(src)),
                                              SpanValue(SharedText(file_name), 0, 0));
  // The moved string keeps the NUL after the text that the lexer needs.
  const std::string_view text = context.get()->texts.view();
  tarv_parser::lexer::SpannedTokens tokens(text, file_name);
  tarv_parser::SpannedToken t;
  while (tokens.next(t)) {
    SpannedTokenValue value;
    const std::string_view piece = t.token.has_text() ? t.token.text() : std::string_view();
    if (!t.token.has_text() ||
        (piece.data() >= text.data() && piece.data() + piece.size() <= text.data() + text.size())) {
      value = SpannedTokenValue(context, t.token.number(),
                                t.token.has_text() ? static_cast<std::uint32_t>(piece.data() - text.data()) : 0,
                                static_cast<std::uint32_t>(piece.size()), t.span.start, t.span.end);
    } else {  // a text the lexer made of its own
      value = SpannedTokenValue(token_value(t.token), SpanValue(context.get()->where.file,
                                                                t.span.start, t.span.end));
    }
    Ref obj = to_python(st, std::move(value));
    if (!obj || PyList_Append(list.get(), obj.get()) != 0) return {};
  }
  return list;
}

}  // namespace iface

}  // namespace tarv_python

extern "C" __attribute__((visibility("default"))) PyObject* PyInit_tarv_python() {
  // Interpreters from 3.12 on read Py_mod_multiple_interpreters (slot 3; value 0: not supported);
  // older ones would refuse a slot they do not know, so it is added only where it is understood.
  constexpr int kModMultipleInterpreters = 3;
  if (Py_Version >= 0x030C0000 && tarv_python::module_slots[1].slot == 0) {
    tarv_python::module_slots[1] = {kModMultipleInterpreters, nullptr};
  }
  return PyModuleDef_Init(&tarv_python::module_def);
}
