"""The interface-description records in the built module's dynamic symbol table."""
import inspect
import json
import mmap
import struct
import subprocess
import sys

import pytest

import tarv_python
from conftest import KINDS, REPO

PREFIX = "tarv_python_iface_"
NODE_KEYS = {
    "name": ["type", "id"], "attribute": ["type", "value", "attr"],
    "subscript": ["type", "value", "slice"], "binop": ["type", "left", "op", "right"],
    "tuple": ["type", "elts"], "id": ["type", "id"],
}


def read_dynamic_symbols(path):
    """(name, bind, type, visibility, section name, size, bytes) of each defined dynamic symbol."""
    # Mapped, not read: an instrumented build's module is hundreds of megabytes, more than a
    # 32-bit process under the address sanitizer can be sure to find room for on its heap.
    with open(path, "rb") as f, mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ) as data:
        return dynamic_symbols(data)


def dynamic_symbols(data):
    assert data[:4] == b"\x7fELF" and data[5] == 1, "a little-endian ELF file"
    is64 = data[4] == 2
    if is64:
        shoff, = struct.unpack_from("<Q", data, 0x28)
        shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x3A)
        shfmt, symfmt, symsize = "<IIQQQQIIQQ", "<IBBHQQ", 24
    else:
        shoff, = struct.unpack_from("<I", data, 0x20)
        shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x2E)
        shfmt, symfmt, symsize = "<IIIIIIIIII", "<IIIBBH", 16
    sections = [struct.unpack_from(shfmt, data, shoff + i * shentsize) for i in range(shnum)]
    # (name, type, flags, addr, offset, size, link, info, align, entsize)
    def cstring(off):
        return data[off:data.find(b"\0", off)].decode()
    shstr = sections[shstrndx][4]
    names = [cstring(shstr + s[0]) for s in sections]
    dynsym = next(s for s in sections if s[1] == 11)
    strtab = sections[dynsym[6]][4]
    out = []
    for off in range(dynsym[4], dynsym[4] + dynsym[5], symsize):
        if is64:
            name, info, other, shndx, value, size = struct.unpack_from(symfmt, data, off)
        else:
            name, value, size, info, other, shndx = struct.unpack_from(symfmt, data, off)
        if name == 0:
            continue  # the null symbol
        if shndx == 0:
            out.append((cstring(strtab + name), info >> 4, info & 15, other & 3, None, size,
                        value, None))  # undefined: imported from elsewhere
            continue
        sec = sections[shndx]
        blob = data[sec[4] + value - sec[3]: sec[4] + value - sec[3] + size] if sec[1] != 8 else b""
        out.append((cstring(strtab + name), info >> 4, info & 15, other & 3, names[shndx], size,
                    value, blob))
    return out


@pytest.fixture(scope="module")
def all_symbols():
    return read_dynamic_symbols(tarv_python.__file__)


@pytest.fixture(scope="module")
def symbols(all_symbols):
    """The symbols the module defines."""
    return [s for s in all_symbols if s[4] is not None]


@pytest.fixture(scope="module")
def sanitized(all_symbols):
    """AddressSanitizer gives every global a trailing red zone, which the symbol's size counts."""
    return any(s[4] is None and s[0].startswith("__asan_") for s in all_symbols)


@pytest.fixture(scope="module")
def records(symbols):
    recs = []
    for name, _bind, _type, _vis, _sec, _size, _value, blob in symbols:
        if name.startswith(PREFIX):
            n, = struct.unpack_from("<I", blob, 0)
            recs.append((name, json.loads(blob[4:4 + n])))
    return recs


def test_only_init_and_records_are_exported(symbols):
    others = [s[0] for s in symbols if not s[0].startswith(PREFIX)]
    assert others == ["PyInit_tarv_python"]


def test_the_module_cannot_start_a_thread(all_symbols):
    # Every call runs on the caller's thread: nothing that starts one is even imported.
    imported = {s[0] for s in all_symbols if s[4] is None}
    starters = {"pthread_create", "clone", "clone3", "thrd_create"}
    assert not imported & starters
    assert not [n for n in imported if "_M_start_thread" in n]


