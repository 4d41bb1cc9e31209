"""PreprocessorError's 25 variant classes, VerboseError and Expectation: construction,
fields, copies, equality, class facts and match statements."""
import inspect

import pytest

from tarv_python import (Expectation, PreprocessorError, Span, Token, VerboseError, lex,
                         preprocess)
from conftest import ERROR_KINDS, describe

P = PreprocessorError
A, B = (t.span for t in lex("ab cd", "f.sv"))
TOK = Token.DirIfdef()
ERR = preprocess("`define module x\n", "f.sv", [], []).errors[0].err

# Sample values per field type; a kind's fields of one type take them in turn.
SAMPLES = {"Span": (A, B), "Token": (TOK,), "str": ("m", "p"), "u32": (1, 3),
           "IoErrorKind": ("entity not found",), "VerboseError": (ERR,)}


def sample_values(fields):
    used = {}
    values = []
    for _name, type_ in fields:
        i = used.get(type_, 0)
        values.append(SAMPLES[type_][i % len(SAMPLES[type_])])
        used[type_] = i + 1
    return tuple(values)


# Every variant with its field values in field order, from the error table.
VARIANTS = [(name, sample_values(fields)) for name, fields in ERROR_KINDS]


def test_variant_classes_in_kind_order():
    names = [n for n in vars(P) if isinstance(getattr(P, n), type) and issubclass(getattr(P, n), P)]
    assert names == [n for n, _ in VARIANTS]
    assert len(names) == 25 and names[0] == "Endif" and names[-1] == "RedefinedMacro"


@pytest.mark.parametrize("name, values", VARIANTS)
def test_variant_construction_and_fields(name, values):
    cls = getattr(P, name)
    fields = cls.__match_args__
    assert len(fields) == len(values)
    assert cls.__name__ == name and cls.__qualname__ == f"PreprocessorError.{name}"
    assert cls.__module__ == "tarv_python" and cls.__mro__ == (cls, P, object)
    assert cls.__text_signature__ == f"({', '.join(fields)})" and not cls.__doc__
    e = cls(*values)
    assert describe([getattr(e, f) for f in fields]) == describe(list(values))
    by_keyword = cls(**dict(reversed(list(zip(fields, values)))))
    assert by_keyword == e and not (by_keyword != e)
    for f in fields:
        assert getattr(cls, f).__doc__, f"{name}.{f} has a docstring"
        with pytest.raises(AttributeError):
            setattr(e, f, getattr(e, f))
    with pytest.raises(TypeError):
        hash(e)
    with pytest.raises(TypeError):
        type("Sub", (cls,), {})
    with pytest.raises(TypeError, match=r"__new__\(\) missing 1 required positional argument"):
        cls(*values[:-1])
    with pytest.raises(TypeError, match=r"takes \d+ positional arguments? but \d+ were given"):
        cls(*values, values[-1])


def test_docstrings():
    assert P.__doc__ == ("A wrapper around [`tarv_parser::PreprocessorError`]\n\n"
                         "See its documentation for details on each variant")
    assert P.NoEndif.cond_token.__doc__ == (
        "The conditional token (either [`Token::DirIfdef`], [`Token::DirIfndef`],\n"
        "[`Token::DirElsif`], or [`Token::DirElse`]) with no matching `` `endif ``")
    # Same field name, own docstring per variant.
    assert P.NoMacroArguments.use_span.__doc__ != P.TooManyMacroArguments.use_span.__doc__
    assert P.Include.read_err.__doc__


E = P.TooManyMacroArguments("m", A, B, 1, 3)


def test_equality_rules():
    assert P.Endif(A) == P.Endif(A) and P.Endif(A) != P.Endif(B)
    assert P.Elsif(A) != P.Else(A)
    assert (P.Endif(A) == 1) is False and (P.Endif(A) != 1) is True
    with pytest.raises(TypeError):
        P.Endif(A) < P.Endif(A)
    assert E != P.TooManyMacroArguments("m", A, B, 1, 4)
    assert E != P.TooManyMacroArguments("n", A, B, 1, 3)
    assert P.VerboseError(ERR) == preprocess("`define module x\n", "f.sv", [], []).errors[0]


