#!/usr/bin/env python3
"""Turns tables/python_interface.txt (with tables/tokens.tsv for Token's variant classes) into the
binding's generated C++ (binders, docstrings, type specs, registration table) and into the
module's exported interface-description records."""
import argparse
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import gen_tokens  # noqa: E402  (the one reader of the token kind table)
from python_interface import (NATIVE_INTS, TableError, check, class_doc, doc_text,  # noqa: E402
                              function_doc, load_interface, method_doc, variant_doc)
from python_records import build_records, records_cpp  # noqa: E402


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
    return {"str": "std::string", "Path": "std::filesystem::path", "bool": "bool",
            "object": "binding::Ref", "Any": "binding::Ref"}.get(n, f"{n}Value")


def obj_type(c):
    return f"binding::{'FrozenObject' if 'frozen' in c.flags else 'Object'}<{c.name}Value>"


def binder(sig_name, qual, params, conv_indent="    "):
    """Lines that bind `params` (already in `bound`) and convert them into a0, a1, ..."""
    lines = []
    for i, p in enumerate(params):
        lines.append(f"{conv_indent}{native_type(p.type, p.native)} a{i};")
        lines.append(f'{conv_indent}if (!binding::convert_arg(bound[{i}], a{i}, "{p.name}")) '
                     "return nullptr;")
    return lines


def record_structs(classes):
    """The value types of record classes: the fields of a class without variants, or one struct
    per variant inside a std::variant whose index is the variant's number. Equality is
    field by field, and between variants by index first."""
    out = []
    for c in classes:
        if "record" not in c.flags:
            continue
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


def record_accessors(c):
    """Getters and setters of a record class: reads build new objects from the stored copy,
    writes store the converted value."""
    n, v = c.name, f"{c.name}Value"
    out = []
    for p in c.properties:
        out += [f"binding::Ref {n}_get_{p.name}(const {v}& self) {{",
                f"  return field_to_python(self.{p.name});", "}"]
        if p.settable:
            out += [f"void {n}_set_{p.name}({v}& self, {native_type(p.type, p.native)} value) {{",
                    f"  self.{p.name} = std::move(value);", "}"]
    for i, var in enumerate(c.variants or ()):
        for f in var.fields:
            # Each variant class only ever holds its own alternative.
            out += [f"binding::Ref {n}_get_{var.name}_{f.name}(const {v}& self) {{",
                    f"  const auto* held = std::get_if<{i}>(&self.value);",
                    f'  if (held == nullptr) return binding::raise_other_variant("{n}.{var.name}", "{f.name}");',
                    f"  return field_to_python(held->{f.name});", "}"]
    return out


