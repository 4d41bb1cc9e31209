#!/usr/bin/env python3
"""Turns tables/python_interface.txt (with tables/tokens.tsv for Token's variant classes) into the
binding's generated C++ (binders, docstrings, type specs, registration table) and into the
module's exported interface-description records."""
import argparse
import hashlib
import json
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import gen_tokens  # noqa: E402  (the one reader of the token kind table)

RECORD_PREFIX = "tarv_python_iface_"
BUILTIN_TYPES = {"str", "int", "bool", "object", "Any", "None", "Path", "list"}
NATIVE_INTS = {"u32": "std::uint32_t", "usize": "binding::Word"}
CLASS_FLAGS = {"final", "compare", "str", "frozen"}


class TableError(Exception):
    pass


# ---------------------------------------------------------------- types

def parse_type(text, where):
    toks = re.findall(r"[A-Za-z_][A-Za-z_0-9]*|\[|\]|\|", text)
    if "".join(toks) != text.replace(" ", ""):
        raise TableError(f"{where}: cannot read type {text!r}")
    pos = 0

    def union():
        nonlocal pos
        node = primary()
        while pos < len(toks) and toks[pos] == "|":
            pos += 1
            node = ("union", node, primary())
        return node

    def primary():
        nonlocal pos
        if pos >= len(toks) or not re.match(r"[A-Za-z_]", toks[pos]):
            raise TableError(f"{where}: cannot read type {text!r}")
        name = toks[pos]
        pos += 1
        if pos < len(toks) and toks[pos] == "[":
            pos += 1
            arg = union()
            if pos >= len(toks) or toks[pos] != "]":
                raise TableError(f"{where}: unclosed '[' in {text!r}")
            pos += 1
            if name != "list":
                raise TableError(f"{where}: only list takes an argument, not {name}")
            return ("list", arg)
        return ("name", name)

    node = union()
    if pos != len(toks):
        raise TableError(f"{where}: trailing text in type {text!r}")
    return node


def type_names(node):
    if node[0] == "name":
        yield node[1]
    elif node[0] == "list":
        yield from type_names(node[1])
    else:
        yield from type_names(node[1])
        yield from type_names(node[2])


# ---------------------------------------------------------------- table reader

class Item:
    def __init__(self, **kw):
        self.__dict__.update(kw)


def parse_param(text, where):
    m = re.fullmatch(r"\s*([a-z_][a-z_0-9]*)\s*:\s*(.+?)(?:\s+as\s+(\w+))?\s*", text)
    if not m:
        raise TableError(f"{where}: cannot read parameter {text!r}")
    native = m.group(3)
    if native is not None and native not in NATIVE_INTS:
        raise TableError(f"{where}: unknown native width {native!r}")
    return Item(name=m.group(1), type=parse_type(m.group(2), where), native=native)


def load_interface(path):
    module = None
    members = []
    stack = []  # (indent, item)
    for lineno, raw in enumerate(pathlib.Path(path).read_text(encoding="utf-8").split("\n"), 1):
        where = f"{path}:{lineno}"
        if not raw.strip() or raw.lstrip().startswith("#"):
            continue
        if not raw.isascii():
            raise TableError(f"{where}: the interface is ASCII only")
        indent = len(raw) - len(raw.lstrip(" "))
        line = raw.strip()
        word, _, rest = line.partition(" ")
        while stack and stack[-1][0] >= indent:
            stack.pop()
        owner = stack[-1][1] if stack else None
        if indent == 0:
            if word == "module":
                if module is not None or members:
                    raise TableError(f"{where}: the module block comes first and once")
                module = Item(kind="module", name=rest, doc=[])
                item = module
            elif word == "function":
                m = re.fullmatch(r"([a-z_][a-z_0-9]*)\((.*)\)\s*->\s*(.+)", rest)
                if not m:
                    raise TableError(f"{where}: cannot read function {rest!r}")
                params = [parse_param(p, where) for p in m.group(2).split(",") if p.strip()]
                item = Item(kind="function", name=m.group(1), params=params,
                            returns=parse_type(m.group(3), where), doc=[])
                members.append(item)
            elif word == "class":
                name, *flags = rest.split()
                bad = set(flags) - CLASS_FLAGS
                if bad:
                    raise TableError(f"{where}: unknown class flags {sorted(bad)}")
                item = Item(kind="class", name=name, flags=set(flags), doc=[], properties=[],
                            variants=None, variants_from=None)
                members.append(item)
            else:
                raise TableError(f"{where}: unknown block {word!r}")
            if module is None:
                raise TableError(f"{where}: the module block comes first")
            stack.append((indent, item))
            continue
        if owner is None:
            raise TableError(f"{where}: indented line outside a block")
        if word == "doc":
            if not hasattr(owner, "doc"):
                raise TableError(f"{where}: {owner.kind} takes no doc")
            owner.doc.append(rest)
        elif word == "property" and owner.kind == "class":
            settable = rest.endswith(" settable")
            p = parse_param(rest[: -len(" settable")] if settable else rest, where)
            prop = Item(kind="property", name=p.name, type=p.type, native=p.native,
                        settable=settable, doc=[])
            owner.properties.append(prop)
            stack.append((indent, prop))
        elif word == "variants" and owner.kind == "class":
            if rest != "from tokens.tsv" or owner.variants is not None:
                raise TableError(f"{where}: expected one 'variants from tokens.tsv'")
            owner.variants_from = "tokens.tsv"
            owner.variants = []
        elif word == "variant" and owner.kind == "class":
            if owner.variants_from:
                raise TableError(f"{where}: variants come from {owner.variants_from}")
            if owner.variants is None:
                owner.variants = []
            v = Item(kind="variant", name=rest, fields=[])
            owner.variants.append(v)
            stack.append((indent, v))
        elif word == "field" and owner.kind == "variant":
            owner.fields.append(parse_param(rest, where))
        else:
            raise TableError(f"{where}: unexpected {word!r} in a {owner.kind} block")
    if module is None:
        raise TableError(f"{path}: no module block")
    return module, members