def test_spans_differing_only_in_links_are_unequal():
    src = "`define W 8\n`W"
    linked = preprocess(src, "f.sv", [], []).tokens[0].span
    plain = lex(src, "f.sv")[-1].span
    assert describe(linked) == describe(plain)
    assert P.Endif(linked) != P.Endif(plain)
    assert P.Endif(linked) == P.Endif(preprocess(src, "f.sv", [], []).tokens[0].span)


def test_fields_are_copies():
    a, b = E.define_span, E.define_span
    assert a == b and a is not b
    a.file = "other.sv"
    r = a.bytes
    r.start = 1
    a.bytes = r
    assert describe(E.define_span) == ("f.sv", 0, 2)
    span = lex("x", "g.sv")[0].span
    e = P.Endif(span)
    span.file = "changed.sv"
    assert describe(e.endif_span) == ("g.sv", 0, 1)


def test_count_conversion():
    with pytest.raises(OverflowError) as info:
        P.TooManyMacroArguments("m", A, B, -1, 3)
    assert info.value.__notes__ == ["while processing 'expected'"]
    with pytest.raises(OverflowError) as info:
        P.TooManyMacroArguments("m", A, B, 1, 4294967296)
    assert info.value.__notes__ == ["while processing 'found'"]
    assert P.TooManyMacroArguments("m", A, B, 0, 4294967295).found == 4294967295

    class Index:
        def __index__(self):
            return 7
    assert P.TooManyMacroArguments("m", A, B, Index(), 3).expected == 7
    with pytest.raises(TypeError):
        P.TooManyMacroArguments("m", A, B, 1.0, 3)


@pytest.mark.parametrize("make, error, note", [
    (lambda: P.TooManyMacroArguments("m", "span", B, 1, 3), TypeError, "define_span"),
    (lambda: P.TooManyMacroArguments(1, A, B, 1, 3), TypeError, "macro_name"),
    (lambda: P.NoEndif(A, A), TypeError, "cond_token"),
    (lambda: P.VerboseError(A), TypeError, "err"),
    # Arguments are converted in order: the first failure is reported.
    (lambda: P.TooManyMacroArguments(1, None, B, -1, 3), TypeError, "macro_name"),
])
def test_argument_errors(make, error, note):
    with pytest.raises(error) as info:
        make()
    assert info.value.__notes__ == [f"while processing '{note}'"]


def test_any_token_kind_is_accepted():
    assert P.NoEndif(Token.SimpleIdentifier("x"), A).cond_token == Token.SimpleIdentifier("x")


def test_base_class_cannot_be_created():
    with pytest.raises(TypeError, match=r"cannot create 'tarv_python.PreprocessorError' instances"):
        P()
    with pytest.raises(AttributeError):
        E.extra = 1


def test_match_positional_and_keyword():
    match E:
        case P.TooManyMacroArguments(name, define, use, expected, found):
            assert (name, expected, found) == ("m", 1, 3) and define == A and use == B
        case _:
            pytest.fail("no match")
    match P.Include("x.svh", A, "is a directory"):
        case P.Include(read_err="is a directory", include_path=path):
            assert path == "x.svh"
        case _:
            pytest.fail("no match")
    match P.VerboseError(ERR):
        case P.VerboseError(VerboseError(found=Token.Module(),
                                         expected=[Expectation.Label(label)])):
            assert label == "a preprocessor macro name"
        case _:
            pytest.fail("no match")


# ---------------------------------------------------------------- Expectation

def test_expectation_variants():
    T, L, EOI = Expectation.Token, Expectation.Label, Expectation.EOI
    assert [T.__qualname__, L.__qualname__, EOI.__qualname__] == [
        "Expectation.Token", "Expectation.Label", "Expectation.EOI"]
    assert (T.__doc__, L.__doc__, EOI.__doc__) == (
        "A specific token", "A verbose human-readable label", "The end of a file")
    assert Expectation.__doc__ == "An expectation instead of what was found"
    assert T.__match_args__ == ("token",) and L.__match_args__ == ("label",)
    assert EOI.__match_args__ == ()
    assert T(Token.Module()) == T(Token.Module())
    assert T(Token.SimpleIdentifier("a")) != T(Token.SimpleIdentifier("b"))
    assert L("x") == L(label="x") and L("x") != EOI() and EOI() == EOI()
    assert (EOI() == ()) is False
    assert len(EOI()) == 0
    t = T(Token.SimpleIdentifier("a"))
    assert t.token is not t.token and t.token == Token.SimpleIdentifier("a")
    with pytest.raises(AttributeError):
        t.token = Token.Module()
    with pytest.raises(TypeError):
        hash(L("x"))
    with pytest.raises(TypeError, match=r"cannot create 'tarv_python.Expectation' instances"):
        Expectation()


