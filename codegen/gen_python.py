#!/usr/bin/env python3
"""Turns tables/python_interface.txt (with tables/tokens.tsv for Token's variant classes and
tables/preprocessor_errors.tsv for PreprocessorError's) into the binding's generated C++ and into
the module's exported interface-description records.

Outputs: interface.hpp (class ids, the module state, value types and the declarations of the
hand-written implementations), interface_module.cpp (functions, class creation order and the
registration table), interface_classes_<n>.cpp (each class's entry points, type specs and
conversions, spread over a fixed number of translation units), interface_errors.cpp (native
preprocessor errors to their values) and records.cpp."""
import argparse
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import gen_errors  # noqa: E402  (the one reader of the preprocessor error table)
import gen_tokens  # noqa: E402  (the one reader of the token kind table)
from python_interface import (NATIVE_INTS, SLOT_METHODS, TableError, check,  # noqa: E402
                              class_doc, doc_text, function_doc, is_self_iter, load_interface,
                              method_doc, record_order, variant_doc)
from python_records import build_records, records_cpp  # noqa: E402
from table_files import write_if_changed  # noqa: E402

SRC = "tables/python_interface.txt"
CLASS_SHARDS = 4  # interface_classes_0.cpp ... ; CMake lists the same number


def cstr(s):
    out = []
    for ch in s:
        if ch in '"\\':
            out.append("\\" + ch)
        elif ch == "\n":
            out.append("\\n")
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def native_type(t, native):
    if t[0] == "union":
        if t[2] != ("name", "None"):
            raise TableError("only 'T | None' unions are supported natively")
        return f"std::optional<{native_type(t[1], native)}>"
    if t[0] == "list":
        return f"std::vector<{native_type(t[1], native)}>"
    n = t[1]
    if n == "int":
        return NATIVE_INTS[native]
    if n == "str" and native == "view":
        return "binding::StrView"
    return {"str": "std::string", "Path": "std::filesystem::path", "bool": "bool",
            "object": "binding::Ref", "Any": "binding::Ref"}.get(n, f"{n}Value")


def params_decl(params):
    return "".join(f", {native_type(p.type, p.native)} {p.name}" for p in params)


def method_impl_name(m):
    """The hand-written function's name part: a slot method without its underscores."""
    return m.name.strip("_") if m.name in SLOT_METHODS else m.name


def table_methods(c):
    """The methods that go into the method table (the others fill type slots)."""
    return [x for x in c.methods if x.name not in SLOT_METHODS]


def obj_type(c):
    return f"binding::{'FrozenObject' if 'frozen' in c.flags else 'Object'}<{c.name}Value>"


def fields_of(c):
    """Field name to field, over all variants (hand-written classes share one getter per name)."""
    fields = {}
    for var in c.variants or ():
        for f in var.fields:
            fields[f.name] = f
    return fields


# ---------------------------------------------------------------- the header

