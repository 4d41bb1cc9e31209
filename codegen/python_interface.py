"""Reads and checks tables/python_interface.txt: the module, its functions and classes, with
their properties, methods, constructors and variant classes, and the docstrings they show."""
import pathlib
import re

from table_files import TableError  # noqa: F401  (what every check raises)

BUILTIN_TYPES = {"str", "int", "bool", "object", "Any", "None", "Path", "list"}
NATIVE_INTS = {"u32": "std::uint32_t", "usize": "binding::Word"}
CLASS_FLAGS = {"final", "compare", "str", "frozen", "record"}
# Tables that give a class its variant classes.
VARIANT_TABLES = {"from tokens.tsv", "from preprocessor_errors.tsv"}
# Methods that the interpreter reaches through a type slot rather than the method table.
SLOT_METHODS = {"__iter__": "Py_tp_iter", "__next__": "Py_tp_iternext"}


def is_self_iter(c, m):
    """An iterator's __iter__, which returns the iterator itself: no code of its own."""
    return m.name == "__iter__" and m.returns == ("name", c.name)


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
    t = parse_type(m.group(2), where)
    if native is not None and not (native in NATIVE_INTS or (native == "view" and t == ("name", "str"))):
        raise TableError(f"{where}: unknown native width {native!r}")
    return Item(name=m.group(1), type=t, native=native)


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
                            methods=[], new=None, new_doc=None, variants=None,
                            variants_from=None)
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
        elif line.startswith("new(") and owner.kind == "class":
            m = re.fullmatch(r"new\((.*)\)", line)
            if not m or owner.new is not None:
                raise TableError(f"{where}: expected one 'new(P: T, ...)'")
            owner.new = [parse_param(x, where) for x in m.group(1).split(",") if x.strip()]
            owner.new_doc = Item(kind="new", doc=[])
            stack.append((indent, owner.new_doc))
        elif word == "method" and owner.kind == "class":
            m = re.fullmatch(r"([a-z_][a-z_0-9]*)\((.*)\)\s*->\s*(.+?)(\s+mut)?", rest)
            if not m:
                raise TableError(f"{where}: cannot read method {rest!r}")
            meth = Item(kind="method", name=m.group(1),
                        params=[parse_param(x, where) for x in m.group(2).split(",") if x.strip()],
                        returns=parse_type(m.group(3), where), mut=bool(m.group(4)), doc=[])
            owner.methods.append(meth)
            stack.append((indent, meth))
        elif word == "variants" and owner.kind == "class":
            if rest not in VARIANT_TABLES or owner.variants is not None:
                raise TableError(f"{where}: expected one 'variants from' "
                                 f"{' or '.join(sorted(VARIANT_TABLES))}")
            owner.variants_from = rest.split()[1]
            owner.variants = []
        elif word == "variant" and owner.kind == "class":
            if owner.variants_from:
                raise TableError(f"{where}: variants come from {owner.variants_from}")
            if owner.variants is None:
                owner.variants = []
            v = Item(kind="variant", name=rest, fields=[], doc=[])
            owner.variants.append(v)
            stack.append((indent, v))
        elif word == "field" and owner.kind == "variant":
            f = parse_param(rest, where)
            f.kind = "field"
            f.doc = []
            owner.fields.append(f)
            stack.append((indent, f))
        else:
            raise TableError(f"{where}: unexpected {word!r} in a {owner.kind} block")
    if module is None:
        raise TableError(f"{path}: no module block")
    return module, members


def error_variants(kinds):
    """PreprocessorError's variant classes: the kinds that leave the preprocessor, each with the
    fields Python shows (gen_errors says which and with what type)."""
    import gen_errors
    return [Item(kind="variant", name=k.name, doc=[],
                 fields=[Item(kind="field", name=n, type=("name", t), native=w, doc=d)
                         for n, t, w, d in gen_errors.python_fields(k)])
            for k in gen_errors.public(kinds)]