def check(module, members, tokens):
    names = [m.name for m in members]
    dup = {n for n in names if names.count(n) > 1}
    if dup:
        raise TableError(f"duplicate module members {sorted(dup)}")
    classes = {m.name for m in members if m.kind == "class"}

    def check_type(t, what, native=None):
        for n in type_names(t):
            if n not in BUILTIN_TYPES and n not in classes:
                raise TableError(f"{what}: unknown type {n!r}")
        if t == ("name", "int") and native is None:
            raise TableError(f"{what}: an int needs its native width ('as u32' or 'as usize')")

    for m in members:
        if m.kind == "function":
            check_type(m.returns, f"{m.name} result")
            for p in m.params:
                check_type(p.type, f"{m.name}({p.name})", p.native)
            continue
        if m.variants is not None and "final" in m.flags:
            raise TableError(f"class {m.name}: a class with variants cannot be final")
        if m.variants is None and "final" not in m.flags:
            raise TableError(f"class {m.name}: every class without variants is final")
        pnames = [p.name for p in m.properties]
        if len(set(pnames)) != len(pnames):
            raise TableError(f"class {m.name}: duplicate properties")
        for p in m.properties:
            check_type(p.type, f"{m.name}.{p.name}", p.native)
        if m.variants_from == "tokens.tsv":
            m.variants = [Item(kind="variant", name=r["name"],
                               fields=[Item(name="text", type=("name", "str"), native=None)]
                               if r["group"] == "text" else [])
                          for r in tokens]
        if m.variants is not None:
            vnames = [v.name for v in m.variants]
            if not vnames or len(set(vnames)) != len(vnames):
                raise TableError(f"class {m.name}: variants missing or repeated")
            ftypes = {}
            for v in m.variants:
                for f in v.fields:
                    check_type(f.type, f"{m.name}.{v.name}.{f.name}", f.native)
                    if ftypes.setdefault(f.name, f.type) != f.type:
                        raise TableError(f"class {m.name}: field {f.name} changes type")


# ---------------------------------------------------------------- docstrings

def doc_text(item):
    return "\n".join(item.doc) if item.doc else None


def function_doc(f):
    sig = f"{f.name}({', '.join(p.name for p in f.params)})\n--\n\n"
    return sig + (doc_text(f) or "")


def variant_doc(v):
    return f"{v.name}({', '.join(f.name for f in v.fields)})\n--\n\n"


# ---------------------------------------------------------------- records

def stable_u64(text, taken):
    # Ids and symbol numbers: hashes of stable paths, at least 16 digits, all distinct.
    salt = 0
    while True:
        h = hashlib.blake2b(f"{text}#{salt}".encode(), digest_size=8).digest()
        n = int.from_bytes(h, "little")
        if n >= 10**15 and n not in taken:
            taken.add(n)
            return n
        salt += 1


def n_name(i):
    return {"type": "name", "id": i}


def n_attr(value, attr):
    return {"type": "attribute", "value": value, "attr": attr}


def n_id(i):
    return {"type": "id", "id": i}