def header_ids(module, members, classes):
    counts = [len(c.variants) if c.variants is not None else 0 for c in classes]
    starts = [sum(counts[:i]) for i in range(len(classes))]
    out = ["namespace tarv_python::iface {", "", "enum class ClassId : unsigned {"]
    out += [f"  {c.name}," for c in classes]
    out += ["};", f"inline constexpr unsigned kClassCount = {len(classes)};",
            f"inline constexpr unsigned kVariantCount = {sum(counts)};",
            "// Per class: how many variant classes it has, and where they start in",
            "// ModuleState::variants.",
            f"inline constexpr unsigned kVariantsOf[kClassCount] = {{{', '.join(map(str, counts))}}};",
            f"inline constexpr unsigned kVariantStart[kClassCount] = "
            f"{{{', '.join(map(str, starts))}}};", "",
            "struct RegistryEntry {", "  const char* name;",
            "  PyMethodDef* function;  // null for a class", "  ClassId class_id;", "};",
            "extern const RegistryEntry kRegistry[];", "extern const std::size_t kRegistryCount;",
            "extern const char kModuleName[];", "extern const char kModuleDoc[];", "",
            "}  // namespace tarv_python::iface", "", "namespace tarv_python {", "",
            "// The module's class objects, made in the execution step and kept by the module (one",
            "// reference each); every entry point finds them from its module or from the class of",
            "// the object it was called on.",
            "struct ModuleState {",
            "  PyTypeObject* classes[iface::kClassCount];",
            "  PyTypeObject* variants[iface::kVariantCount > 0 ? iface::kVariantCount : 1];",
            "  PyTypeObject* type(iface::ClassId id) const noexcept {",
            "    return classes[static_cast<unsigned>(id)];", "  }",
            "  PyTypeObject* variant(iface::ClassId id, std::uint32_t v) const noexcept {",
            "    auto i = static_cast<unsigned>(id);",
            "    return v < iface::kVariantsOf[i] ? variants[iface::kVariantStart[i] + v] : nullptr;",
            "  }", "};", "",
            "// The state of the module object (the `self` of a module function).",
            "ModuleState* module_state(PyObject* module) noexcept;",
            "// The state of the module that made `tp` or its nearest base of this module; null with",
            "// SystemError set for a class that this module did not make.",
            "ModuleState* state_of(PyTypeObject* tp) noexcept;",
            "// Makes every class object into `st`, bases first; false with the error set.",
            "bool create_classes(PyObject* module, ModuleState& st);", ""]
    return out


def record_structs(members):
    """The value types of record classes: the fields of a class without variants, or one struct
    per variant inside a std::variant whose index is the variant's number. Equality is
    field by field, and between variants by index first. Each comes after the records it holds."""
    out = []
    for c in record_order(members):
        v = f"{c.name}Value"
        out.append(f"struct {v} {{")
        if c.variants is None:
            for p in c.properties:
                out.append(f"  {native_type(p.type, p.native)} {p.name};")
        else:
            for var in c.variants:
                out.append(f"  struct {var.name} {{")
                for f in var.fields:
                    out.append(f"    {native_type(f.type, f.native)} {f.name};")
                out.append(f"    friend bool operator==(const {var.name}&, const {var.name}&) = default;")
                out.append("  };")
            out.append(f"  std::variant<{', '.join(var.name for var in c.variants)}> value;")
        out.append(f"  friend bool operator==(const {v}&, const {v}&) = default;")
        out += ["};", ""]
    return out


def header_conversions(classes):
    out = ["// Python object to value (copies; the object must be an instance of the class)."]
    out += [f"bool from_python(const ModuleState& st, PyObject* o, {c.name}Value& out);"
            for c in classes]
    out += ["// Value to a new Python object that takes the value over."]
    out += [f"binding::Ref to_python(const ModuleState& st, {c.name}Value&& v);" for c in classes]
    for c in classes:
        if c.variants is not None:
            out.append(f"// The variant (0 to {len(c.variants) - 1}) that a value belongs to.")
            out.append(f"std::uint32_t variant_of(const {c.name}Value& v) noexcept;")
    out += ["", "}  // namespace tarv_python", "", "namespace tarv_python::iface {", ""]
    out += [f"using {c.name}Object = {obj_type(c)};" for c in classes]
    out += ["", "// Makes each class (its variant classes after it) into `st`; false with the error set."]
    out += [f"bool create_{c.name}(PyObject* module, ModuleState& st);" for c in classes]
    return out


