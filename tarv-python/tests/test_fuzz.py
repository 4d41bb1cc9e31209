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


PP_CLASSES = ([getattr(tarv_python.PreprocessorError, n)
               for n in vars(tarv_python.PreprocessorError)
               if isinstance(getattr(tarv_python.PreprocessorError, n), type)]
              + [tarv_python.Expectation.Token, tarv_python.Expectation.Label,
                 tarv_python.Expectation.EOI, tarv_python.PreprocessorResult.Ok,
                 tarv_python.PreprocessorResult.Err])


@settings(max_examples=300, deadline=None)
@given(st.sampled_from(["preprocess", "preprocess_from_lex", "define_empty", "define_text"]),
       st.lists(values, max_size=5), kwargs)
def test_preprocessing_functions(name, args, kw):
    call(getattr(tarv_python, name), *args, **kw)


@settings(max_examples=300, deadline=None)
@given(st.sampled_from(PP_CLASSES), st.lists(values, max_size=5), kwargs, values)
def test_preprocessing_constructors(cls, args, kw, other):
    call(cls, *args, **kw)
    call(lambda: tarv_python.Expectation.EOI()[other])


# Source text built from the pieces directives are made of, so that the fuzzer reaches
# macros, conditionals and includes rather than plain identifiers.
PIECES = ["`define ", "`undef ", "`ifdef ", "`ifndef ", "`elsif ", "`else", "`endif",
          "`include ", "`begin_keywords ", "`end_keywords", "`timescale ", "`line ", "`resetall",
          "`__LINE__", "`__FILE__", "`pragma ", "`M", "`N", "M", "N", "(", ")", "[", "]", "{",
          "}", ",", "=", "``", "`\"", '"', "\\", "\n", " ", "a", "1", "1ns/1ps", '"1800-2017"',
          '"x.svh"', "// c", "/* c */", "module", "logic"]


@settings(max_examples=500, deadline=None)
@given(st.lists(st.sampled_from(PIECES), max_size=40), st.booleans())
def test_preprocess_random_directives(pieces, from_lex):
    src = "".join(pieces)
    r = tarv_python.preprocess(src, "f.sv", [], [tarv_python.define_text("N", "(")])
    assert isinstance(r, tarv_python.PreprocessorResult)
    if from_lex:
        r2 = tarv_python.preprocess_from_lex(tarv_python.lex(src, "f.sv"), [],
                                             [tarv_python.define_text("N", "(")])
        # Without the text at hand, lines are counted by Newline tokens, so a line end inside a
        # string changes what `line and `__LINE__ see; everything else agrees.
        if "`line" not in src and "`__LINE__" not in src:
            assert r2 == r


@settings(max_examples=300, deadline=None)
@given(st.sampled_from(["parse", "parse_from_preprocess"]), st.lists(values, max_size=5), kwargs)
def test_parsing_functions(name, args, kw):
    call(getattr(tarv_python, name), *args, **kw)


def parsing_targets():
    root = tarv_python.parse("module m; endmodule", "f.sv", [], []).root
    return {"node": root, "iter": iter(root), "Ok": tarv_python.ParserResult.Ok,
            "ParserErr": tarv_python.ParserResult.ParserErr,
            "PreprocessorErr": tarv_python.ParserResult.PreprocessorErr}


@settings(max_examples=300, deadline=None)
@given(st.sampled_from(["name", "span", "children", "text", "Ok", "ParserErr",
                        "PreprocessorErr", "next", "eq"]), values)
def test_parsing_classes(what, value):
    t = parsing_targets()
    if what in ("name", "span", "children", "text"):
        call(setattr, t["node"], what, value)
        call(lambda: [n.name for n in t["node"]])
    elif what == "next":
        call(next, t["iter"])
        call(lambda: t["iter"] == value)
    elif what == "eq":
        call(lambda: (t["node"] == value, t["node"] != value))
    else:
        call(t[what], value)


@settings(max_examples=300, deadline=None)
@given(st.lists(st.sampled_from(PIECES), max_size=40))
def test_parse_random_text(pieces):
    src = "".join(pieces)
    r = tarv_python.parse(src, "f.sv", [], [tarv_python.define_text("N", "(")])
    assert isinstance(r, tarv_python.ParserResult)
    if isinstance(r, tarv_python.ParserResult.Ok):
        assert sum(1 for _ in r.root) >= 1
    # Whatever lex gives parses without preprocessing, never raising.
    assert isinstance(tarv_python.parse_from_preprocess(lex(src, "f.sv")), tarv_python.ParserResult)


def report_targets():
    r = tarv_python.Report(tarv_python.ReportKind.Error(), lex("x", "f.sv")[0].span, "C", "m")
    return {"new": tarv_python.Report, "label": r.label, "include": r.include,
            "kind": tarv_python.ReportKind.Note(), "eq": r.__eq__}


@settings(max_examples=300, deadline=None)
@given(st.sampled_from(["new", "label", "include", "kind", "eq"]), st.lists(values, max_size=5),
       kwargs)
def test_report_arguments(what, args, kw):
    t = report_targets()
    if what == "kind":
        call(lambda: t["kind"][args[0] if args else kw.get("x")])
    else:
        call(t[what], *args, **kw)


KIND_CLASSES = [tarv_python.ReportKind.Error, tarv_python.ReportKind.Warning,
                tarv_python.ReportKind.Advice, tarv_python.ReportKind.Note]
offsets = st.integers(min_value=0, max_value=70) | st.sampled_from([2**32 - 1])


def span_at(file, start, end):
    s = lex("x", file)[0].span
    b = s.bytes
    b.start, b.end = start, end
    s.bytes = b
    return s


@settings(max_examples=400, deadline=None)
@given(st.text(alphabet=st.characters(blacklist_categories=["Cs"]), max_size=50),
       offsets, offsets, st.lists(st.tuples(offsets, offsets, st.integers(0, 3)), max_size=4))
def test_reports_over_any_ranges_of_any_text(text, start, end, labels):
    # Ranges past the end, backwards or inside a character, tabs, wide and control characters:
    # the labels that cannot be drawn are left out, and nothing reads out of range.
    import contextlib
    import io
    r = tarv_python.Report(tarv_python.ReportKind.Error(), span_at("f.sv", start, end), "C", "m")
    for s, e, k in labels:
        r.label(span_at("f.sv", s, e), KIND_CLASSES[k](), "label")
    r.include("f.sv", text)
    out, err = io.StringIO(), io.StringIO()
    with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
        r.print()
    import re
    shown = re.sub(r"\x1b\[[0-9;]*m", "", out.getvalue())
    assert shown.startswith("Error[C]: m\n")
    drawn = len(re.findall(r"── label$", shown, re.M))
    assert drawn + err.getvalue().count("Unable to fetch source") == len(labels)