def test_container_format(symbols, sanitized):
    numbers = set()
    for name, bind, typ, vis, section, size, value, blob in symbols:
        if not name.startswith(PREFIX):
            continue
        digits = name[len(PREFIX):]
        assert digits.isdigit() and not digits.startswith("0") and 16 <= len(digits) <= 20
        assert int(digits) < 2**64
        numbers.add(int(digits))
        assert (bind, typ, vis) == (1, 1, 0), "global default-visibility data object"
        assert section == ".rodata"
        assert value % 4 == 0 and size % 4 == 0 and len(blob) == size
        n, = struct.unpack_from("<I", blob, 0)
        text = blob[4:4 + n]
        padded = 4 + n + (-(4 + n) % 4)
        assert size == padded or (sanitized and size > padded)
        assert set(blob[4 + n:padded]) <= {0}
        assert text.isascii() and b"\0" not in text
        obj = json.loads(text)
        assert json.dumps(obj, separators=(",", ":")).encode() == text, "compact, order kept"
    assert len(numbers) == sum(1 for s in symbols if s[0].startswith(PREFIX))


def test_records_are_byte_for_byte_what_the_tables_describe(symbols):
    # Whatever the binding's code does, the module exports exactly the generator's records.
    tables = REPO / "tables"
    dump = subprocess.run([sys.executable, str(REPO / "codegen" / "gen_python.py"),
                           str(tables / "python_interface.txt"), str(tables / "tokens.tsv"),
                           str(tables / "preprocessor_errors.tsv"), "--dump-records"],
                          capture_output=True, text=True, check=True).stdout
    expected = {}
    for line in dump.splitlines():
        sym, _path, text = line.split(" ", 2)
        expected[sym] = text.encode("ascii")
    got = {}
    for name, *_rest, blob in symbols:
        if name.startswith(PREFIX):
            n, = struct.unpack_from("<I", blob, 0)
            got[name] = blob[4:4 + n]
    assert got == expected


def check_node(node):
    keys = list(node)
    if node["type"] == "constant":
        assert keys == (["type", "kind", "value"] if node["kind"] == "str" else ["type", "kind"])
        return
    assert keys == NODE_KEYS[node["type"]], node
    for k in ("value", "slice", "left", "right"):
        if isinstance(node.get(k), dict):
            check_node(node[k])
    for e in node.get("elts", []):
        check_node(e)


def walk_nodes(rec):
    for d in rec.get("decorators", []) + rec.get("bases", []):
        yield d
    if "returns" in rec:
        yield rec["returns"]
    for a in rec.get("arguments", {}).get("args", []):
        yield a["annotation"]
    if rec["type"] == "attribute":
        yield rec["annotation"]
        yield rec["value"]


def id_refs(node):
    if node["type"] == "id":
        yield node["id"]
    for k in ("value", "slice", "left", "right"):
        if isinstance(node.get(k), dict):
            yield from id_refs(node[k])


def test_keys_order_and_references(records):
    by_id = {}
    for _sym, rec in records:
        assert list(rec) == sorted(rec)
        for k, v in rec.items():
            assert v is not None and v != [] and v != {}, (k, rec)
        if "id" in rec:
            assert rec["id"].isdigit() and rec["id"] not in by_id
            by_id[rec["id"]] = rec
        if "arguments" in rec:
            args = rec["arguments"]
            assert list(args) == sorted(args)
            for p in args.get("args", []):
                assert list(p) == ["annotation", "name"]
        for node in walk_nodes(rec):
            check_node(node)
    symbols = {int(s[len(PREFIX):]) for s, _ in records}
    assert not symbols & {int(i) for i in by_id}
    classes = {i for i, r in by_id.items() if r["type"] == "class"}
    for _sym, rec in records:
        if "parent" in rec:
            assert rec["parent"] in classes
        for node in walk_nodes(rec):
            for ref in id_refs(node):
                assert ref in classes
        if rec["type"] == "module":
            for m in rec["members"]:
                assert by_id[m]["type"] in ("class", "function") and "parent" not in by_id[m]


def test_counts(records):
    types = [r["type"] for _, r in records]
    assert {t: types.count(t) for t in set(types)} == {
        # The token surface (402 classes, 1198 functions, 398 attributes), the preprocessing
        # surface with its report methods (35, 114, 30), the parsing surface (6, 24, 3) and the
        # reports (6, 21, 4).
        "module": 1, "class": 449, "function": 1357, "attribute": 435}


def test_module_record_lists_all_in_order(records):
    by_id = {r["id"]: r for _, r in records if "id" in r}
    (module,) = [r for _, r in records if r["type"] == "module"]
    assert module["name"] == "tarv_python" and module["incomplete"] is False
    assert module["doc"] == tarv_python.__doc__
    assert [by_id[m]["name"] for m in module["members"]] == tarv_python.__all__


