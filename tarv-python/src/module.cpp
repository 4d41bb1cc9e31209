// The tarv_python extension module: definition and multi-phase initialisation.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace {

int module_exec(PyObject* /*module*/) { return 0; }

PyModuleDef_Slot module_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(module_exec)},
    {0, nullptr},
};

// A state size of 0 means no per-module state; multi-phase initialisation refuses a negative size.
PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT, "tarv_python", "The top-level Python module", 0, nullptr,
    module_slots,          nullptr,       nullptr,                       nullptr,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) PyObject* PyInit_tarv_python() {
  // Returns the definition, not a module: the import machinery makes the module and then runs the
  // Py_mod_exec slot.
  return PyModuleDef_Init(&module_def);
}
