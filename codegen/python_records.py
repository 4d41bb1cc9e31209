"""The interface-description records: one compact JSON object per module, class, function and
described attribute, each exported as a length-prefixed, zero-padded read-only data symbol."""
import hashlib
import json

from python_interface import doc_text

RECORD_PREFIX = "tarv_python_iface_"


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
        if m.new is not None:
            records.append((f"{m.name}.__new__", method(
                "__new__", mid, n_id(mid), [(p.name, type_node(p.type, ids, True)) for p in m.new],
                receiver="cls", doc=doc_text(m.new_doc))))
        for x in m.methods:
            records.append((f"{m.name}.{x.name}", method(
                x.name, mid, type_node(x.returns, ids, False),
                [(p.name, type_node(p.type, ids, True)) for p in x.params], doc=doc_text(x))))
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
            vrec = {"bases": [n_id(mid)], "decorators": final, "id": vid, "name": v.name,
                    "parent": mid, "type": "class"}
            if doc_text(v):
                vrec["doc"] = doc_text(v)
            records.append((vpath, sorted_keys(vrec)))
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
                    f.name, vid, type_node(f.type, ids, False), doc=doc_text(f),
                    decorators=[n_name("property")])))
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