def header_impls(members):
    """Declarations of what is written by hand: functions, constructors, methods, printing and
    the properties of classes that are not records. Each takes the module state first."""
    out = ["", "// Implementations, written by hand. Each gets the state of its module."]
    st = "const ModuleState& st"
    for m in members:
        if m.kind == "function":
            out.append(f"binding::Ref {m.name}({st}{params_decl(m.params)});")
            continue
        v = f"{m.name}Value"
        for x in m.methods:
            if is_self_iter(m, x):
                continue  # the iterator itself
            out.append(f"binding::Ref {m.name}_{method_impl_name(x)}({st}, "
                       f"{'' if x.mut else 'const '}{v}& self{params_decl(x.params)});")
        if "record" in m.flags:
            continue
        if m.new is not None:
            out.append(f"{v} {m.name}_new({', '.join(f'{native_type(p.type, p.native)} {p.name}' for p in m.new)});")
        if "str" in m.flags:
            out.append(f"binding::Ref {m.name}_str({st}, const {v}& self);")
        for p in m.properties:
            out.append(f"binding::Ref {m.name}_get_{p.name}({st}, const {v}& self);")
            if p.settable:
                out.append(f"void {m.name}_set_{p.name}({v}& self, "
                           f"{native_type(p.type, p.native)} value);")
        if m.variants is not None:
            shapes = sorted({tuple(native_type(f.type, f.native) for f in var.fields)
                             for var in m.variants})
            for shape in shapes:
                out.append(f"{v} {m.name}_new(std::uint32_t variant{''.join(f', {t}' for t in shape)});")
            for f in fields_of(m).values():
                out.append(f"binding::Ref {m.name}_get_{f.name}({st}, const {v}& self);")
    return out + ["", "}  // namespace tarv_python::iface", ""]


def gen_header(module, members):
    classes = [m for m in members if m.kind == "class"]
    hdr = [f"// Generated from {SRC} by codegen/gen_python.py; do not edit.",
           "// The Python interface: class ids, the module state, value types, conversions and the",
           "// hand-written implementations.",
           "#pragma once", "#include <cstdint>", "#include <filesystem>", "#include <optional>",
           "#include <string>", "#include <variant>", "#include <vector>", "",
           '#include "binding.hpp"', '#include "values.hpp"', ""]
    hdr += header_ids(module, members, classes)
    hdr += record_structs(members)
    hdr += header_conversions(classes)
    hdr += header_impls(members)
    return "\n".join(hdr)


# ---------------------------------------------------------------- one class's translation unit

def binder(params, indent="    "):
    """Lines that convert the bound arguments (in `bound`) into a0, a1, ..."""
    lines = []
    for i, p in enumerate(params):
        lines.append(f"{indent}{native_type(p.type, p.native)} a{i};")
        lines.append(f'{indent}if (!binding::convert_arg(st, bound[{i}], a{i}, "{p.name}")) '
                     "return nullptr;")
    return lines


def bind_call(sig_name, params_array, count, kind):
    """The opening of an entry point that binds its arguments: `kind` is "tuple" or "fast"."""
    call = ("binding::bind_tuple(sig, args, kwargs, bound)" if kind == "tuple"
            else "binding::bind_fast(sig, args, nargs, kwnames, bound)")
    return [f'    static const binding::Signature sig{{"{sig_name}", {params_array}, {count}}};',
            f"    PyObject* bound[{max(1, count)}] = {{}};",
            f"    if (!{call}) return nullptr;"]


def record_accessors(c):
    """Getters and setters of a record class: reads build new objects from the stored copy,
    writes store the converted value."""
    n, v = c.name, f"{c.name}Value"
    out = []
    for p in c.properties:
        out += [f"binding::Ref {n}_get_{p.name}(const ModuleState& st, const {v}& self) {{",
                f"  return field_to_python(st, self.{p.name});", "}"]
        if p.settable:
            out += [f"void {n}_set_{p.name}({v}& self, {native_type(p.type, p.native)} value) {{",
                    f"  self.{p.name} = std::move(value);", "}"]
    for i, var in enumerate(c.variants or ()):
        for f in var.fields:
            # Each variant class only ever holds its own alternative; the check keeps a read of
            # another's payload impossible whatever happened to the object.
            out += [f"binding::Ref {n}_get_{var.name}_{f.name}(const ModuleState& st, const {v}& self) {{",
                    f"  const auto* held = std::get_if<{i}>(&self.value);",
                    f'  if (held == nullptr) return binding::raise_other_variant("{n}.{var.name}", "{f.name}");',
                    f"  return field_to_python(st, held->{f.name});", "}"]
    return out