def test_docs_and_signatures_agree_with_python(records):
    by_id = {r["id"]: r for _, r in records if "id" in r}
    for _, rec in records:
        if rec["type"] == "class":
            if "parent" in rec:
                cls = getattr(getattr(tarv_python, by_id[rec["parent"]]["name"]), rec["name"])
                # The signature line is not part of __doc__; what follows it is the record's doc.
                assert cls.__doc__ == rec.get("doc") or (not cls.__doc__ and "doc" not in rec)
            else:
                cls = getattr(tarv_python, rec["name"])
                assert cls.__doc__ == rec.get("doc")
        elif rec["type"] == "function" and "parent" not in rec:
            fn = getattr(tarv_python, rec["name"])
            assert inspect.getdoc(fn) == rec["doc"]
            params = [a["name"] for a in rec["arguments"]["args"]]
            assert list(inspect.signature(fn).parameters) == params
        elif rec["type"] == "function" and "decorators" in rec:
            owner = by_id[rec["parent"]]
            if "parent" in owner:
                owner_cls = getattr(getattr(tarv_python, by_id[owner["parent"]]["name"]),
                                    owner["name"])
            else:
                owner_cls = getattr(tarv_python, owner["name"])
            assert getattr(owner_cls, rec["name"]).__doc__ == rec.get("doc")
        elif rec["type"] == "function" and rec["name"] == "__new__":
            owner = by_id[rec["parent"]]
            if "parent" in owner:
                cls = getattr(getattr(tarv_python, by_id[owner["parent"]]["name"]), owner["name"])
            else:
                cls = getattr(tarv_python, owner["name"])
            params = [a["name"] for a in rec["arguments"].get("args", [])]
            assert cls.__text_signature__ == f"({', '.join(params)})"
            assert rec["returns"] == {"type": "id", "id": rec["parent"]}
        elif rec["type"] == "function" and not rec["name"].startswith("__"):
            # A method: its docstring and parameters as Python shows them.
            method = getattr(getattr(tarv_python, by_id[rec["parent"]]["name"]), rec["name"])
            assert method.__doc__ == rec.get("doc") or (not method.__doc__ and "doc" not in rec)
            params = ["$self"] + [a["name"] for a in rec["arguments"].get("args", [])]
            assert method.__text_signature__ == f"({', '.join(params)})"


def test_token_variant_records(records):
    by_id = {r["id"]: r for _, r in records if "id" in r}
    (token,) = [r for _, r in records if r["type"] == "class" and r["name"] == "Token"
                and "parent" not in r]
    assert "decorators" not in token and "bases" not in token
    variants = {r["name"]: r for _, r in records if r.get("parent") == token["id"]
                and r["type"] == "class"}
    assert list(sorted(variants)) == sorted(row[1] for row in KINDS)
    final = [{"type": "attribute", "value": {"type": "name", "id": "typing"}, "attr": "final"}]
    members = {}
    for _, r in records:
        if r.get("parent") in by_id and by_id[r["parent"]].get("parent") == token["id"]:
            members.setdefault(r["parent"], []).append(r)
    for _num, name, group, _t, _c in KINDS:
        v = variants[name]
        assert v["bases"] == [{"type": "id", "id": token["id"]}] and v["decorators"] == final
        got = sorted((r["type"], r["name"]) for r in members[v["id"]])
        if group == "text":
            assert got == [("attribute", "__match_args__"), ("function", "__new__"),
                           ("function", "text")]
        else:
            assert got == [("attribute", "__match_args__"), ("function", "__getitem__"),
                           ("function", "__len__"), ("function", "__new__")]
    always = variants["Always"]
    new = next(r for r in members[always["id"]] if r["name"] == "__new__")
    assert json.dumps(new, separators=(",", ":")) == (
        '{"arguments":{"posonlyargs":[{"name":"cls"}]},"name":"__new__","parent":"%s",'
        '"returns":{"type":"id","id":"%s"},"type":"function"}' % (always["id"], always["id"]))
    ident = variants["SimpleIdentifier"]
    match = next(r for r in members[ident["id"]] if r["name"] == "__match_args__")
    assert match["value"] == {"type": "tuple", "elts": [
        {"type": "constant", "kind": "str", "value": "text"}]}
    match = next(r for r in members[always["id"]] if r["name"] == "__match_args__")
    assert match["value"] == {"type": "tuple", "elts": []}


