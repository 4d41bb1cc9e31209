// The tarv_python module: its definition, the execution step that registers every name in
// table order, and the lex function.
#include "interface.hpp"  // Python.h first

#include <limits>
#include <vector>

#include "tarv_parser/lexer/lexer.hpp"

namespace tarv_python {

namespace {

using binding::Ref;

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

bool add_entry(PyObject* module, PyObject* module_name, const iface::RegistryEntry& entry) {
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
  Ref cls = Ref::steal(iface::create_class(entry.class_id));
  if (!cls) return false;
  Ref name = Ref::steal(PyUnicode_FromString(entry.name));
  return name && add_name(module, name.get(), cls.get());
}

int module_exec(PyObject* module) noexcept {
  return binding::guard_int([&]() -> int {
    Ref module_name = Ref::steal(PyModule_GetNameObject(module));
    if (!module_name) return -1;
    for (std::size_t i = 0; i < iface::kRegistryCount; ++i) {
      if (!add_entry(module, module_name.get(), iface::kRegistry[i])) return -1;
    }
    return 0;
  });
}

PyModuleDef_Slot module_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(&module_exec)},
    {0, nullptr},
};

PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT, iface::kModuleName, iface::kModuleDoc, 0, nullptr, module_slots,
    nullptr,               nullptr,            nullptr,
};

}  // namespace

namespace iface {

binding::Ref lex(PyObject* /*module*/, std::string src, std::string file_name) {
  if (src.size() > std::numeric_limits<std::uint32_t>::max()) {
    // Byte offsets are 32-bit; a longer text could not be spanned correctly.
    PyErr_SetString(PyExc_OverflowError, "source text of 4 GiB or more cannot be lexed");
    return {};
  }
  // One shared copy of the file name serves every span of the call.
  SharedText file(file_name);
  // Values are collected in fixed-size chunks: nothing is moved as the count grows, and
  // nothing is reserved for tokens that never come.
  constexpr std::size_t kChunk = 8192;
  std::vector<std::vector<SpannedTokenValue>> chunks;
  std::size_t count = 0;
  tarv_parser::lexer::SpannedTokens tokens(src, file_name);
  tarv_parser::SpannedToken t;
  while (tokens.next(t)) {
    if (chunks.empty() || chunks.back().size() == kChunk) chunks.emplace_back().reserve(kChunk);
    chunks.back().push_back({token_value(t.token), span_value(t.span, file)});
    ++count;
  }

  Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(count)));
  if (!list) return {};
  Py_ssize_t i = 0;
  for (auto& chunk : chunks) {
    for (auto& value : chunk) {
      Ref obj = to_python(std::move(value));
      if (!obj) return {};
      PyList_SetItem(list.get(), i++, obj.release());
    }
  }
  return list;
}

}  // namespace iface

}  // namespace tarv_python

extern "C" __attribute__((visibility("default"))) PyObject* PyInit_tarv_python() {
  return PyModuleDef_Init(&tarv_python::module_def);
}