def gen_cpp(module, members, src):
    classes = [m for m in members if m.kind == "class"]
    hdr = [f"// Generated from {src} by codegen/gen_python.py; do not edit.",
           "// The Python interface: class ids, conversions and the hand-written implementations.",
           "#pragma once", "#include <cstdint>", "#include <filesystem>", "#include <optional>",
           "#include <string>", "#include <variant>", "#include <vector>", "",
           '#include "binding.hpp"', '#include "values.hpp"', "",
           "namespace tarv_python::iface {", "",
           "enum class ClassId : unsigned {"]
    hdr += [f"  {c.name}," for c in classes]
    hdr += ["};", f"inline constexpr unsigned kClassCount = {len(classes)};", "",
            "// The class object, or null before the class has been created.",
            "PyTypeObject* class_type(ClassId id) noexcept;",
            "// The variant class of a class with variants, or null before creation.",
            "PyTypeObject* variant_type(ClassId id, std::uint32_t variant) noexcept;",
            "// Creates the class (and its variant classes) once per process; a new reference.",
            "PyObject* create_class(ClassId id);", "",
            "struct RegistryEntry {", "  const char* name;", "  PyMethodDef* function;  // null for a class",
            "  ClassId class_id;", "};",
            "extern const RegistryEntry kRegistry[];", "extern const std::size_t kRegistryCount;",
            "extern const char kModuleName[];", "extern const char kModuleDoc[];", "",
            "}  // namespace tarv_python::iface", "", "namespace tarv_python {", "",
            ]
    hdr += record_structs(classes)
    hdr += ["// Python object to value (copies; the object must be an instance of the class)."]
    for c in classes:
        hdr.append(f"bool from_python(PyObject* o, {c.name}Value& out);")
    hdr += ["// Value to a new Python object that takes the value over."]
    for c in classes:
        hdr.append(f"binding::Ref to_python({c.name}Value&& v);")
    for c in classes:
        if c.variants is not None:
            hdr.append(f"// The variant (0 to {len(c.variants) - 1}) that a value belongs to.")
            hdr.append(f"std::uint32_t variant_of(const {c.name}Value& v) noexcept;")
    hdr += ["", "}  // namespace tarv_python", "", "namespace tarv_python::iface {", "",
            "// Implementations, written by hand."]
    for m in members:
        if m.kind == "function":
            ps = ", ".join(f"{native_type(p.type, p.native)} {p.name}" for p in m.params)
            hdr.append(f"binding::Ref {m.name}(PyObject* module{', ' if ps else ''}{ps});")
            continue
        v = f"{m.name}Value"
        if "record" in m.flags:
            for x in m.methods:
                ps = "".join(f", {native_type(p.type, p.native)} {p.name}" for p in x.params)
                hdr.append(f"binding::Ref {m.name}_{x.name}({'' if x.mut else 'const '}{v}& self{ps});")
            continue
        if m.new is not None:
            ps = ", ".join(f"{native_type(p.type, p.native)} {p.name}" for p in m.new)
            hdr.append(f"{v} {m.name}_new({ps});")
        for x in m.methods:
            ps = "".join(f", {native_type(p.type, p.native)} {p.name}" for p in x.params)
            hdr.append(f"binding::Ref {m.name}_{x.name}({'' if x.mut else 'const '}{v}& self{ps});")
        if "str" in m.flags:
            hdr.append(f"binding::Ref {m.name}_str(const {v}& self);")
        for p in m.properties:
            hdr.append(f"binding::Ref {m.name}_get_{p.name}(const {v}& self);")
            if p.settable:
                hdr.append(f"void {m.name}_set_{p.name}({v}& self, "
                           f"{native_type(p.type, p.native)} value);")
        if m.variants is not None:
            shapes = set()
            fields = {}
            for var in m.variants:
                shapes.add(tuple(native_type(f.type, f.native) for f in var.fields))
                for f in var.fields:
                    fields[f.name] = f
            for shape in sorted(shapes):
                extra = "".join(f", {t}" for t in shape)
                hdr.append(f"{v} {m.name}_new(std::uint32_t variant{extra});")
            for f in fields.values():
                hdr.append(f"binding::Ref {m.name}_get_{f.name}(const {v}& self);")
    hdr += ["", "}  // namespace tarv_python::iface", ""]

    cpp = [f"// Generated from {src} by codegen/gen_python.py; do not edit.",
           "// Entry points (binders and trampolines), type specs and the registration table.",
           '#include "interface.hpp"', "", '#include "fields.hpp"', '#include "variant_class.hpp"', "",
           "namespace tarv_python::iface {", "namespace {", ""]
    for c in classes:
        n = c.name
        ot = obj_type(c)
        cpp.append(f"// ---- {n}")
        cpp.append(f"using {n}Object = {ot};")
        cpp.append(f"PyTypeObject* g_{n}_type = nullptr;")
        if c.variants is not None:
            cpp.append(f"PyTypeObject* g_{n}_variants[{len(c.variants)}] = {{}};")
        cpp.append("")
        if "record" in c.flags:
            cpp += record_accessors(c)
        if "str" in c.flags:
            cpp += [f"PyObject* {n}_str_entry(PyObject* self) noexcept {{",
                    f"  return binding::str_entry<{n}Object>(self, &{n}_str);", "}"]
        if "compare" in c.flags:
            cpp += [f"PyObject* {n}_richcompare_entry(PyObject* a, PyObject* b, int op) noexcept {{",
                    f"  return binding::richcompare<{n}Object>(a, b, op, g_{n}_type);", "}"]
        for p in c.properties:
            cpp += [f"PyObject* {n}_get_{p.name}_entry(PyObject* self, void*) noexcept {{",
                    f"  return binding::getter_entry<{n}Object>(self, &{n}_get_{p.name});", "}"]
            if p.settable:
                cpp += [f"int {n}_set_{p.name}_entry(PyObject* self, PyObject* value, void*) noexcept {{",
                        f"  return binding::setter_entry<{n}Object, "
                        f"{native_type(p.type, p.native)}>(self, value, \"{p.name}\", "
                        f"&{n}_set_{p.name});", "}"]
        if c.new is not None:
            params = ", ".join(f'"{p.name}"' for p in c.new)
            cpp.append(f"const char* const {n}_new_params[] = {{{params or 'nullptr'}}};")
            cpp.append(f"PyObject* {n}_new_entry(PyTypeObject* cls, PyObject* args, "
                       "PyObject* kwargs) noexcept {")
            cpp.append("  return binding::guard([&]() -> PyObject* {")
            cpp.append(f'    static const binding::Signature sig{{"{n}.__new__", {n}_new_params, '
                       f"{len(c.new)}}};")
            cpp.append(f"    PyObject* bound[{max(1, len(c.new))}] = {{}};")
            cpp.append("    if (!binding::bind_tuple(sig, args, kwargs, bound)) return nullptr;")
            cpp += binder(n, n, c.new)
            moved = ", ".join(f"std::move(a{j})" for j in range(len(c.new)))
            cpp.append(f"    return binding::make_object<{n}Object>(cls, {n}_new({moved})).release();")
            cpp.append("  });")
            cpp.append("}")
        for x in c.methods:
            params = ", ".join(f'"{p.name}"' for p in x.params)
            cpp.append(f"const char* const {n}_{x.name}_params[] = {{{params or 'nullptr'}}};")
            cpp.append(f"PyObject* {n}_{x.name}_entry(PyObject* self, PyObject* const* args, "
                       "Py_ssize_t nargs, PyObject* kwnames) noexcept {")
            cpp.append("  return binding::guard([&]() -> PyObject* {")
            cpp.append(f'    static const binding::Signature sig{{"{n}.{x.name}", '
                       f"{n}_{x.name}_params, {len(x.params)}}};")
            cpp.append(f"    PyObject* bound[{max(1, len(x.params))}] = {{}};")
            cpp.append("    if (!binding::bind_fast(sig, args, nargs, kwnames, bound)) return nullptr;")
            cpp.append(f"    {n}Object& obj = *binding::as<{n}Object>(self);")
            if x.mut:
                cpp.append("    binding::ExclusiveBorrow access(obj.flag);")
            else:
                cpp.append(f"    binding::ReadAccess<{n}Object> access(obj);")
            cpp.append("    if (!access) return nullptr;")
            cpp += binder(n, n, x.params)
            moved = "".join(f", std::move(a{j})" for j in range(len(x.params)))
            cpp.append(f"    return {n}_{x.name}(obj.value{moved}).release();")
            cpp.append("  });")
            cpp.append("}")
        if c.methods:
            cpp.append(f"PyMethodDef {n}_methods[] = {{")
            for x in c.methods:
                cpp.append(f'    {{"{x.name}", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>('
                           f"&{n}_{x.name}_entry)), METH_FASTCALL | METH_KEYWORDS, "
                           f"{cstr(method_doc(c, x))}}},")
            cpp.append("    {nullptr, nullptr, 0, nullptr},")
            cpp.append("};")
        if c.properties:
            cpp.append(f"PyGetSetDef {n}_getset[] = {{")
            for p in c.properties:
                setter = f"{n}_set_{p.name}_entry" if p.settable else "nullptr"
                doc = cstr(doc_text(p)) if doc_text(p) else "nullptr"
                cpp.append(f'    {{"{p.name}", {n}_get_{p.name}_entry, {setter}, {doc}, nullptr}},')
            cpp.append("    {nullptr, nullptr, nullptr, nullptr, nullptr},")
            cpp.append("};")
        slots = [f"{{Py_tp_dealloc, reinterpret_cast<void*>(&binding::dealloc<{n}Object>)}}"]
        if class_doc(c):
            slots.append(f"{{Py_tp_doc, const_cast<char*>({cstr(class_doc(c))})}}")
        if c.new is not None:
            slots.append(f"{{Py_tp_new, reinterpret_cast<void*>(&{n}_new_entry)}}")
        if c.methods:
            slots.append(f"{{Py_tp_methods, {n}_methods}}")
        if "str" in c.flags:
            slots.append(f"{{Py_tp_str, reinterpret_cast<void*>(&{n}_str_entry)}}")
        if "compare" in c.flags:
            slots.append(f"{{Py_tp_richcompare, reinterpret_cast<void*>(&{n}_richcompare_entry)}}")
        if c.properties:
            slots.append(f"{{Py_tp_getset, {n}_getset}}")
        if c.variants is not None:
            slots.append("{Py_tp_setattro, reinterpret_cast<void*>(&binding::refuse_class_assignment)}")
        slots.append("{0, nullptr}")
        cpp.append(f"PyType_Slot {n}_slots[] = {{")
        cpp += [f"    {s}," for s in slots]
        cpp.append("};")
        flags = "Py_TPFLAGS_DEFAULT"
        if c.new is None:
            flags += " | Py_TPFLAGS_DISALLOW_INSTANTIATION"
        if c.variants is not None:
            flags += " | Py_TPFLAGS_BASETYPE"
        # Class attributes are set once, at creation; Python code cannot replace them.
        flags += " | Py_TPFLAGS_IMMUTABLETYPE"
        cpp += [f"PyType_Spec {n}_spec = {{\"{module.name}.{n}\", static_cast<int>(sizeof({n}Object)), 0,",
                f"                     {flags}, {n}_slots}};", ""]
        if c.variants is not None:
            record = "record" in c.flags
            fields = {}
            for var in c.variants:
                for f in var.fields:
                    fields[f.name] = f
            if not record:
                for f in fields.values():
                    cpp += [f"PyObject* {n}_get_{f.name}_entry(PyObject* self, void*) noexcept {{",
                            f"  return binding::getter_entry<{n}Object>(self, &{n}_get_{f.name});",
                            "}"]
            for var in c.variants:
                if not var.fields:
                    continue
                if record:
                    for f in var.fields:
                        cpp += [f"PyObject* {n}_get_{var.name}_{f.name}_entry(PyObject* self, void*) "
                                "noexcept {",
                                f"  return binding::getter_entry<{n}Object>(self, "
                                f"&{n}_get_{var.name}_{f.name});", "}"]
                cpp.append(f"PyGetSetDef {n}_{var.name}_getset[] = {{")
                for f in var.fields:
                    entry = f"{n}_get_{var.name}_{f.name}_entry" if record else f"{n}_get_{f.name}_entry"
                    doc = cstr(doc_text(f)) if doc_text(f) else "nullptr"
                    cpp.append(f'    {{"{f.name}", {entry}, nullptr, {doc}, nullptr}},')
                cpp.append("    {nullptr, nullptr, nullptr, nullptr, nullptr},")
                cpp.append("};")
            for i, var in enumerate(c.variants):
                params = ", ".join(f'"{f.name}"' for f in var.fields)
                cpp.append(f"const char* const {n}_{var.name}_params[] = {{{params or 'nullptr'}}};")
                cpp.append(f"PyObject* {n}_{var.name}_new(PyTypeObject* cls, PyObject* args, "
                           "PyObject* kwargs) noexcept {")
                cpp.append("  return binding::guard([&]() -> PyObject* {")
                cpp.append(f'    static const binding::Signature sig{{"{var.name}.__new__", '
                           f"{n}_{var.name}_params, {len(var.fields)}}};")
                cpp.append(f"    PyObject* bound[{max(1, len(var.fields))}] = {{}};")
                cpp.append("    if (!binding::bind_tuple(sig, args, kwargs, bound)) return nullptr;")
                cpp += binder(var.name, n, var.fields)
                if record:
                    moved = ", ".join(f"std::move(a{j})" for j in range(len(var.fields)))
                    cpp.append(f"    return binding::make_object<{n}Object>(cls, {n}Value{{"
                               f"{n}Value::{var.name}{{{moved}}}}}).release();")
                else:
                    moved = "".join(f", std::move(a{j})" for j in range(len(var.fields)))
                    cpp.append(f"    return binding::make_object<{n}Object>(cls, {n}_new({i}{moved}))"
                               ".release();")
                cpp.append("  });")
                cpp.append("}")
            cpp.append(f"const binding::VariantDef {n}_variant_defs[] = {{")
            for var in c.variants:
                getset = f"{n}_{var.name}_getset" if var.fields else "nullptr"
                cpp.append(f'    {{"{module.name}.{var.name}", "{var.name}", "{n}.{var.name}", '
                           f"{cstr(variant_doc(var))}, {n}_{var.name}_new, {n}_{var.name}_params, "
                           f"{len(var.fields)}, {getset}}},")
            cpp.append("};")
            cpp.append("")
    # functions
    for f in (m for m in members if m.kind == "function"):
        params = ", ".join(f'"{p.name}"' for p in f.params)
        cpp.append(f"const char* const {f.name}_params[] = {{{params or 'nullptr'}}};")
        cpp.append(f"PyObject* {f.name}_entry(PyObject* module, PyObject* const* args, "
                   "Py_ssize_t nargs, PyObject* kwnames) noexcept {")
        cpp.append("  return binding::guard([&]() -> PyObject* {")
        cpp.append(f'    static const binding::Signature sig{{"{f.name}", {f.name}_params, {len(f.params)}}};')
        cpp.append(f"    PyObject* bound[{max(1, len(f.params))}] = {{}};")
        cpp.append("    if (!binding::bind_fast(sig, args, nargs, kwnames, bound)) return nullptr;")
        cpp += binder(f.name, None, f.params)
        moved = "".join(f", std::move(a{j})" for j in range(len(f.params)))
        cpp.append(f"    return {f.name}(module{moved}).release();")
        cpp.append("  });")
        cpp.append("}")
        cpp.append(f"PyMethodDef {f.name}_def = {{\"{f.name}\", "
                   f"reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&{f.name}_entry)), "
                   f"METH_FASTCALL | METH_KEYWORDS, {cstr(function_doc(f))}}};")
        cpp.append("")
    cpp += ["}  // namespace", "",
            "PyTypeObject* class_type(ClassId id) noexcept {", "  switch (id) {"]
    for c in classes:
        cpp.append(f"    case ClassId::{c.name}: return g_{c.name}_type;")
    cpp += ["  }", "  return nullptr;", "}", "",
            "PyTypeObject* variant_type(ClassId id, std::uint32_t variant) noexcept {",
            "  switch (id) {"]
    for c in classes:
        if c.variants is not None:
            cpp.append(f"    case ClassId::{c.name}: return variant < {len(c.variants)} ? "
                       f"g_{c.name}_variants[variant] : nullptr;")
    cpp += ["    default: return nullptr;", "  }", "}", "",
            "PyObject* create_class(ClassId id) {", "  switch (id) {"]
    for c in classes:
        if c.variants is not None:
            cpp.append(f"    case ClassId::{c.name}: return binding::create_class(&{c.name}_spec, "
                       f"&g_{c.name}_type, {c.name}_variant_defs, {len(c.variants)}, "
                       f"g_{c.name}_variants);")
        else:
            cpp.append(f"    case ClassId::{c.name}: return binding::create_class(&{c.name}_spec, "
                       f"&g_{c.name}_type, nullptr, 0, nullptr);")
    cpp += ["  }", '  PyErr_SetString(PyExc_SystemError, "unknown class");', "  return nullptr;",
            "}", "", "const RegistryEntry kRegistry[] = {"]
    for m in members:
        if m.kind == "function":
            cpp.append(f'    {{"{m.name}", &{m.name}_def, ClassId{{}}}},')
        else:
            cpp.append(f'    {{"{m.name}", nullptr, ClassId::{m.name}}},')
    cpp += ["};", f"const std::size_t kRegistryCount = {len(members)};",
            f"const char kModuleName[] = \"{module.name}\";",
            f"const char kModuleDoc[] = {cstr(doc_text(module) or '')};", "",
            "}  // namespace tarv_python::iface", "", "namespace tarv_python {", ""]
    for c in classes:
        n = c.name
        if c.variants is not None and "record" in c.flags:
            cpp += [f"std::uint32_t variant_of(const {n}Value& v) noexcept {{",
                    "  return static_cast<std::uint32_t>(v.value.index());", "}"]
        if c.variants is not None:
            cpp += [f"bool from_python(PyObject* o, {n}Value& out) {{",
                    f"  return binding::extract<iface::{n}Object>(o, iface::g_{n}_type, \"{n}\", out);",
                    "}",
                    f"binding::Ref to_python({n}Value&& v) {{",
                    f"  return binding::make_object<iface::{n}Object>(iface::variant_type("
                    f"iface::ClassId::{n}, variant_of(v)), std::move(v));", "}"]
        else:
            cpp += [f"bool from_python(PyObject* o, {n}Value& out) {{",
                    f"  return binding::extract<iface::{n}Object>(o, iface::g_{n}_type, \"{n}\", out);",
                    "}",
                    f"binding::Ref to_python({n}Value&& v) {{",
                    f"  return binding::make_object<iface::{n}Object>(iface::g_{n}_type, std::move(v));",
                    "}"]
    cpp += ["", "}  // namespace tarv_python", ""]
    return "\n".join(hdr), "\n".join(cpp)


def write_if_changed(path, text):
    p = pathlib.Path(path)
    p.parent.mkdir(parents=True, exist_ok=True)
    if not p.exists() or p.read_text() != text:
        p.write_text(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("table")
    ap.add_argument("tokens")
    ap.add_argument("--header")
    ap.add_argument("--source")
    ap.add_argument("--records")
    ap.add_argument("--dump-records", action="store_true", help="print path and JSON per record")
    args = ap.parse_args()
    try:
        module, members = load_interface(args.table)
        check(module, members, gen_tokens.load(args.tokens))
        records = build_records(module, members)
    except TableError as e:
        sys.exit(f"gen_python: {e}")
    src = "tables/python_interface.txt"
    if args.header or args.source:
        hdr, cpp = gen_cpp(module, members, src)
        if args.header:
            write_if_changed(args.header, hdr)
        if args.source:
            write_if_changed(args.source, cpp)
    if args.records:
        write_if_changed(args.records, records_cpp(records, src))
    if args.dump_records:
        for sym, path, text in records:
            print(sym, path, text)


if __name__ == "__main__":
    main()