def class_entries(c):
    """Printing, comparison, property and method entry points, and the constructor of a class
    without variants."""
    n = c.name
    out = []
    if "str" in c.flags:
        out += [f"PyObject* {n}_str_entry(PyObject* self) noexcept {{",
                f"  return binding::str_entry<{n}Object>(self, &{n}_str);", "}"]
    if "compare" in c.flags:
        out += [f"PyObject* {n}_richcompare_entry(PyObject* a, PyObject* b, int op) noexcept {{",
                "  const ModuleState* st = state_of(Py_TYPE(a));",
                "  if (st == nullptr) return nullptr;",
                f"  return binding::richcompare<{n}Object>(a, b, op, st->type(ClassId::{n}));", "}"]
    for p in c.properties:
        out += [f"PyObject* {n}_get_{p.name}_entry(PyObject* self, void*) noexcept {{",
                f"  return binding::getter_entry<{n}Object>(self, &{n}_get_{p.name});", "}"]
        if p.settable:
            out += [f"int {n}_set_{p.name}_entry(PyObject* self, PyObject* value, void*) noexcept {{",
                    f"  return binding::setter_entry<{n}Object, {native_type(p.type, p.native)}>("
                    f'self, value, "{p.name}", &{n}_set_{p.name});', "}"]
    if c.new is not None:
        out.append(f"const char* const {n}_new_params[] = {{{', '.join(f'{chr(34)}{p.name}{chr(34)}' for p in c.new) or 'nullptr'}}};")
        out += [f"PyObject* {n}_new_entry(PyTypeObject* cls, PyObject* args, PyObject* kwargs) noexcept {{",
                "  return binding::guard([&]() -> PyObject* {",
                "    const ModuleState* state = state_of(cls);",
                "    if (state == nullptr) return nullptr;", "    const ModuleState& st = *state;"]
        out += bind_call(f"{n}.__new__", f"{n}_new_params", len(c.new), "tuple") + binder(c.new)
        moved = ", ".join(f"std::move(a{j})" for j in range(len(c.new)))
        out += [f"    return binding::make_object<{n}Object>(cls, {n}_new({moved})).release();",
                "  });", "}"]
    for x in c.methods:
        if x.name not in SLOT_METHODS or is_self_iter(c, x):
            continue
        # A slot gets the object alone; the state comes from its class, as for reads.
        out += [f"PyObject* {n}_{method_impl_name(x)}_slot(PyObject* self) noexcept {{",
                "  return binding::guard([&]() -> PyObject* {",
                "    const ModuleState* state = state_of(Py_TYPE(self));",
                "    if (state == nullptr) return nullptr;",
                f"    {n}Object& obj = *binding::as<{n}Object>(self);"]
        if x.mut:
            out.append("    binding::ExclusiveBorrow access(obj.flag);")
        else:
            out.append(f"    binding::ReadAccess<{n}Object> access(obj);")
        out += ["    if (!access) return nullptr;",
                "    // A null result without an error set ends an iteration.",
                f"    return {n}_{method_impl_name(x)}(*state, obj.value).release();", "  });", "}"]
    for x in table_methods(c):
        params = ", ".join(f'"{p.name}"' for p in x.params)
        out.append(f"const char* const {n}_{x.name}_params[] = {{{params or 'nullptr'}}};")
        # The defining class leads to the module state, as for CPython's own modules.
        out += [f"PyObject* {n}_{x.name}_entry(PyObject* self, PyTypeObject* defining_class, "
                "PyObject* const* args, std::size_t nargsf, PyObject* kwnames) noexcept {",
                "  return binding::guard([&]() -> PyObject* {",
                "    auto nargs = static_cast<Py_ssize_t>(nargsf);",
                "    const auto* state = static_cast<const ModuleState*>(PyType_GetModuleState(defining_class));",
                "    if (state == nullptr) return nullptr;", "    const ModuleState& st = *state;"]
        out += bind_call(f"{n}.{x.name}", f"{n}_{x.name}_params", len(x.params), "fast")
        out.append(f"    {n}Object& obj = *binding::as<{n}Object>(self);")
        if x.mut:
            out.append("    binding::ExclusiveBorrow access(obj.flag);")
        else:
            out.append(f"    binding::ReadAccess<{n}Object> access(obj);")
        out.append("    if (!access) return nullptr;")
        out += binder(x.params)
        moved = "".join(f", std::move(a{j})" for j in range(len(x.params)))
        out += [f"    return {n}_{x.name}(st, obj.value{moved}).release();", "  });", "}"]
    return out