def test_settable_property_gives_getter_and_setter(records):
    by_id = {r["id"]: r for _, r in records if "id" in r}
    span_id = next(i for i, r in by_id.items() if r["name"] == "Span" and r["type"] == "class")
    file_recs = [r for _, r in records if r.get("parent") == span_id and r["name"] == "file"]
    getter, setter = sorted(file_recs, key=lambda r: "arguments" in r and "args" in r["arguments"])
    assert getter["decorators"] == [{"type": "name", "id": "property"}]
    assert getter["returns"] == {"type": "attribute", "value": {"type": "name", "id": "builtins"},
                                 "attr": "str"}
    assert setter["decorators"] == [{"type": "attribute", "value": {
        "type": "attribute", "value": {"type": "id", "id": span_id}, "attr": "file"},
        "attr": "setter"}]
    assert setter["returns"] == {"type": "name", "id": "None"}
    assert setter["arguments"]["args"][0]["name"] == "value"
    assert getter["doc"] == setter["doc"] == "The source file"
    lex = next(r for _, r in records if r["type"] == "function" and r["name"] == "lex")
    spanned = next(i for i, r in by_id.items() if r["name"] == "SpannedToken")
    assert lex["returns"] == {"type": "subscript", "value": {
        "type": "attribute", "value": {"type": "name", "id": "builtins"}, "attr": "list"},
        "slice": {"type": "id", "id": spanned}}


def test_preprocessing_surface_records(records):
    by_id = {r["id"]: r for _, r in records if "id" in r}
    top = {r["name"]: r for r in by_id.values() if "parent" not in r}
    members = {}
    for _, r in records:
        if "parent" in r:
            members.setdefault(r["parent"], []).append(r)
    final = [{"type": "attribute", "value": {"type": "name", "id": "typing"}, "attr": "final"}]
    t_str = {"type": "attribute", "value": {"type": "name", "id": "builtins"}, "attr": "str"}
    t_int = {"type": "attribute", "value": {"type": "name", "id": "builtins"}, "attr": "int"}
    seq = {"type": "attribute", "value": {"type": "name", "id": "collections.abc"},
           "attr": "Sequence"}
    none = {"type": "constant", "kind": "none"}

    def ref(name):
        return {"type": "id", "id": top[name]["id"]}

    # Classes with variants carry no decorator; their variants are final subclasses.
    for name, count in (("Expectation", 3), ("PreprocessorError", 25), ("PreprocessorResult", 2)):
        assert "decorators" not in top[name]
        variants = [r for r in members[top[name]["id"]] if r["type"] == "class"]
        assert len(variants) == count
        assert all(v["bases"] == [ref(name)] and v["decorators"] == final for v in variants)
    assert top["VerboseError"]["decorators"] == final and top["Define"]["decorators"] == final

    tm = next(r for r in members[top["PreprocessorError"]["id"]]
              if r["type"] == "class" and r["name"] == "TooManyMacroArguments")
    assert "doc" not in tm
    recs = members[tm["id"]]
    new = next(r for r in recs if r["name"] == "__new__")
    assert [(a["name"], a["annotation"]) for a in new["arguments"]["args"]] == [
        ("macro_name", t_str), ("define_span", ref("Span")), ("use_span", ref("Span")),
        ("expected", t_int), ("found", t_int)]
    match = next(r for r in recs if r["name"] == "__match_args__")
    assert [e["value"] for e in match["value"]["elts"]] == [
        "macro_name", "define_span", "use_span", "expected", "found"]
    found = next(r for r in recs if r["name"] == "found")
    assert found["doc"] == "How many arguments were found" and found["returns"] == t_int

    err = next(r for r in members[top["PreprocessorError"]["id"]]
               if r["type"] == "class" and r["name"] == "VerboseError")
    (getter,) = [r for r in members[err["id"]] if r["name"] == "err"]
    assert getter["returns"] == ref("VerboseError")

    eoi = next(r for r in members[top["Expectation"]["id"]] if r["name"] == "EOI")
    assert eoi["doc"] == "The end of a file"
    assert sorted(r["name"] for r in members[eoi["id"]]) == [
        "__getitem__", "__len__", "__match_args__", "__new__"]

    setter = next(r for r in members[top["VerboseError"]["id"]]
                  if r["name"] == "found" and "args" in r["arguments"])
    assert setter["arguments"]["args"][0]["annotation"] == {
        "type": "binop", "left": ref("Token"), "op": "bitor", "right": none}
    body_get, body_set = sorted((r for r in members[top["Define"]["id"]] if r["name"] == "body"),
                                key=lambda r: "args" in r["arguments"])
    assert body_get["returns"] == {"type": "binop", "left": {
        "type": "subscript", "value": {"type": "attribute", "value": {
            "type": "name", "id": "builtins"}, "attr": "list"}, "slice": ref("SpannedToken")},
        "op": "bitor", "right": none}
    assert body_set["arguments"]["args"][0]["annotation"]["left"]["value"] == seq

    pp = top["preprocess"]
    assert pp["returns"] == ref("PreprocessorResult")
    assert [a["name"] for a in pp["arguments"]["args"]] == [
        "src", "file_name", "include_paths", "defines"]
    assert pp["arguments"]["args"][2]["annotation"] == {"type": "subscript", "value": seq,
        "slice": {"type": "binop", "left": t_str, "op": "bitor", "right": {
            "type": "subscript", "value": {"type": "attribute", "value": {
                "type": "name", "id": "os"}, "attr": "PathLike"}, "slice": t_str}}}
    assert top["define_text"]["returns"] == ref("Define")