def test_expectation_indexing_and_errors():
    with pytest.raises(IndexError, match="tuple index out of range"):
        Expectation.EOI()[0]
    with pytest.raises(OverflowError) as info:
        Expectation.EOI()[-1]
    assert info.value.__notes__ == ["while processing 'idx'"]
    with pytest.raises(TypeError) as info:
        Expectation.Token("module")
    assert info.value.__notes__ == ["while processing 'token'"]
    with pytest.raises(TypeError) as info:
        Expectation.Label(1)
    assert info.value.__notes__ == ["while processing 'label'"]


def test_expectation_match():
    def what(e):
        match e:
            case Expectation.EOI():
                return "end"
            case Expectation.Label(text):
                return text
            case Expectation.Token(Token.SimpleIdentifier(text)):
                return f"id {text}"
            case Expectation.Token(tok):
                return str(tok)
    assert [what(e) for e in (Expectation.EOI(), Expectation.Label("l"),
                              Expectation.Token(Token.SimpleIdentifier("x")),
                              Expectation.Token(Token.Module()))] == ["end", "l", "id x", "module"]


# ---------------------------------------------------------------- VerboseError

def fresh_err():
    return preprocess("`define module x\n", "f.sv", [], []).errors[0].err


def test_verbose_error_fields():
    v = fresh_err()
    assert describe(v) == ("VerboseError", ("Module",), ("f.sv", 8, 14),
                           [("Label", "a preprocessor macro name")])
    assert VerboseError.__doc__ == "A wrapper around [`tarv_parser::VerboseError`]"
    assert VerboseError.found.__doc__ == (
        "What token was found - [`None`] if the end of the file was reached")
    with pytest.raises(TypeError, match=r"cannot create 'tarv_python.VerboseError' instances"):
        VerboseError()
    with pytest.raises(TypeError):
        hash(v)
    with pytest.raises(TypeError):
        type("Sub", (VerboseError,), {})


def test_verbose_error_setters_and_copies():
    v = fresh_err()
    v.found = None
    assert v.found is None
    v.found = Token.SimpleIdentifier("q")
    assert v.found == Token.SimpleIdentifier("q")
    v.expected = (Expectation.EOI(), Expectation.Label("a"))
    assert describe(v.expected) == [("EOI",), ("Label", "a")]
    v.span = B
    assert describe(v.span) == ("f.sv", 3, 5)
    got = v.expected
    got.append(Expectation.EOI())
    assert len(v.expected) == 2
    # An error built from it holds a copy.
    e = P.VerboseError(v)
    v.found = None
    assert e.err.found == Token.SimpleIdentifier("q")


@pytest.mark.parametrize("field, value", [
    ("found", "x"), ("found", Expectation.EOI()), ("span", None), ("span", "f.sv"),
    ("expected", "abc"), ("expected", [Expectation.EOI(), 1]), ("expected", None),
])
def test_verbose_error_setter_errors_keep_the_old_value(field, value):
    v = fresh_err()
    before = describe(getattr(v, field))
    with pytest.raises(TypeError) as info:
        setattr(v, field, value)
    assert info.value.__notes__ == [f"while processing '{field}'"]
    assert describe(getattr(v, field)) == before


def test_verbose_error_delete_and_equality():
    v = fresh_err()
    with pytest.raises(AttributeError, match="property has no deleter"):
        del v.found
    w = fresh_err()
    assert v == w
    w.expected = [Expectation.EOI(), Expectation.Label("a")]
    v.expected = [Expectation.Label("a"), Expectation.EOI()]
    assert v != w
    v.expected = w.expected
    assert v == w
    linked = preprocess("`define W 8\n`W", "f.sv", [], []).tokens[0].span
    v.span = linked
    w.span = lex("`define W 8\n`W", "f.sv")[-1].span
    assert describe(v.span) == describe(w.span) and v != w
    assert (v == 1) is False and (v != 1) is True
    with pytest.raises(TypeError):
        v < w


def test_signatures():
    assert [p for p in inspect.signature(P.TooManyMacroArguments).parameters] == [
        "macro_name", "define_span", "use_span", "expected", "found"]
    assert isinstance(A, Span)