def type_node(t, ids, accepted):
    if t[0] == "union":
        return {"type": "binop", "left": type_node(t[1], ids, accepted), "op": "bitor",
                "right": type_node(t[2], ids, accepted)}
    if t[0] == "list":
        base = (n_attr(n_name("collections.abc"), "Sequence") if accepted
                else n_attr(n_name("builtins"), "list"))
        return {"type": "subscript", "value": base, "slice": type_node(t[1], ids, accepted)}
    name = t[1]
    if name in ("str", "int", "bool"):
        return n_attr(n_name("builtins"), name)
    if name == "Any":
        return n_attr(n_name("typing"), "Any")
    if name == "object":
        return n_name("object")
    if name == "None":
        return {"type": "constant", "kind": "none"}
    if name == "Path":
        return {"type": "binop", "left": n_attr(n_name("builtins"), "str"), "op": "bitor",
                "right": {"type": "subscript", "value": n_attr(n_name("os"), "PathLike"),
                          "slice": n_attr(n_name("builtins"), "str")}}
    return n_id(ids[name])


def sorted_keys(d):
    return {k: d[k] for k in sorted(d)}


def param_obj(name, annotation):
    return sorted_keys({"annotation": annotation, "name": name})


def method(name, parent, returns, args=(), receiver="self", doc=None, decorators=None):
    arguments = {"posonlyargs": [{"name": receiver}]}
    if args:
        arguments["args"] = [param_obj(n, a) for n, a in args]
    rec = {"arguments": sorted_keys(arguments), "name": name, "parent": parent,
           "returns": returns, "type": "function"}
    if doc:
        rec["doc"] = doc
    if decorators:
        rec["decorators"] = decorators
    return sorted_keys(rec)


def build_records(module, members):
    taken = set()
    ids = {m.name: str(stable_u64(f"id:{module.name}.{m.name}", taken)) for m in members}
    module_id = str(stable_u64(f"id:{module.name}", taken))
    records = []  # (path, record)
    final = [n_attr(n_name("typing"), "final")]
    t_bool, t_int, t_str = (n_attr(n_name("builtins"), n) for n in ("bool", "int", "str"))
    records.append((module.name, sorted_keys({
        "doc": doc_text(module), "id": module_id, "incomplete": False,
        "members": [ids[m.name] for m in members], "name": module.name, "type": "module"})))
    for m in members:
        mid = ids[m.name]
        if m.kind == "function":
            rec = {"arguments": {}, "id": mid, "name": m.name,
                   "returns": type_node(m.returns, ids, False), "type": "function"}
            if m.params:
                rec["arguments"]["args"] = [param_obj(p.name, type_node(p.type, ids, True))
                                            for p in m.params]
            if doc_text(m):
                rec["doc"] = doc_text(m)
            records.append((m.name, sorted_keys(rec)))
            continue
        rec = {"id": mid, "name": m.name, "type": "class"}
        if doc_text(m):
            rec["doc"] = doc_text(m)
        if m.variants is None:
            rec["decorators"] = final
        records.append((m.name, sorted_keys(rec)))
        if "compare" in m.flags:
            for op in ("__eq__", "__ne__"):
                records.append((f"{m.name}.{op}", method(op, mid, t_bool,
                                                         [("other", n_name("object"))])))
        if "str" in m.flags:
            records.append((f"{m.name}.__str__", method("__str__", mid, t_str)))
        for p in m.properties:
            d = doc_text(p)
            records.append((f"{m.name}.{p.name}#get", method(
                p.name, mid, type_node(p.type, ids, False), doc=d,
                decorators=[n_name("property")])))
            if p.settable:
                records.append((f"{m.name}.{p.name}#set", method(
                    p.name, mid, n_name("None"), [("value", type_node(p.type, ids, True))], doc=d,
                    decorators=[n_attr(n_attr(n_id(mid), p.name), "setter")])))
        for v in m.variants or ():
            vpath = f"{m.name}.{v.name}"
            vid = str(stable_u64(f"id:{module.name}.{vpath}", taken))
            records.append((vpath, sorted_keys({"bases": [n_id(mid)], "decorators": final,
                                                "id": vid, "name": v.name, "parent": mid,
                                                "type": "class"})))
            records.append((f"{vpath}.__match_args__", sorted_keys({
                "annotation": n_attr(n_name("typing"), "Final"), "name": "__match_args__",
                "parent": vid, "type": "attribute",
                "value": {"type": "tuple", "elts": [
                    {"type": "constant", "kind": "str", "value": f.name} for f in v.fields]}})))
            records.append((f"{vpath}.__new__", method(
                "__new__", vid, n_id(vid), [(f.name, type_node(f.type, ids, True))
                                            for f in v.fields], receiver="cls")))
            if not v.fields:
                records.append((f"{vpath}.__len__", method("__len__", vid, t_int)))
                records.append((f"{vpath}.__getitem__", method(
                    "__getitem__", vid, n_attr(n_name("typing"), "Any"), [("key", t_int)])))
            for f in v.fields:
                records.append((f"{vpath}.{f.name}#get", method(
                    f.name, vid, type_node(f.type, ids, False), decorators=[n_name("property")])))
    out = []
    for path, rec in records:
        text = json.dumps(rec, separators=(",", ":"), ensure_ascii=True)
        number = stable_u64(f"symbol:{path}", taken)
        out.append((f"{RECORD_PREFIX}{number}", path, text))
    return out