def test_parsing_surface_records(records):
    by_id = {r["id"]: r for _, r in records if "id" in r}
    top = {r["name"]: r for r in by_id.values() if "parent" not in r}
    members = {}
    for _, r in records:
        if "parent" in r:
            members.setdefault(r["parent"], []).append(r)
    final = [{"type": "attribute", "value": {"type": "name", "id": "typing"}, "attr": "final"}]
    prop = [{"type": "name", "id": "property"}]
    t_str = {"type": "attribute", "value": {"type": "name", "id": "builtins"}, "attr": "str"}
    t_bool = {"type": "attribute", "value": {"type": "name", "id": "builtins"}, "attr": "bool"}
    seq = {"type": "attribute", "value": {"type": "name", "id": "collections.abc"},
           "attr": "Sequence"}
    lst = {"type": "attribute", "value": {"type": "name", "id": "builtins"}, "attr": "list"}
    none = {"type": "constant", "kind": "none"}
    returns_none = {"type": "name", "id": "None"}  # what a setter returns

    def ref(name):
        return {"type": "id", "id": top[name]["id"]}

    def sig(rec):
        args = [(a["name"], a["annotation"]) for a in rec["arguments"].get("args", [])]
        return (rec["name"], args, rec["returns"], rec.get("decorators"))

    # Node: three settable properties, a read-only text, iteration and equality.
    node = top["Node"]
    assert node["decorators"] == final
    setter = lambda p: [{"type": "attribute", "value": {  # noqa: E731
        "type": "attribute", "value": ref("Node"), "attr": p}, "attr": "setter"}]
    assert sorted(map(sig, members[node["id"]]), key=repr) == sorted([
        ("name", [], t_str, prop), ("name", [("value", t_str)], returns_none, setter("name")),
        ("span", [], ref("Span"), prop),
        ("span", [("value", ref("Span"))], returns_none, setter("span")),
        ("children", [], {"type": "subscript", "value": lst, "slice": ref("Node")}, prop),
        ("children", [("value", {"type": "subscript", "value": seq, "slice": ref("Node")})],
         returns_none, setter("children")),
        ("text", [], t_str, prop), ("__iter__", [], ref("NodeIterator"), None),
        ("__eq__", [("other", {"type": "name", "id": "object"})], t_bool, None),
        ("__ne__", [("other", {"type": "name", "id": "object"})], t_bool, None)], key=repr)
    text = next(r for r in members[node["id"]] if r["name"] == "text")
    assert "doc" not in text
    it = top["NodeIterator"]
    assert it["decorators"] == final
    assert sorted(sig(r)[:3] for r in members[it["id"]] if r["name"].startswith("__") and
                  r["name"] in ("__iter__", "__next__")) == [
        ("__iter__", [], ref("NodeIterator")),
        ("__next__", [], {"type": "binop", "left": ref("Node"), "op": "bitor", "right": none})]

    # ParserResult: equality on the base, three final variants with one read-only field each.
    base = top["ParserResult"]
    assert "decorators" not in base
    assert sorted(r["name"] for r in members[base["id"]] if r["type"] == "function") == [
        "__eq__", "__ne__"]
    variants = {r["name"]: r for r in members[base["id"]] if r["type"] == "class"}
    assert list(variants) == ["Ok", "ParserErr", "PreprocessorErr"]
    fields = {"Ok": ("root", ref("Node"), ref("Node")),
              "ParserErr": ("error", ref("VerboseError"), ref("VerboseError")),
              "PreprocessorErr": ("errors",
                                  {"type": "subscript", "value": seq,
                                   "slice": ref("PreprocessorError")},
                                  {"type": "subscript", "value": lst,
                                   "slice": ref("PreprocessorError")})}
    for name, v in variants.items():
        field, accepted, returned = fields[name]
        assert v["bases"] == [ref("ParserResult")] and v["decorators"] == final
        recs = {r["name"]: r for r in members[v["id"]]}
        assert sorted(recs) == sorted(["__match_args__", "__new__", field])
        assert sig(recs["__new__"]) == ("__new__", [(field, accepted)],
                                        {"type": "id", "id": v["id"]}, None)
        assert sig(recs[field]) == (field, [], returned, prop)
        assert recs["__match_args__"]["value"]["elts"] == [
            {"type": "constant", "kind": "str", "value": field}]

    parse = top["parse"]
    assert parse["returns"] == ref("ParserResult")
    assert [a["name"] for a in parse["arguments"]["args"]] == [
        "src", "file_name", "include_paths", "defines"]
    assert parse["arguments"]["args"][3]["annotation"] == {
        "type": "subscript", "value": seq, "slice": ref("Define")}
    pfp = top["parse_from_preprocess"]
    assert pfp["arguments"]["args"] == [{"annotation": {
        "type": "subscript", "value": seq, "slice": ref("SpannedToken")}, "name": "tokens"}]
    assert pfp["doc"].startswith("Same as [`parse`], but operates on the output of [`preprocess`]")


