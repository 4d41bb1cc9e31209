"""Node and NodeIterator: fields and their copies, setters, depth-first iteration, equality of
nodes and iterators, reading a node's text from disk, and trees too deep to recurse through."""
import threading

import pytest

from tarv_python import Node, NodeIterator, ParserResult, Span, lex, parse

F = "f.sv"


def root_of(src, file_name=F):
    r = parse(src, file_name, [], [])
    assert isinstance(r, ParserResult.Ok)
    return r.root


EMPTY = root_of("")


def make(name, children=(), file="t.sv", start=0, end=0):
    """A node built from Python: a copy of the empty root, renamed, respanned and given children."""
    n = next(iter(EMPTY))
    n.name = name
    s = n.span
    s.file = file
    b = s.bytes
    b.start, b.end = start, end
    s.bytes = b
    n.span = s
    n.children = list(children)
    return n


def shape(node):
    return (node.name, node.span.file, node.span.bytes.start, node.span.bytes.end,
            [shape(c) for c in node.children])


def names(nodes):
    return [n.name for n in nodes]


def sample():
    #        A
    #      /   \
    #     B     E
    #    / \
    #   C   D
    return make("A", [make("B", [make("C", start=1), make("D", start=2)]), make("E", start=3)])


# ---------------------------------------------------------------- the classes

def test_classes_have_no_constructor():
    for cls in (Node, NodeIterator):
        with pytest.raises(TypeError, match=f"cannot create 'tarv_python.{cls.__name__}' instances"):
            cls()
        with pytest.raises(TypeError):
            type("Sub", (cls,), {})
    assert Node.__doc__ == "A wrapper around [`tarv_syntax::Node`], providing a single CST node"
    assert NodeIterator.__doc__ == "An iterator over [`Node`]s"
    assert Node.name.__doc__ == "The name of the [`Node`] (see [`tarv_syntax::Node::name`])"
    assert Node.text.__doc__ is None


def test_fields_of_a_parsed_root():
    n = root_of("module m; endmodule")
    assert n.name == "SourceText"
    assert (n.span.file, n.span.bytes.start, n.span.bytes.end) == (F, 0, 19)
    assert isinstance(n.children, list)


# ---------------------------------------------------------------- copies

def test_reads_are_copies():
    n = sample()
    kids = n.children
    kids[0].name = "Changed"
    kids[0].children = []
    kids.append(make("X"))
    assert shape(n) == shape(sample())
    s = n.span
    s.file = "other.sv"
    assert n.span.file == "t.sv"
    assert n.children is not n.children and n.children == n.children


def test_setters_store_copies():
    n = make("A")
    kid = make("K", [make("G")])
    span = lex("x", "s.sv")[0].span
    n.children = [kid, kid]
    n.span = span
    kid.name = "Changed"
    kid.children = []
    span.file = "changed.sv"
    assert names(n.children) == ["K", "K"] and names(n.children[0].children) == ["G"]
    assert n.span.file == "s.sv"
    n.children = (kid,)  # any sequence
    assert names(n.children) == ["Changed"]


def test_a_setter_changes_only_its_own_node():
    tree = sample()
    b = tree.children[0]
    b.name = "B2"
    b.children = b.children[:1]
    assert names(iter(tree)) == ["A", "B", "C", "D", "E"]
    whole = next(iter(tree))
    tree.children = [b, whole]  # the tree as it was, below its new self
    assert names(iter(tree)) == ["A", "B2", "C", "A", "B", "C", "D", "E"]


def test_node_among_its_own_new_children_is_a_borrow_error():
    n = sample()
    with pytest.raises(RuntimeError) as info:
        n.children = [n]
    assert str(info.value) == "Already mutably borrowed"
    assert info.value.__notes__ == ["while processing 'children'"]
    assert shape(n) == shape(sample())


@pytest.mark.parametrize("prop, value, error, message", [
    ("name", 1, TypeError, "'int' object is not an instance of 'str'"),
    ("span", None, TypeError, "'None' is not an instance of 'Span'"),
    ("span", "f.sv", TypeError, "'str' object is not an instance of 'Span'"),
    ("children", "ab", TypeError, "Can't extract `str` to a sequence"),
    ("children", [1], TypeError, "'int' object is not an instance of 'Node'"),
    ("children", None, TypeError, "'None' is not an instance of 'Sequence'"),
])
def test_setter_conversion_errors(prop, value, error, message):
    n = sample()
    with pytest.raises(error) as info:
        setattr(n, prop, value)
    assert str(info.value) == message
    assert info.value.__notes__ == [f"while processing '{prop}'"]
    assert shape(n) == shape(sample())


def test_attributes_cannot_be_deleted_and_text_is_read_only():
    n = sample()
    for prop in ("name", "span", "children"):
        with pytest.raises(AttributeError, match="property has no deleter"):
            delattr(n, prop)
    with pytest.raises(AttributeError):
        n.text = "x"


# ---------------------------------------------------------------- iteration

def test_iteration_is_depth_first_preorder():
    tree = sample()
    walked = list(iter(tree))
    assert names(walked) == ["A", "B", "C", "D", "E"]
    assert walked[0] == tree
    # Each node comes whole, with its children.
    assert shape(walked[1]) == shape(tree.children[0])
    assert len(walked) == 1 + sum(len(w.children) for w in walked)
    assert names(iter(make("Leaf"))) == ["Leaf"]


def test_iterator_protocol():
    it = iter(make("Leaf"))
    assert isinstance(it, NodeIterator) and iter(it) is it
    assert next(it).name == "Leaf"
    for _ in range(3):
        with pytest.raises(StopIteration):
            next(it)
    assert list(it) == []