def class_tables(module, c):
    """Method and property tables, slots and the type spec of the class itself."""
    n = c.name
    out = []
    if table_methods(c):
        out.append(f"PyMethodDef {n}_methods[] = {{")
        for x in table_methods(c):
            out.append(f'    {{"{x.name}", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>('
                       f"&{n}_{x.name}_entry)), METH_METHOD | METH_FASTCALL | METH_KEYWORDS, "
                       f"{cstr(method_doc(c, x))}}},")
        out += ["    {nullptr, nullptr, 0, nullptr},", "};"]
    if c.properties:
        out.append(f"PyGetSetDef {n}_getset[] = {{")
        for p in c.properties:
            setter = f"{n}_set_{p.name}_entry" if p.settable else "nullptr"
            doc = cstr(doc_text(p)) if doc_text(p) else "nullptr"
            out.append(f'    {{"{p.name}", {n}_get_{p.name}_entry, {setter}, {doc}, nullptr}},')
        out += ["    {nullptr, nullptr, nullptr, nullptr, nullptr},", "};"]
    slots = [f"{{Py_tp_dealloc, reinterpret_cast<void*>(&binding::dealloc<{n}Object>)}}"]
    if class_doc(c):
        slots.append(f"{{Py_tp_doc, const_cast<char*>({cstr(class_doc(c))})}}")
    if c.new is not None:
        slots.append(f"{{Py_tp_new, reinterpret_cast<void*>(&{n}_new_entry)}}")
    if table_methods(c):
        slots.append(f"{{Py_tp_methods, {n}_methods}}")
    for x in c.methods:
        if x.name not in SLOT_METHODS:
            continue
        entry = ("&PyObject_SelfIter" if is_self_iter(c, x)
                 else f"&{n}_{method_impl_name(x)}_slot")
        slots.append(f"{{{SLOT_METHODS[x.name]}, reinterpret_cast<void*>({entry})}}")
    if "str" in c.flags:
        slots.append(f"{{Py_tp_str, reinterpret_cast<void*>(&{n}_str_entry)}}")
    if "compare" in c.flags:
        slots.append(f"{{Py_tp_richcompare, reinterpret_cast<void*>(&{n}_richcompare_entry)}}")
    if c.properties:
        slots.append(f"{{Py_tp_getset, {n}_getset}}")
    if c.variants is not None:
        slots.append("{Py_tp_setattro, reinterpret_cast<void*>(&binding::refuse_class_assignment)}")
    slots.append("{0, nullptr}")
    out.append(f"PyType_Slot {n}_slots[] = {{")
    out += [f"    {s}," for s in slots]
    out.append("};")
    flags = "Py_TPFLAGS_DEFAULT"
    if c.new is None:
        flags += " | Py_TPFLAGS_DISALLOW_INSTANTIATION"
    if c.variants is not None:
        flags += " | Py_TPFLAGS_BASETYPE"
    # Class attributes are set once, at creation; Python code cannot replace them.
    flags += " | Py_TPFLAGS_IMMUTABLETYPE"
    out += [f'PyType_Spec {n}_spec = {{"{module.name}.{n}", static_cast<int>(sizeof({n}Object)), 0,',
            f"                     {flags}, {n}_slots}};", ""]
    return out


