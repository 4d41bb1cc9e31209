"""Random argument types thrown at every function, constructor, setter and subscript: errors
are the interpreter's ordinary exceptions, never a crash."""
from hypothesis import given, settings, strategies as st

import tarv_python
from tarv_python import Token, lex
from conftest import KINDS

EXPECTED = (TypeError, ValueError, OverflowError, UnicodeError, IndexError, AttributeError,
            RuntimeError, OSError)


def samples():
    toks = lex("always x", "f.sv")
    return [toks[0], toks[1].token, toks[0].span, toks[0].span.bytes, Token.Always]


values = st.recursive(
    st.none() | st.booleans() | st.integers(min_value=-2**70, max_value=2**70)
    | st.floats(allow_nan=True) | st.text() | st.binary() | st.sampled_from(samples())
    | st.sampled_from([object(), int, str, b"", bytearray(b"x"), 1j, ..., NotImplemented]),
    lambda inner: st.lists(inner, max_size=3) | st.tuples(inner, inner)
    | st.dictionaries(st.text(max_size=3), inner, max_size=2),
    max_leaves=6)
names = st.sampled_from(["src", "file_name", "text", "x", "idx", ""])
kwargs = st.dictionaries(names, values, max_size=3)


def call(fn, *args, **kw):
    try:
        fn(*args, **kw)
    except EXPECTED:
        pass


@settings(max_examples=300, deadline=None)
@given(st.lists(values, max_size=4), kwargs)
def test_lex(args, kw):
    call(lex, *args, **kw)


@settings(max_examples=300, deadline=None)
@given(st.sampled_from([r[1] for r in KINDS]), st.lists(values, max_size=3), kwargs, values)
def test_variant_constructors_and_subscripts(name, args, kw, key):
    cls = getattr(Token, name)
    call(cls, *args, **kw)
    inst = cls("t") if cls.__match_args__ else cls()
    call(lambda: inst[key])
    call(lambda: inst == key)
    call(lambda: inst < key)


@settings(max_examples=400, deadline=None)
@given(st.sampled_from([("st", "token"), ("st", "span"), ("span", "file"), ("span", "bytes"),
                        ("bytes", "start"), ("bytes", "end"), ("span", "text"),
                        ("tok", "text")]), values)
def test_setters(target, value):
    st_ = lex("x", "f.sv")[0]
    objs = {"st": st_, "span": st_.span, "bytes": st_.span.bytes, "tok": st_.token}
    obj = objs[target[0]]
    call(setattr, obj, target[1], value)
    call(delattr, obj, target[1])
    call(lambda: obj == value)
    # The object still works afterwards.
    str(st_) and repr(obj)


@settings(max_examples=100, deadline=None)
@given(st.lists(values, max_size=3), kwargs)
def test_classes_without_constructors(args, kw):
    for cls in (tarv_python.Token, tarv_python.SpannedToken, tarv_python.Span, tarv_python.Bytes):
        call(cls, *args, **kw)