def test_iterator_walks_the_tree_as_it_was():
    tree = sample()
    it = iter(tree)
    tree.name = "Z"
    tree.children = []
    first = next(it)
    assert first.name == "A"
    first.children[0].name = "Changed"
    first.children = []
    assert names(it) == ["B", "C", "D", "E"]
    assert tree.name == "Z" and tree.children == []


def test_iterator_equality():
    a, b = iter(sample()), iter(sample())
    assert a == b and not a != b
    next(a)
    assert a != b
    next(b)
    assert a == b
    list(a), list(b)
    assert a == b
    assert iter(make("X")) != iter(make("Y"))
    assert iter(make("X")) != make("X") and (iter(make("X")) == None) is False  # noqa: E711
    with pytest.raises(TypeError):
        iter(make("X")) < iter(make("X"))
    with pytest.raises(TypeError):
        hash(iter(make("X")))


# ---------------------------------------------------------------- equality

@pytest.mark.parametrize("change, equal", [
    (lambda n: setattr(n, "name", "Other"), False),
    (lambda n: setattr(n, "span", make("A", start=9).span), False),
    (lambda n: setattr(n, "span", make("A", file="u.sv").span), False),
    (lambda n: setattr(n, "children", n.children[:1]), False),
    (lambda n: setattr(n, "children", n.children + [make("E")]), False),
    (lambda n: setattr(n.children[0], "name", "X"), True),  # changes a copy only
    # A node made by a setter with the same fields as before.
    (lambda n: setattr(n, "name", "A"), True),
    (lambda n: setattr(n, "children", n.children), True),
])
def test_node_equality(change, equal):
    n = sample()
    change(n)
    assert (n == sample()) is equal and (n != sample()) is (not equal)


def test_span_links_take_part_in_node_equality():
    src = "`define W module m; endmodule\n`W"
    linked = root_of(src).span
    plain = lex(src, F)[-1].span  # the macro use itself: same file and range, no link
    assert (linked.file, linked.bytes.start, linked.bytes.end) == (plain.file, 30, 32)
    a, b = make("A"), make("A")
    a.span, b.span = linked, plain
    assert a != b
    b.span = root_of(src).span
    assert a == b


def test_node_equality_against_other_objects():
    n = sample()
    assert n != 1 and (n == None) is False and n != n.span  # noqa: E711
    with pytest.raises(TypeError):
        n < n
    with pytest.raises(TypeError):
        hash(n)
    # The same tree parsed twice compares equal, node by node.
    assert root_of("module m; endmodule") == root_of("module m; endmodule")
    assert root_of("module m; endmodule") != root_of("module m; endmodule", "g.sv")


# ---------------------------------------------------------------- text

def test_text_is_read_from_disk(tmp_path):
    path = tmp_path / "m.sv"
    path.write_text("// x\nmodule m; endmodule\n")
    n = root_of(path.read_text(), str(path))
    assert n.text == "module m; endmodule"
    # The file's bytes at the time of the call, not the parsed text.
    path.write_text("// x\nMODULE M; ENDMODULE\n")
    assert n.text == "MODULE M; ENDMODULE"


def test_text_of_a_macro_expansion_is_the_use_site(tmp_path):
    path = tmp_path / "m.sv"
    path.write_text("`define E module m; endmodule\n`E")
    n = root_of(path.read_text(), str(path))
    assert n.text == "`E"


@pytest.mark.parametrize("setup, message", [
    (lambda d: root_of("module m; endmodule", str(d / "missing.sv")),
     "No such file or directory (os error 2)"),
    # The empty root's span has no file name.
    (lambda d: root_of(""), "No such file or directory (os error 2)"),
    (lambda d: make("A", file=str(d), end=1), "Is a directory (os error 21)"),
    (lambda d: make("A", file=write(d, b"abc"), start=1, end=9), "failed to fill whole buffer"),
    (lambda d: make("A", file=write(d, b"a\xffb"), end=3),
     "invalid utf-8 sequence of 1 bytes from index 1"),
    (lambda d: make("A", file=write(d, b"a\xe2\x82"), end=3),
     "incomplete utf-8 byte sequence from index 1"),
])
def test_text_failures(tmp_path, setup, message):
    n = setup(tmp_path)
    with pytest.raises(OSError) as info:
        n.text
    assert str(info.value) == message


def write(d, data):
    path = d / "data.sv"
    path.write_bytes(data)
    return str(path)


def test_text_of_an_inverted_range_fails_without_reading(tmp_path):
    n = make("A", file=write(tmp_path, b"abcdef"), start=4, end=2)
    with pytest.raises(OSError):
        n.text


# ---------------------------------------------------------------- deep trees

def test_trees_too_deep_to_recurse_through():
    depth = 100_000
    chain = make("Leaf")
    for _ in range(depth):
        parent = make("Link")
        parent.children = [chain]
        chain = parent
    other = make("Leaf")
    for _ in range(depth):
        parent = make("Link")
        parent.children = [other]
        other = parent
    out = {}

    def walk():
        # On a thread with a small stack: comparing, walking and freeing never recurse.
        out["equal"] = chain == other
        out["count"] = sum(1 for _ in chain)
        out["names"] = names(iter(other))[-2:]

    old = threading.stack_size(256 * 1024)
    try:
        t = threading.Thread(target=walk)
        t.start()
        t.join()
    finally:
        threading.stack_size(old)
    assert out == {"equal": True, "count": depth + 1, "names": ["Link", "Leaf"]}
    del chain, other, parent
