// The thin C++ layer over the CPython C API: owned references, noexcept entry-point guards, the
// one argument binder, value conversions with their notes, borrow flags and object templates.
#pragma once
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarv_python {
// The module's class objects (generated in interface.hpp); conversions to and from the module's
// classes need them, so every conversion is given the state of the module at hand.
struct ModuleState;
ModuleState* state_of(PyTypeObject* tp) noexcept;
}  // namespace tarv_python

namespace tarv_python::binding {

// An owned reference. `steal` adopts a new reference, `borrow` takes one of its own.
class Ref {
 public:
  Ref() noexcept = default;
  static Ref steal(PyObject* o) noexcept { return Ref(o); }
  static Ref borrow(PyObject* o) noexcept {
    Py_XINCREF(o);
    return Ref(o);
  }
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Ref& operator=(Ref&& o) noexcept {
    if (this != &o) {
      PyObject* old = std::exchange(p_, std::exchange(o.p_, nullptr));
      Py_XDECREF(old);
    }
    return *this;
  }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() { Py_XDECREF(p_); }

  PyObject* get() const noexcept { return p_; }
  PyObject* release() noexcept { return std::exchange(p_, nullptr); }
  explicit operator bool() const noexcept { return p_ != nullptr; }

 private:
  explicit Ref(PyObject* o) noexcept : p_(o) {}
  PyObject* p_ = nullptr;
};

// Turns a C++ exception into the Python error it stands for; the caller returns its failure value.
void set_error_from_exception(std::exception_ptr e) noexcept;

// Every entry point from Python runs through one of these: nothing C++ crosses into the interpreter.
template <class F>
PyObject* guard(F&& f) noexcept {
  try {
    return f();
  } catch (...) {
    set_error_from_exception(std::current_exception());
    return nullptr;
  }
}
template <class F>
int guard_int(F&& f) noexcept {
  try {
    return f();
  } catch (...) {
    set_error_from_exception(std::current_exception());
    return -1;
  }
}

// ---- errors

// TypeError "'int' object is not an instance of 'str'" ("'None' is not an instance of ..." for None).
void raise_not_instance(PyObject* value, const char* expected) noexcept;
// Adds "while processing '<name>'" to the pending exception's notes.
void add_note(const char* name) noexcept;
// TypeError for a field read from an object that holds another variant than its class's; the
// classes keep that from happening, so this only stops a read of the wrong payload.
Ref raise_other_variant(const char* variant_class, const char* field) noexcept;

// The attribute setter of classes with variants: the object's class fixes which variant its
// value holds, so `__class__` cannot be reassigned (even between sibling variant classes).
int refuse_class_assignment(PyObject* self, PyObject* name, PyObject* value) noexcept;

// ---- argument binding

// A callable's parameters, all positional-or-keyword and required. `name` is what messages show
// before "()": "lex", "Always.__new__".
struct Signature {
  const char* name;
  const char* const* params;
  Py_ssize_t count;
};

// Binds vectorcall arguments to `out` (borrowed, one per parameter) with CPython's own messages.
bool bind_fast(const Signature& sig, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
               PyObject** out) noexcept;
// The same for a tuple and an optional dict (constructors).
bool bind_tuple(const Signature& sig, PyObject* args, PyObject* kwargs, PyObject** out) noexcept;

// ---- conversions (Python object to native value); false with the Python error set

bool from_python(const ModuleState&, PyObject* o, std::string& out);
// A str argument's UTF-8 text as the interpreter keeps it (NUL-terminated), borrowed: valid for
// as long as the call holds the argument. Spares copying a large source text.
struct StrView {
  std::string_view text;
};
bool from_python(const ModuleState&, PyObject* o, StrView& out);
bool from_python(const ModuleState&, PyObject* o, std::uint32_t& out);
// An unsigned machine word, kept distinct from std::uint32_t where the two are one type.
struct Word {
  std::size_t value = 0;
};
bool from_python(const ModuleState&, PyObject* o, Word& out);
bool from_python(const ModuleState&, PyObject* o, bool& out);
bool from_python(const ModuleState&, PyObject* o, Ref& out);

// Declared before either is defined so that each finds the other (an optional list, a list
// of optional values).
template <class T>
bool from_python(const ModuleState& st, PyObject* o, std::vector<T>& out);
template <class T>
bool from_python(const ModuleState& st, PyObject* o, std::optional<T>& out);

template <class T>
bool from_python(const ModuleState& st, PyObject* o, std::optional<T>& out) {
  if (o == Py_None) {
    out.reset();
    return true;
  }
  T v{};
  if (!from_python(st, o, v)) return false;
  out = std::move(v);
  return true;
}

// A file-system path: a str or an os.PathLike whose os.fspath gives a str, encoded with the
// interpreter's file-system encoding. A path that gives bytes is refused.
bool from_python(const ModuleState&, PyObject* o, std::filesystem::path& out);

// A str is a sequence of characters, never the sequence of values that a list parameter means.
void raise_str_as_sequence() noexcept;

template <class T>
bool from_python(const ModuleState& st, PyObject* o, std::vector<T>& out) {
  if (PyUnicode_Check(o)) {
    raise_str_as_sequence();
    return false;
  }
  if (!PySequence_Check(o)) {
    raise_not_instance(o, "Sequence");
    return false;
  }
  Ref seq = Ref::steal(PySequence_Fast(o, "expected a sequence"));
  if (!seq) return false;
  Py_ssize_t n = PySequence_Size(seq.get());
  if (n < 0) return false;
  std::vector<T> v;
  v.reserve(static_cast<std::size_t>(n));
  for (Py_ssize_t i = 0; i < n; ++i) {
    Ref item = Ref::steal(PySequence_GetItem(seq.get(), i));
    if (!item) return false;
    T x{};
    if (!from_python(st, item.get(), x)) return false;
    v.push_back(std::move(x));
  }
  out = std::move(v);
  return true;
}

// Converts an argument or property value, noting its name on failure.
template <class T>
bool convert_arg(const ModuleState& st, PyObject* o, T& out, const char* name) {
  if (from_python(st, o, out)) return true;
  add_note(name);
  return false;
}

Ref to_python(const std::string& s);
inline Ref none() noexcept { return Ref::borrow(Py_None); }
Ref to_python(std::uint32_t v);

// ---- borrow flags: shared for reads and comparisons, exclusive for assignments

struct BorrowFlag {
  Py_ssize_t state = 0;  // readers, or -1 while written
};

class SharedBorrow {
 public:
  explicit SharedBorrow(BorrowFlag& f, bool raise = true) noexcept;
  ~SharedBorrow() {
    if (f_) --f_->state;
  }
  SharedBorrow(const SharedBorrow&) = delete;
  SharedBorrow& operator=(const SharedBorrow&) = delete;
  explicit operator bool() const noexcept { return f_ != nullptr; }