def check(module, members, tokens, error_kinds):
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
        pnames = [p.name for p in m.properties] + [x.name for x in m.methods]
        if len(set(pnames)) != len(pnames):
            raise TableError(f"class {m.name}: duplicate properties or methods")
        if m.new is not None and m.variants is not None:
            raise TableError(f"class {m.name}: a class with variants is made by its variants")
        for x in m.methods:
            check_type(x.returns, f"{m.name}.{x.name} result")
            for p in x.params:
                check_type(p.type, f"{m.name}.{x.name}({p.name})", p.native)
            if x.mut and "frozen" in m.flags:
                raise TableError(f"class {m.name}: a frozen class has no mut method {x.name}")
            if x.name in SLOT_METHODS and x.params:
                raise TableError(f"class {m.name}: {x.name} takes no parameters")
            if x.name == "__next__" and (not x.mut or x.returns[0] != "union"
                                         or x.returns[2] != ("name", "None")):
                raise TableError(f"class {m.name}: __next__ is mut and returns 'T | None'")
        for p in m.new or ():
            check_type(p.type, f"{m.name}.__new__({p.name})", p.native)
        for p in m.properties:
            check_type(p.type, f"{m.name}.{p.name}", p.native)
        if m.variants_from == "tokens.tsv":
            m.variants = [Item(kind="variant", name=r["name"], doc=[],
                               fields=[Item(name="text", type=("name", "str"), native=None,
                                            doc=[])]
                               if r["group"] == "text" else [])
                          for r in tokens]
        elif m.variants_from == "preprocessor_errors.tsv":
            m.variants = error_variants(error_kinds)
        if m.variants is not None:
            vnames = [v.name for v in m.variants]
            if not vnames or len(set(vnames)) != len(vnames):
                raise TableError(f"class {m.name}: variants missing or repeated")
            ftypes = {}
            for v in m.variants:
                fnames = [f.name for f in v.fields]
                if len(set(fnames)) != len(fnames):
                    raise TableError(f"class {m.name}.{v.name}: duplicate fields")
                for f in v.fields:
                    check_type(f.type, f"{m.name}.{v.name}.{f.name}", f.native)
                    # Hand-written classes share one getter per field name; record classes
                    # get one getter per variant and field, so their fields may differ.
                    if "record" not in m.flags and ftypes.setdefault(f.name, f.type) != f.type:
                        raise TableError(f"class {m.name}: field {f.name} changes type")
        if "record" in m.flags:
            check_record(m, members)
    record_order(members)  # refuses records that hold each other


def record_deps(c, records):
    """The record classes whose values a record class's fields hold."""
    fields = c.properties if c.variants is None else [f for v in c.variants for f in v.fields]
    return {n for f in fields for n in type_names(f.type) if n in records and n != c.name}


def record_order(members):
    """Record classes in the order their value types must be defined: each after the records
    its fields hold, otherwise in table order. A cycle is refused."""
    records = {m.name: m for m in members if m.kind == "class" and "record" in m.flags}
    done, order, visiting = set(), [], []

    def visit(name):
        if name in done:
            return
        if name in visiting:
            raise TableError("record classes hold each other: " + " -> ".join(visiting + [name]))
        visiting.append(name)
        for dep in sorted(record_deps(records[name], records),
                          key=lambda n: list(records).index(n)):
            visit(dep)
        visiting.pop()
        done.add(name)
        order.append(records[name])

    for name in records:
        visit(name)
    return order


def check_record(c, members):
    """A record class's value is generated from its fields, so it can hold only hand-written
    values and other record classes that do not hold it in turn."""
    if c.variants_from == "tokens.tsv" or c.new is not None:
        raise TableError(f"class {c.name}: a record class is built from its fields (no new, "
                         "no variants from the token table)")
    if c.variants is not None and c.properties:
        raise TableError(f"class {c.name}: a record class with variants keeps its fields there")
    fields = c.properties if c.variants is None else [f for v in c.variants for f in v.fields]
    for f in fields:
        if f.type[0] == "union" and f.type[2] != ("name", "None"):
            raise TableError(f"class {c.name}: field {f.name}: only 'T | None' unions")


# ---------------------------------------------------------------- docstrings

def doc_text(item):
    return "\n".join(item.doc) if item.doc else None


def function_doc(f):
    sig = f"{f.name}({', '.join(p.name for p in f.params)})\n--\n\n"
    return sig + (doc_text(f) or "")


def class_doc(c):
    if c.new is None:
        return doc_text(c)
    return f"{c.name}({', '.join(p.name for p in c.new)})\n--\n\n" + (doc_text(c) or "")


def method_doc(c, m):
    names = ["$self"] + [p.name for p in m.params]
    return f"{m.name}({', '.join(names)})\n--\n\n" + (doc_text(m) or "")


def variant_doc(v):
    return f"{v.name}({', '.join(f.name for f in v.fields)})\n--\n\n" + (doc_text(v) or "")