def variant_classes(module, c):
    """The variant classes of a class: their field getters, constructors and definitions."""
    n = c.name
    record = "record" in c.flags
    out = []
    if not record:
        for f in fields_of(c).values():
            out += [f"PyObject* {n}_get_{f.name}_entry(PyObject* self, void*) noexcept {{",
                    f"  return binding::getter_entry<{n}Object>(self, &{n}_get_{f.name});", "}"]
    for var in c.variants:
        if not var.fields:
            continue
        if record:
            for f in var.fields:
                out += [f"PyObject* {n}_get_{var.name}_{f.name}_entry(PyObject* self, void*) noexcept {{",
                        f"  return binding::getter_entry<{n}Object>(self, &{n}_get_{var.name}_{f.name});",
                        "}"]
        out.append(f"PyGetSetDef {n}_{var.name}_getset[] = {{")
        for f in var.fields:
            entry = f"{n}_get_{var.name}_{f.name}_entry" if record else f"{n}_get_{f.name}_entry"
            doc = cstr(doc_text(f)) if doc_text(f) else "nullptr"
            out.append(f'    {{"{f.name}", {entry}, nullptr, {doc}, nullptr}},')
        out += ["    {nullptr, nullptr, nullptr, nullptr, nullptr},", "};"]
    for i, var in enumerate(c.variants):
        params = ", ".join(f'"{f.name}"' for f in var.fields)
        out.append(f"const char* const {n}_{var.name}_params[] = {{{params or 'nullptr'}}};")
        out += [f"PyObject* {n}_{var.name}_new(PyTypeObject* cls, PyObject* args, PyObject* kwargs) noexcept {{",
                "  return binding::guard([&]() -> PyObject* {"]
        if var.fields:
            out += ["    const ModuleState* state = state_of(cls);",
                    "    if (state == nullptr) return nullptr;", "    const ModuleState& st = *state;"]
        out += bind_call(f"{var.name}.__new__", f"{n}_{var.name}_params", len(var.fields), "tuple")
        out += binder(var.fields)
        if record:
            moved = ", ".join(f"std::move(a{j})" for j in range(len(var.fields)))
            out.append(f"    return binding::make_object<{n}Object>(cls, {n}Value{{"
                       f"{n}Value::{var.name}{{{moved}}}}}).release();")
        else:
            moved = "".join(f", std::move(a{j})" for j in range(len(var.fields)))
            out.append(f"    return binding::make_object<{n}Object>(cls, {n}_new({i}{moved})).release();")
        out += ["  });", "}"]
    out.append(f"const binding::VariantDef {n}_variant_defs[] = {{")
    for var in c.variants:
        getset = f"{n}_{var.name}_getset" if var.fields else "nullptr"
        out.append(f'    {{"{module.name}.{var.name}", "{var.name}", "{n}.{var.name}", '
                   f"{cstr(variant_doc(var))}, {n}_{var.name}_new, {n}_{var.name}_params, "
                   f"{len(var.fields)}, {getset}}},")
    out += ["};", ""]
    return out


def class_creation_and_conversions(c):
    n = c.name
    out = ["}  // namespace", ""]
    if c.variants is not None:
        out += [f"bool create_{n}(PyObject* module, ModuleState& st) {{",
                f"  return binding::create_class(module, &{n}_spec, {n}_variant_defs, {len(c.variants)},",
                f"                               &st.classes[static_cast<unsigned>(ClassId::{n})],",
                f"                               &st.variants[kVariantStart[static_cast<unsigned>(ClassId::{n})]]);",
                "}"]
    else:
        out += [f"bool create_{n}(PyObject* module, ModuleState& st) {{",
                f"  return binding::create_class(module, &{n}_spec, nullptr, 0,",
                f"                               &st.classes[static_cast<unsigned>(ClassId::{n})], nullptr);",
                "}"]
    out += ["", "}  // namespace tarv_python::iface", "", "namespace tarv_python {", ""]
    if c.variants is not None and "record" in c.flags:
        out += [f"std::uint32_t variant_of(const {n}Value& v) noexcept {{",
                "  return static_cast<std::uint32_t>(v.value.index());", "}"]
    target = (f"st.variant(iface::ClassId::{n}, variant_of(v))" if c.variants is not None
              else f"st.type(iface::ClassId::{n})")
    out += [f"bool from_python(const ModuleState& st, PyObject* o, {n}Value& out) {{",
            f'  return binding::extract<iface::{n}Object>(o, st.type(iface::ClassId::{n}), "{n}", out);',
            "}",
            f"binding::Ref to_python(const ModuleState& st, {n}Value&& v) {{",
            f"  return binding::make_object<iface::{n}Object>({target}, std::move(v));", "}", "",
            "}  // namespace tarv_python", ""]
    return out


