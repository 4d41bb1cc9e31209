// The binding layer's out-of-line parts: error texts, the argument binder and basic conversions.
#include "binding.hpp"

#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace tarv_python::binding {

// Rethrows the exception to sort it by type. The handlers must run from special to general:
// bad_alloc and logic_error both derive from std::exception, whose handler would otherwise take
// them first. Only the Python error is set here; guard and guard_int then return nullptr or -1.
void set_error_from_exception(std::exception_ptr e) noexcept {
  try {
    std::rethrow_exception(e);
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (const std::logic_error& ex) {
    // A broken internal invariant: say so on standard error too, since the caller may
    // swallow the exception and the message is what a bug report needs.
    std::fprintf(stderr, "tarv_python internal error: %s\n", ex.what());
    std::fflush(stderr);
    PyErr_SetString(PyExc_SystemError, ex.what());
  } catch (const std::exception& ex) {
    PyErr_SetString(PyExc_SystemError, ex.what());
  } catch (...) {
    PyErr_SetString(PyExc_SystemError, "unexpected native exception");
  }
}

void raise_not_instance(PyObject* value, const char* expected) noexcept {
  if (value == Py_None) {
    PyErr_Format(PyExc_TypeError, "'None' is not an instance of '%s'", expected);
    return;
  }
  Ref qualname = Ref::steal(PyType_GetQualName(Py_TYPE(value)));
  // If the type's name cannot be had, the error from that call stays pending, so the caller still
  // fails with an exception set.
  if (!qualname) return;
  PyErr_Format(PyExc_TypeError, "'%U' object is not an instance of '%s'", qualname.get(), expected);
}

void add_note(const char* name) noexcept {
  PyObject *type = nullptr, *value = nullptr, *tb = nullptr;
  // Takes the pending error out of the interpreter, because the calls below must not run with one
  // set. From here on this function owns the three references.
  PyErr_Fetch(&type, &value, &tb);
  if (type == nullptr) return;
  // The fetched value may not be an exception instance yet, and add_note is a method of the
  // instance.
  PyErr_NormalizeException(&type, &value, &tb);
  if (value != nullptr) {
    // Normalizing does not attach the traceback to the instance, so that is done by hand.
    if (tb != nullptr) PyException_SetTraceback(value, tb);
    Ref note = Ref::steal(PyUnicode_FromFormat("while processing '%s'", name));
    Ref r = note ? Ref::steal(PyObject_CallMethod(value, "add_note", "O", note.get())) : Ref();
    // A failure to note is not worth replacing the real error with.
    if (!r) PyErr_Clear();
  }
  // Hands all three references back to the interpreter, so none is released here.
  PyErr_Restore(type, value, tb);
}

Ref raise_other_variant(const char* variant_class, const char* field) noexcept {
  PyErr_Format(PyExc_TypeError, "'%s' of %s read from an object that holds another variant",
               field, variant_class);
  // The empty Ref becomes nullptr when an entry point releases it, which tells the interpreter
  // that an error is set.
  return {};
}

int refuse_class_assignment(PyObject* self, PyObject* name, PyObject* value) noexcept {
  // Deletion arrives here too, with a null value, so deleting `__class__` is refused as well.
  // Every other name takes the ordinary path.
  if (PyUnicode_Check(name) && PyUnicode_CompareWithASCIIString(name, "__class__") == 0) {
    PyErr_SetString(PyExc_TypeError,
                    "__class__ assignment only supported for mutable types or ModuleType subclasses");
    return -1;
  }
  return PyObject_GenericSetAttr(self, name, value);
}

// ---- the binder: the messages CPython gives for a Python-level function of this signature

namespace {

void raise_too_many(const Signature& sig, Py_ssize_t given) {
  PyErr_Format(PyExc_TypeError, "%s() takes %zd positional argument%s but %zd %s given", sig.name,
               sig.count, sig.count == 1 ? "" : "s", given, given == 1 ? "was" : "were");
}

// Needs at least one empty slot. The gaps are counted first because the separators depend on the
// total: two give "'a' and 'b'", three give "'a', 'b', and 'c'".
void raise_missing(const Signature& sig, PyObject** out) {
  std::string names;
  Py_ssize_t missing = 0;
  for (Py_ssize_t i = 0; i < sig.count; ++i) missing += out[i] == nullptr;
  Py_ssize_t seen = 0;
  for (Py_ssize_t i = 0; i < sig.count; ++i) {
    if (out[i] != nullptr) continue;
    if (seen > 0) names += missing == 2 ? " and " : (seen == missing - 1 ? ", and " : ", ");
    names += '\'';
    names += sig.params[i];
    names += '\'';
    ++seen;
  }
  PyErr_Format(PyExc_TypeError, "%s() missing %zd required positional argument%s: %s", sig.name,
               missing, missing == 1 ? "" : "s", names.c_str());
}

// Places one keyword argument; false with TypeError set.
bool place_keyword(const Signature& sig, PyObject* key, PyObject* value, PyObject** out) {
  if (!PyUnicode_Check(key)) {
    PyErr_Format(PyExc_TypeError, "%s() keywords must be strings", sig.name);
    return false;
  }
  for (Py_ssize_t i = 0; i < sig.count; ++i) {
    if (PyUnicode_CompareWithASCIIString(key, sig.params[i]) == 0) {
      // The slot was filled by a positional argument or an earlier keyword; overwriting it would
      // silently drop a value.
      if (out[i] != nullptr) {
        PyErr_Format(PyExc_TypeError, "%s() got multiple values for argument '%s'", sig.name,
                     sig.params[i]);
        return false;
      }
      out[i] = value;
      return true;
    }
  }
  // An error that is already pending is kept, not replaced by the message about an unexpected
  // keyword.
  if (PyErr_Occurred()) return false;
  PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", sig.name, key);
  return false;
}

bool finish(const Signature& sig, Py_ssize_t nargs, PyObject** out) {
  // Like the interpreter: keywords are placed first, then the positional count and the gaps checked.
  if (nargs > sig.count) {
    raise_too_many(sig, nargs);
    return false;
  }
  for (Py_ssize_t i = 0; i < sig.count; ++i) {
    if (out[i] == nullptr) {
      // The first gap is enough to fail, since raise_missing walks all slots again and names every
      // one.
      raise_missing(sig, out);
      return false;
    }
  }
  return true;
}

}  // namespace

bool bind_fast(const Signature& sig, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
               PyObject** out) noexcept {
  // Positionals beyond the last parameter are not stored, which keeps `out` within its bounds;
  // finish reports them from nargs.
  for (Py_ssize_t i = 0; i < sig.count; ++i) out[i] = i < nargs ? args[i] : nullptr;
  if (kwnames != nullptr) {
    Py_ssize_t nkw = PyTuple_Size(kwnames);
    for (Py_ssize_t k = 0; k < nkw; ++k) {
      // Vectorcall puts keyword values straight after the positionals. With nargs 1 and the single
      // name "b", the value is args[1].
      if (!place_keyword(sig, PyTuple_GetItem(kwnames, k), args[nargs + k], out)) return false;
    }
  }
  return finish(sig, nargs, out);
}

bool bind_tuple(const Signature& sig, PyObject* args, PyObject* kwargs, PyObject** out) noexcept {
  Py_ssize_t nargs = args != nullptr ? PyTuple_Size(args) : 0;
  // PyTuple_Size gives -1 with its error set when `args` is not a tuple.
  if (nargs < 0) return false;
  for (Py_ssize_t i = 0; i < sig.count; ++i) out[i] = i < nargs ? PyTuple_GetItem(args, i) : nullptr;
  if (kwargs != nullptr) {
    Py_ssize_t pos = 0;
    PyObject *key, *value;
    // PyDict_Next lends its key and value, so the slots hold borrowed references that live only as
    // long as the caller's dict.
    while (PyDict_Next(kwargs, &pos, &key, &value)) {
      if (!place_keyword(sig, key, value, out)) return false;
    }
  }
  return finish(sig, nargs, out);
}

// ---- conversions

bool from_python(const ModuleState&, PyObject* o, StrView& out) {
  if (!PyUnicode_Check(o)) {
    raise_not_instance(o, "str");
    return false;
  }
  Py_ssize_t n = 0;
  const char* p = PyUnicode_AsUTF8AndSize(o, &n);
  if (p == nullptr) return false;
  out.text = std::string_view(p, static_cast<std::size_t>(n));
  return true;
}

bool from_python(const ModuleState& st, PyObject* o, std::string& out) {
  StrView view;
  if (!from_python(st, o, view)) return false;
  // Copies by length, so a NUL inside the text survives and the result no longer depends on the
  // Python object.
  out.assign(view.text);
  return true;
}

namespace {

// The interpreter's index conversion and its own overflow errors, then our width.
bool index_to_u64(PyObject* o, unsigned long long& out) {
  // Accepts an int or an object with `__index__`; a float is refused with TypeError, not rounded.
  Ref index = Ref::steal(PyNumber_Index(o));
  if (!index) return false;
  unsigned long long v = PyLong_AsUnsignedLongLong(index.get());
  // All bits set is both the error mark and a valid value, 18446744073709551615, so only a pending
  // error tells them apart.
  if (v == static_cast<unsigned long long>(-1) && PyErr_Occurred()) return false;
  out = v;
  return true;
}

}  // namespace

bool from_python(const ModuleState&, PyObject* o, std::uint32_t& out) {
  unsigned long long v = 0;
  if (!index_to_u64(o, v)) return false;
  // 4294967295 still fits; 4294967296 raises rather than wrapping to 0.
  if (v > std::numeric_limits<std::uint32_t>::max()) {
    PyErr_SetString(PyExc_OverflowError, "out of range integral type conversion attempted");
    return false;
  }
  out = static_cast<std::uint32_t>(v);
  return true;
}

bool from_python(const ModuleState&, PyObject* o, Word& out) {
  unsigned long long v = 0;
  if (!index_to_u64(o, v)) return false;
  // Where size_t has 64 bits this can never be true; it matters where a word is narrower.
  if (v > std::numeric_limits<std::size_t>::max()) {
    PyErr_SetString(PyExc_OverflowError, "out of range integral type conversion attempted");
    return false;
  }
  out.value = static_cast<std::size_t>(v);
  return true;
}

// Raised by the list conversion, which would otherwise accept "ab" as the two values "a" and "b".
void raise_str_as_sequence() noexcept {
  PyErr_SetString(PyExc_TypeError, "Can't extract `str` to a sequence");
}

bool from_python(const ModuleState&, PyObject* o, std::filesystem::path& out) {
  Ref fs = Ref::steal(PyOS_FSPath(o));
  if (!fs) return false;
  if (!PyUnicode_Check(fs.get())) {
    raise_not_instance(fs.get(), "str");
    return false;
  }
  Ref encoded = Ref::steal(PyUnicode_EncodeFSDefault(fs.get()));
  if (!encoded) return false;
  char* data = nullptr;
  Py_ssize_t n = 0;
  // Asking for the length makes this call accept inner NULs, so they have to be looked for
  // separately.
  if (PyBytes_AsStringAndSize(encoded.get(), &data, &n) != 0) return false;
  // The C library would stop at a NUL and search another directory, as `os` refuses to.
  if (std::memchr(data, '\0', static_cast<std::size_t>(n)) != nullptr) {
    PyErr_SetString(PyExc_ValueError, "embedded null byte");
    return false;
  }
  out = std::filesystem::path(std::string(data, static_cast<std::size_t>(n)));
  return true;
}

bool from_python(const ModuleState&, PyObject* o, bool& out) {
  // Truth value does not count: 1, 0 and None are refused. True and False are single objects, so
  // comparing pointers is enough afterwards.
  if (!PyBool_Check(o)) {
    raise_not_instance(o, "bool");
    return false;
  }
  out = o == Py_True;
  return true;
}

bool from_python(const ModuleState&, PyObject* o, Ref& out) {
  out = Ref::borrow(o);
  return true;
}

// Decodes the bytes as UTF-8; invalid bytes give an empty Ref with the Python error set.
Ref to_python(const std::string& s) {
  return Ref::steal(PyUnicode_FromStringAndSize(s.data(), static_cast<Py_ssize_t>(s.size())));
}

Ref to_python(std::uint32_t v) { return Ref::steal(PyLong_FromUnsignedLong(v)); }

// ---- borrow flags

SharedBorrow::SharedBorrow(BorrowFlag& f, bool raise) noexcept {
  // A negative state means a writer is active. f_ then stays null, so the object tests false and
  // its destructor leaves the count alone. richcompare passes raise as false to answer
  // NotImplemented without an error.
  if (f.state < 0) {
    if (raise) PyErr_SetString(PyExc_RuntimeError, "Already mutably borrowed");
    return;
  }
  ++f.state;
  f_ = &f;
}

ExclusiveBorrow::ExclusiveBorrow(BorrowFlag& f) noexcept {
  // Any reader or another writer blocks. setter_entry holds this while converting the new value,
  // which can run Python code such as `__index__`; if that code reads the same object, it gets
  // "Already mutably borrowed".
  if (f.state != 0) {
    PyErr_SetString(PyExc_RuntimeError, "Already borrowed");
    return;
  }
  f.state = -1;
  f_ = &f;
}

}  // namespace tarv_python::binding
