"""Repeated calls leave no Python objects or class references behind."""
import os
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


def rss_bytes():
    # What is live, not what the allocator keeps cached: glibc holds on to freed memory of a
    # large parse and gives it back only now and then, so the resident size would swing by
    # tens of megabytes between calls.
    if TRIM is not None:
        TRIM(0)
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


def glibc_malloc_trim():
    import ctypes
    import ctypes.util
    try:
        return ctypes.CDLL(ctypes.util.find_library("c")).malloc_trim
    except (OSError, AttributeError, TypeError):
        return None


TRIM = glibc_malloc_trim()


def under_address_sanitizer():
    with open("/proc/self/maps") as f:
        return "libasan" in f.read()


# AddressSanitizer keeps freed memory in quarantine (up to 256 MiB), so the resident size grows
# whatever the module gives back; there the native tests' leak checks stand in for these bounds.
UNDER_ASAN = under_address_sanitizer()


def rss_grew_less_than(before, bound):
    return UNDER_ASAN or rss_bytes() - before < bound


def churn_parse(tmp):
    import tarv_python as t
    r = t.parse("`define M(a) a\nmodule m; wire `M(x); endmodule\n", "f.sv", [tmp], [t.define_empty("Y")])
    root = r.root
    for n in root:
        n.name, n.span, n.children, n == root
    root.children = root.children + [next(iter(root))]
    chain = next(iter(root))
    for i in range(20):  # nodes made by setters, each holding the one before
        link = next(iter(root))
        link.name = str(i)
        link.children = [chain]
        chain = link
    chain == root, list(iter(chain))
    root.name = "X"
    list(iter(root)) == list(iter(r.root)), r == t.ParserResult.Ok(root)
    t.parse("`endif", "f.sv", [], []).errors
    t.parse_from_preprocess(t.lex("a // b", "f.sv"))
    try:
        t.parse("", "f", "bad", [])
    except TypeError:
        pass


def test_repeated_parsing_does_not_grow(tmp_path):
    for _ in range(200):
        churn_parse(tmp_path)
    blocks, rss = sys.getallocatedblocks(), rss_bytes()
    # Under the sanitizer only memory errors are looked for: fewer rounds find them as well.
    for _ in range(500 if UNDER_ASAN else 10_000):
        churn_parse(tmp_path)
    assert sys.getallocatedblocks() - blocks < 200
    # Native memory (snapshots, node values, private stacks) is given back as well.
    assert rss_grew_less_than(rss, 4 << 20)


@pytest.mark.skipif(UNDER_ASAN, reason="freed memory is held in quarantine")
def test_repeated_large_parses_do_not_grow():
    import tarv_python as t
    unit = "module m (input logic a, output logic y);\n  assign y = a & (a | ~a); // c\nendmodule\n"
    src = unit * ((1 << 20) // len(unit) + 1)
    for _ in range(3):
        list(t.parse(src, "f.sv", [], []).root)
    rss = rss_bytes()
    # A round takes about half a second now that the whole grammar runs: a leak of any part
    # of the tree shows within twenty of them.
    for _ in range(20):
        r = t.parse(src, "f.sv", [], [])
        list(r.root)
    del r
    assert rss_grew_less_than(rss, 16 << 20)


@pytest.mark.skipif(UNDER_ASAN, reason="freed memory is held in quarantine")
def test_a_deep_parse_gives_its_stack_back():
    import tarv_python as t

    def text(depth):
        return "module m; assign x = " + "(" * depth + "a" + ")" * depth + "; endmodule\n"

    t.parse(text(10), "f.sv", [], [])
    rss = rss_bytes()
    # Nesting this deep runs through about 40 MiB of the parse's stack.
    assert isinstance(t.parse(text(20_000), "f.sv", [], []), t.ParserResult.Ok)
    t.parse(text(10), "f.sv", [], [])
    assert rss_grew_less_than(rss, 8 << 20)


def churn_report(tmp):
    import contextlib
    import io
    import tarv_python as t
    src = "`define M(a) a\n`M(x) `M(y)\n"
    (tmp / "r.sv").write_text(src)
    toks = t.preprocess(src, str(tmp / "r.sv"), [], []).tokens
    r = t.Report(t.ReportKind.Warning(), toks[0].span, "W1", "m")
    for tok, kind in zip(toks, (t.ReportKind.Note(), t.ReportKind.Advice())):
        r.label(tok.span, kind, "l")
    r.include("other.sv", "text")
    lost = t.Report(t.ReportKind.Error(), t.lex("x", str(tmp / "r.sv"))[0].span, "E", "m")
    lost.label(t.lex("x", "missing.sv")[0].span, t.ReportKind.Error(), "l")
    out = io.StringIO()
    with contextlib.redirect_stdout(out), contextlib.redirect_stderr(out):
        r.print()
        r.eprint()
        r == r, r != lost
        try:
            lost.print()
        except OSError:
            pass
    closed = io.StringIO()
    closed.close()
    with contextlib.redirect_stdout(closed):
        try:
            r.print()
        except OSError:
            pass
    err = t.preprocess("`define module x\n", "f.sv", [], []).errors[0]
    err.report() == err.err.report()
    try:
        r.label(None, t.ReportKind.Error(), "l")
    except TypeError:
        pass


def test_repeated_reports_do_not_grow(tmp_path):
    for _ in range(50):
        churn_report(tmp_path)
    blocks, rss = sys.getallocatedblocks(), rss_bytes()
    # One block kept per round would pass the bound three times over.
    for _ in range(100 if UNDER_ASAN else 600):
        churn_report(tmp_path)
    assert sys.getallocatedblocks() - blocks < 200
    assert rss_grew_less_than(rss, 4 << 20)