def gen_class_source(module, c):
    out = [f"// ---- {c.name}", "namespace tarv_python::iface {", "namespace {", ""]
    if "record" in c.flags:
        out += record_accessors(c)
    out += class_entries(c)
    out += class_tables(module, c)
    if c.variants is not None:
        out += variant_classes(module, c)
    out += class_creation_and_conversions(c)
    return out


def shard_classes(classes):
    """Spreads the classes over the shards, heaviest first onto the lightest shard."""
    def weight(c):
        return 1 + len(c.properties) + sum(1 + len(v.fields) for v in c.variants or ())
    shards = [[] for _ in range(CLASS_SHARDS)]
    loads = [0] * CLASS_SHARDS
    for c in sorted(classes, key=weight, reverse=True):
        i = loads.index(min(loads))
        shards[i].append(c)
        loads[i] += weight(c)
    order = {c.name: k for k, c in enumerate(classes)}
    return [sorted(s, key=lambda c: order[c.name]) for s in shards]


def gen_class_sources(module, members):
    classes = [m for m in members if m.kind == "class"]
    texts = []
    for shard in shard_classes(classes):
        cpp = [f"// Generated from {SRC} by codegen/gen_python.py; do not edit.",
               "// Entry points, type specs, class creation and conversions of: "
               + (", ".join(c.name for c in shard) or "no class") + ".",
               '#include "interface.hpp"', "", '#include "fields.hpp"', '#include "variant_class.hpp"', ""]
        for c in shard:
            cpp += gen_class_source(module, c)
        texts.append("\n".join(cpp))
    return texts


# ---------------------------------------------------------------- the module's translation unit

def gen_module_source(module, members):
    cpp = [f"// Generated from {SRC} by codegen/gen_python.py; do not edit.",
           "// The module functions' entry points and the registration table.",
           '#include "interface.hpp"', "", "namespace tarv_python::iface {", "namespace {", ""]
    for f in (m for m in members if m.kind == "function"):
        params = ", ".join(f'"{p.name}"' for p in f.params)
        cpp.append(f"const char* const {f.name}_params[] = {{{params or 'nullptr'}}};")
        cpp += [f"PyObject* {f.name}_entry(PyObject* module, PyObject* const* args, "
                "Py_ssize_t nargs, PyObject* kwnames) noexcept {",
                "  return binding::guard([&]() -> PyObject* {",
                "    const ModuleState* state = module_state(module);",
                "    if (state == nullptr) return nullptr;", "    const ModuleState& st = *state;"]
        cpp += bind_call(f.name, f"{f.name}_params", len(f.params), "fast")
        cpp += binder(f.params)
        moved = "".join(f", std::move(a{j})" for j in range(len(f.params)))
        cpp += [f"    return {f.name}(st{moved}).release();", "  });", "}",
                f'PyMethodDef {f.name}_def = {{"{f.name}", '
                f"reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&{f.name}_entry)), "
                f"METH_FASTCALL | METH_KEYWORDS, {cstr(function_doc(f))}}};", ""]
    cpp += ["}  // namespace", "", "const RegistryEntry kRegistry[] = {"]
    for m in members:
        if m.kind == "function":
            cpp.append(f'    {{"{m.name}", &{m.name}_def, ClassId{{}}}},')
        else:
            cpp.append(f'    {{"{m.name}", nullptr, ClassId::{m.name}}},')
    cpp += ["};", f"const std::size_t kRegistryCount = {len(members)};",
            f'const char kModuleName[] = "{module.name}";',
            f"const char kModuleDoc[] = {cstr(doc_text(module) or '')};", "",
            "}  // namespace tarv_python::iface", "", "namespace tarv_python {", "",
            "// Every class object, bases before their variants, in registration order.",
            "bool create_classes(PyObject* module, ModuleState& st) {",
            "  return " + "\n         && ".join(f"iface::create_{m.name}(module, st)"
                                               for m in members if m.kind == "class") + ";",
            "}", "", "}  // namespace tarv_python", ""]
    return "\n".join(cpp)