 private:
  BorrowFlag* f_ = nullptr;
};

class ExclusiveBorrow {
 public:
  explicit ExclusiveBorrow(BorrowFlag& f) noexcept;
  ~ExclusiveBorrow() {
    if (f_) f_->state = 0;
  }
  ExclusiveBorrow(const ExclusiveBorrow&) = delete;
  ExclusiveBorrow& operator=(const ExclusiveBorrow&) = delete;
  explicit operator bool() const noexcept { return f_ != nullptr; }

 private:
  BorrowFlag* f_ = nullptr;
};

// ---- object layouts: a header, one value and, for mutable classes, a borrow flag

template <class V>
struct Object {
  PyObject ob_base;
  V value;
  BorrowFlag flag;
  static constexpr bool kFrozen = false;
};

template <class V>
struct FrozenObject {
  PyObject ob_base;
  V value;
  static constexpr bool kFrozen = true;
};

template <class O>
O* as(PyObject* o) noexcept {
  return reinterpret_cast<O*>(o);
}

// Reads never conflict on frozen objects; this keeps one code path for both layouts.
template <class O>
struct ReadAccess {
  explicit ReadAccess(O& o, bool raise = true) noexcept {
    if constexpr (!O::kFrozen) borrow_.emplace(o.flag, raise);
  }
  explicit operator bool() const noexcept {
    if constexpr (O::kFrozen) return true;
    return static_cast<bool>(*borrow_);
  }
  std::optional<SharedBorrow> borrow_;
};

template <class O>
Ref make_object(PyTypeObject* tp, decltype(O::value)&& v) {
  if (tp == nullptr) {
    PyErr_SetString(PyExc_SystemError, "class used before the module created it");
    return {};
  }
  auto alloc = reinterpret_cast<allocfunc>(PyType_GetSlot(tp, Py_tp_alloc));
  PyObject* o = alloc(tp, 0);
  if (o == nullptr) return {};
  O* obj = as<O>(o);
  new (&obj->value) decltype(O::value)(std::move(v));
  if constexpr (!O::kFrozen) new (&obj->flag) BorrowFlag{};
  return Ref::steal(o);
}

template <class O>
void dealloc(PyObject* self) noexcept {
  PyTypeObject* tp = Py_TYPE(self);
  using V = decltype(O::value);
  as<O>(self)->value.~V();
  auto free_fn = reinterpret_cast<freefunc>(PyType_GetSlot(tp, Py_tp_free));
  free_fn(self);
  Py_DECREF(reinterpret_cast<PyObject*>(tp));
}

// Python object to a copy of its value: the object must be an instance of `tp`.
template <class O>
bool extract(PyObject* o, PyTypeObject* tp, const char* class_name, decltype(O::value)& out) {
  if (tp == nullptr || !PyObject_TypeCheck(o, tp)) {
    raise_not_instance(o, class_name);
    return false;
  }
  O& obj = *as<O>(o);
  ReadAccess<O> read(obj);
  if (!read) return false;
  out = obj.value;
  return true;
}

// ---- entry points shared by the generated tables

// Reads run with the state of the module that made the object's class.
template <class O>
PyObject* str_entry(PyObject* self, Ref (*impl)(const ModuleState&, const decltype(O::value)&)) noexcept {
  return guard([&]() -> PyObject* {
    const ModuleState* st = state_of(Py_TYPE(self));
    if (st == nullptr) return nullptr;
    O& obj = *as<O>(self);
    ReadAccess<O> read(obj);
    if (!read) return nullptr;
    return impl(*st, obj.value).release();
  });
}

template <class O>
PyObject* getter_entry(PyObject* self, Ref (*impl)(const ModuleState&, const decltype(O::value)&)) noexcept {
  return str_entry<O>(self, impl);
}

template <class O, class T>
int setter_entry(PyObject* self, PyObject* value, const char* name,
                 void (*impl)(decltype(O::value)&, T)) noexcept {
  return guard_int([&]() -> int {
    if (value == nullptr) {
      PyErr_SetString(PyExc_AttributeError, "property has no deleter");
      return -1;
    }
    const ModuleState* st = state_of(Py_TYPE(self));
    if (st == nullptr) return -1;
    O& obj = *as<O>(self);
    ExclusiveBorrow write(obj.flag);
    if (!write) return -1;
    T v{};
    if (!convert_arg(*st, value, v, name)) return -1;
    impl(obj.value, std::move(v));
    return 0;
  });
}

// Equality only: an order comparison, another class, or an operand in use gives NotImplemented.
template <class O>
PyObject* richcompare(PyObject* a, PyObject* b, int op, PyTypeObject* tp) noexcept {
  return guard([&]() -> PyObject* {
    O& left = *as<O>(a);
    ReadAccess<O> read_left(left);
    if (!read_left) return nullptr;
    if ((op != Py_EQ && op != Py_NE) || tp == nullptr || !PyObject_TypeCheck(b, tp)) {
      Py_RETURN_NOTIMPLEMENTED;
    }
    O& right = *as<O>(b);
    ReadAccess<O> read_right(right, /*raise=*/false);
    if (!read_right) Py_RETURN_NOTIMPLEMENTED;
    bool equal = left.value == right.value;
    if (equal == (op == Py_EQ)) Py_RETURN_TRUE;
    Py_RETURN_FALSE;
  });
}

}  // namespace tarv_python::binding
