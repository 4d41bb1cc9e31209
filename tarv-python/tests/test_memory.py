"""Repeated calls leave no Python objects or class references behind."""
import sys

import pytest

from tarv_python import Token, lex


def churn():
    toks = lex("module m; wire [3:0] w; endmodule\n", "f.sv")
    for t in toks:
        s = t.span
        b = s.bytes
        b.end = b.start
        s.bytes = b
        s.file = "g.sv"
        t.span = s
        t.token = Token.SimpleIdentifier("x")
        str(t), t == t, t.token == t.token
    try:
        lex(1, "f")
    except TypeError:
        pass
    try:
        Token.Always()[0]
    except IndexError:
        pass


@pytest.mark.parametrize("cls", [Token.Always, Token.SimpleIdentifier])
def test_instances_release_their_class(cls):
    before = sys.getrefcount(cls)
    objs = [cls() if not cls.__match_args__ else cls("t") for _ in range(1000)]
    assert sys.getrefcount(cls) >= before + 1000
    del objs
    assert sys.getrefcount(cls) == before


def test_repeated_calls_do_not_grow():
    for _ in range(200):
        churn()
    before = sys.getallocatedblocks()
    for _ in range(2000):
        churn()
    assert sys.getallocatedblocks() - before < 200


def churn_preprocess(tmp):
    import tarv_python as t
    d = t.define_text("X", "a + b")
    d.body = d.body
    r = t.preprocess("`define M(a) a\n`M(x) `X `endif\n`include \"no.svh\"", "f.sv", [tmp], [d])
    for e in r.errors:
        e == e, [getattr(e, f) for f in type(e).__match_args__]
    ok = t.preprocess_from_lex(t.lex("`define W 1\n`W `W", "f.sv"), [], [t.define_empty("Y")])
    again = t.preprocess_from_lex(ok.tokens, [], [])
    ok == again, t.PreprocessorResult.Err(r.errors) == r
    v = t.preprocess("`define module", "f.sv", [], []).errors[0].err
    v.expected = v.expected + [t.Expectation.EOI()]
    v.found = None
    try:
        t.preprocess("", "f", "bad", [])
    except TypeError:
        pass


def test_repeated_preprocessing_does_not_grow(tmp_path):
    for _ in range(200):
        churn_preprocess(tmp_path)
    before = sys.getallocatedblocks()
    for _ in range(2000):
        churn_preprocess(tmp_path)
    assert sys.getallocatedblocks() - before < 200
