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