# ---------------------------------------------------------------- native errors to values

def gen_error_conversion(kinds):
    """The conversion of a native preprocessor error into its Python-side value: each kind's
    fields that Python shows, each through the converter for its native type."""
    cpp = [f"// Generated from {gen_errors.SRC} by codegen/gen_python.py; do not edit.",
           "// Native preprocessor errors to their Python-side values, and the reports of those values.",
           '#include "error_values.hpp"', "", "#include <stdexcept>", "",
           "namespace tarv_python {", "",
           "PreprocessorErrorValue preprocessor_error_value(",
           "    const tarv_parser::preprocessor::error::PreprocessorError& native, FileNames& names) {",
           "  namespace pe = tarv_parser::preprocessor::error;",
           "  using N = pe::PreprocessorError;", "  using E = PreprocessorErrorValue;",
           "  const ErrorFieldConverter c{names};", "  switch (native.kind()) {"]
    for k in gen_errors.public(kinds):
        shown = ", ".join(f"c(e.{n})" for n, _t, _w, _d in gen_errors.python_fields(k))
        cpp += [f"    case pe::PreprocessorErrorKind::{k.name}: {{",
                f"      const auto& e = std::get<N::{k.name}>(native.value);",
                f"      return {{E::{k.name}{{{shown}}}}};", "    }"]
    cpp += ["    default:", "      break;", "  }",
            "  // The internal outcomes never leave the preprocessor.",
            '  throw std::logic_error("Unexpected internal error encountered during preprocessing");',
            "}", ""]
    # Each kind reports through the template of tables/error_reports.tsv named after it.
    cpp += ["tarv_parser::report::OsResult<ReportValue> preprocessor_error_report(const PreprocessorErrorValue& err) {",
            "  namespace rows = tarv_parser::report::rows;",
            "  ReportValueBuilder b;", "  const ReportFieldFiller f;", "  switch (err.value.index()) {"]
    for i, k in enumerate(gen_errors.public(kinds)):
        cpp.append(f"    case {i}: return rows::report_{k.name}(b, f, std::get<{i}>(err.value));")
    cpp += ["    default:", "      break;", "  }",
            '  throw std::logic_error("a preprocessor error value of no kind");',
            "}", "", "}  // namespace tarv_python", ""]
    return "\n".join(cpp)


# ---------------------------------------------------------------- main

def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("table")
    ap.add_argument("tokens")
    ap.add_argument("errors")
    ap.add_argument("--out-dir", help="where interface.hpp and the interface_*.cpp files go")
    ap.add_argument("--records")
    ap.add_argument("--dump-records", action="store_true", help="print path and JSON per record")
    args = ap.parse_args()
    try:
        module, members = load_interface(args.table)
        error_kinds = gen_errors.load(args.errors)
        check(module, members, gen_tokens.load(args.tokens), error_kinds)
        records = build_records(module, members)
    except TableError as e:
        sys.exit(f"gen_python: {e}")
    if args.out_dir:
        out = pathlib.Path(args.out_dir)
        write_if_changed(out / "interface.hpp", gen_header(module, members))
        write_if_changed(out / "interface_module.cpp", gen_module_source(module, members))
        for i, text in enumerate(gen_class_sources(module, members)):
            write_if_changed(out / f"interface_classes_{i}.cpp", text)
        write_if_changed(out / "interface_errors.cpp", gen_error_conversion(error_kinds))
    if args.records:
        write_if_changed(args.records, records_cpp(records, SRC))
    if args.dump_records:
        for sym, path, text in records:
            print(sym, path, text)


if __name__ == "__main__":
    main()