def records_cpp(records, src):
    lines = [f"// Generated from {src} by codegen/gen_python.py; do not edit.",
             "// The interface-description records: exported read-only data, never read by the module.",
             "#include <cstdint>", "", 'extern "C" {']
    for sym, path, text in records:
        data = text.encode("ascii")
        n = len(data)
        blob = n.to_bytes(4, "little") + data + b"\0" * (-(4 + n) % 4)
        lines.append(f"// {path}")
        lines.append(f'__attribute__((visibility("default"), aligned(4))) extern const '
                     f"unsigned char {sym}[{len(blob)}];")
        body = ",".join(str(b) for b in blob)
        lines.append(f"const unsigned char {sym}[{len(blob)}] = {{{body}}};")
    lines.append("}")
    return "\n".join(lines) + "\n"


# ---------------------------------------------------------------- C++ binding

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
    return {"str": "std::string", "Path": "std::string", "bool": "bool",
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


def gen_cpp(module, members, src):
    classes = [m for m in members if m.kind == "class"]
    hdr = [f"// Generated from {src} by codegen/gen_python.py; do not edit.",
           "// The Python interface: class ids, conversions and the hand-written implementations.",
           "#pragma once", "#include <cstdint>", "#include <optional>", "#include <string>",
           "#include <vector>", "", '#include "binding.hpp"', '#include "values.hpp"', "",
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
            "// Python object to value (copies; the object must be an instance of the class).",
            ]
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
           '#include "interface.hpp"', "", '#include "variant_class.hpp"', "",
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
        if c.properties:
            cpp.append(f"PyGetSetDef {n}_getset[] = {{")
            for p in c.properties:
                setter = f"{n}_set_{p.name}_entry" if p.settable else "nullptr"
                doc = cstr(doc_text(p)) if doc_text(p) else "nullptr"
                cpp.append(f'    {{"{p.name}", {n}_get_{p.name}_entry, {setter}, {doc}, nullptr}},')
            cpp.append("    {nullptr, nullptr, nullptr, nullptr, nullptr},")
            cpp.append("};")
        slots = [f"{{Py_tp_dealloc, reinterpret_cast<void*>(&binding::dealloc<{n}Object>)}}"]
        if doc_text(c):
            slots.append(f"{{Py_tp_doc, const_cast<char*>({cstr(doc_text(c))})}}")
        if "str" in c.flags:
            slots.append(f"{{Py_tp_str, reinterpret_cast<void*>(&{n}_str_entry)}}")
        if "compare" in c.flags:
            slots.append(f"{{Py_tp_richcompare, reinterpret_cast<void*>(&{n}_richcompare_entry)}}")
        if c.properties:
            slots.append(f"{{Py_tp_getset, {n}_getset}}")
        slots.append("{0, nullptr}")
        cpp.append(f"PyType_Slot {n}_slots[] = {{")
        cpp += [f"    {s}," for s in slots]
        cpp.append("};")
        flags = "Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION"
        if c.variants is not None:
            flags += " | Py_TPFLAGS_BASETYPE"
        cpp += [f"PyType_Spec {n}_spec = {{\"{module.name}.{n}\", static_cast<int>(sizeof({n}Object)), 0,",
                f"                     {flags}, {n}_slots}};", ""]
        if c.variants is not None:
            fields = {}
            for var in c.variants:
                for f in var.fields:
                    fields[f.name] = f
            for f in fields.values():
                cpp += [f"PyObject* {n}_get_{f.name}_entry(PyObject* self, void*) noexcept {{",
                        f"  return binding::getter_entry<{n}Object>(self, &{n}_get_{f.name});", "}"]
            for var in c.variants:
                if not var.fields:
                    continue
                cpp.append(f"PyGetSetDef {n}_{var.name}_getset[] = {{")
                for f in var.fields:
                    cpp.append(f'    {{"{f.name}", {n}_get_{f.name}_entry, nullptr, nullptr, nullptr}},')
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
                moved = "".join(f", std::move(a{j})" for j in range(len(var.fields)))
                cpp.append(f"    return binding::make_object<{n}Object>(cls, {n}_new({i}{moved})).release();")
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