def test_report_records(records):
    by_id = {r["id"]: r for _, r in records if "id" in r}
    top = {r["name"]: r for r in by_id.values() if "parent" not in r}
    members = {}
    for _, r in records:
        if "parent" in r:
            members.setdefault(r["parent"], []).append(r)
    final = [{"type": "attribute", "value": {"type": "name", "id": "typing"}, "attr": "final"}]
    t_str = {"type": "attribute", "value": {"type": "name", "id": "builtins"}, "attr": "str"}
    none = {"type": "constant", "kind": "none"}

    def ref(name):
        return {"type": "id", "id": top[name]["id"]}

    def signature(rec):
        args = rec["arguments"]
        return ([a["name"] for a in args["posonlyargs"]],
                [(a["name"], a["annotation"]) for a in args.get("args", [])], rec["returns"])

    report = top["Report"]
    assert report["decorators"] == final
    methods = {r["name"]: r for r in members[report["id"]]}
    assert sorted(methods) == ["__eq__", "__ne__", "__new__", "eprint", "include", "label", "print"]
    assert signature(methods["__new__"]) == (
        ["cls"], [("kind", ref("ReportKind")), ("span", ref("Span")), ("code", t_str),
                  ("msg", t_str)], ref("Report"))
    assert methods["__new__"]["doc"].startswith(
        "Create a new [`Report`] indicating a particular location with a message")
    assert signature(methods["label"]) == (
        ["self"], [("span", ref("Span")), ("kind", ref("ReportKind")), ("msg", t_str)], none)
    assert signature(methods["include"]) == (
        ["self"], [("file_name", t_str), ("file_content", t_str)], none)
    assert signature(methods["print"]) == signature(methods["eprint"]) == (["self"], [], none)

    kind = top["ReportKind"]
    assert "decorators" not in kind
    variants = [r for r in members[kind["id"]] if r["type"] == "class"]
    assert sorted(v["name"] for v in variants) == ["Advice", "Error", "Note", "Warning"]
    for v in variants:
        assert v["bases"] == [ref("ReportKind")] and v["decorators"] == final
        assert sorted(r["name"] for r in members[v["id"]]) == [
            "__getitem__", "__len__", "__match_args__", "__new__"]
    assert sorted(r["name"] for r in members[kind["id"]] if r["type"] == "function") == [
        "__eq__", "__ne__"]

    for owner in ("VerboseError", "PreprocessorError"):
        (rep,) = [r for r in members[top[owner]["id"]] if r["name"] == "report"]
        assert signature(rep) == (["self"], [], ref("Report"))
