"""Token, its 398 variant classes (checked row by row from the kind table) and SpannedToken."""
import inspect
import sys

import pytest

import tarv_python
from tarv_python import SpannedToken, Token, lex
from conftest import KINDS, TEXT_KINDS

# Indexes convert to the platform's unsigned machine word (32 bits on x86, 64 on x86-64).
MAX_WORD = 2 * sys.maxsize + 1


def display(row, text=None):
    _num, _name, group, template, canonical = row
    return template.replace("{}", text) if group == "text" else canonical


@pytest.mark.parametrize("row", KINDS, ids=[r[1] for r in KINDS])
def test_variant_class(row):
    num, name, group, _template, _canonical = row
    cls = getattr(Token, name)
    assert cls.__name__ == name
    assert cls.__qualname__ == f"Token.{name}"
    assert cls.__module__ == "tarv_python"
    assert cls.__bases__ == (Token,)
    assert list(vars(Token)).index(name) == list(vars(Token)).index("Error") + num
    with pytest.raises(TypeError):
        type("Sub", (cls,), {})
    if group == "text":
        assert cls.__match_args__ == ("text",)
        assert cls.__text_signature__ == "(text)"
        tok = cls("x y")
        assert tok.text == "x y" and tok == cls(text="x y") and tok != cls("x")
        assert str(tok) == display(row, "x y")
        assert bool(cls(""))
        with pytest.raises(TypeError):
            len(tok)
        with pytest.raises(TypeError, match="not subscriptable"):
            tok[0]
    else:
        assert cls.__match_args__ == ()
        assert cls.__text_signature__ == "()"
        tok = cls()
        assert str(tok) == display(row)
        assert len(tok) == 0 and not tok
        assert tok == cls()
    assert isinstance(tok, Token)
    other = getattr(Token, KINDS[(num + 1) % len(KINDS)][1])
    assert tok != (other("x y") if other.__match_args__ else other())


def test_kind_classes_at_both_ends():
    assert list(vars(Token)).index("Newline") - list(vars(Token)).index("Error") == 397
    assert len(TEXT_KINDS) == 20 and TEXT_KINDS[0][0] == 377 and TEXT_KINDS[-1][0] == 396


def test_lexed_keyword_equals_constructed_one():
    tok = lex("always", "")[0].token
    assert type(tok) is Token.Always
    assert tok == Token.Always() and tok != Token.And()


@pytest.mark.parametrize("a, b, equal", [
    (Token.SimpleIdentifier("x"), Token.SimpleIdentifier("x"), True),
    (Token.SimpleIdentifier("x"), Token.SimpleIdentifier("y"), False),
    (Token.Always(), Token.Always(), True),
    (Token.OnelineComment("c"), Token.BlockComment("c"), False),
    (Token.DecimalNumber("not a number"), Token.DecimalNumber("not a number"), True),
    (Token.Always(), "always", False),
    (Token.Error(), None, False),
])
def test_token_equality(a, b, equal):
    assert (a == b) is equal and (a != b) is (not equal)


@pytest.mark.parametrize("compare", [lambda x, y: x < y, lambda x, y: x <= y,
                                     lambda x, y: x > y, lambda x, y: x >= y])
def test_order_comparisons_refused(compare):
    tok = lex("a b", "f")
    for x, y in [(Token.Always(), Token.Always()), (Token.Always(), "s"), (tok[0], tok[1]),
                 (tok[0].span, tok[1].span), (tok[0].span.bytes, tok[1].span.bytes)]:
        with pytest.raises(TypeError):
            compare(x, y)


@pytest.mark.parametrize("value", [Token.Always(), Token.SimpleIdentifier("x"),
                                   lex("a", "f")[0]])
def test_unhashable(value):
    with pytest.raises(TypeError):
        hash(value)
    with pytest.raises(TypeError):
        {value}


@pytest.mark.parametrize("call, exc", [
    (lambda: Token.Always(1), "Always.__new__() takes 0 positional arguments but 1 was given"),
    (lambda: Token.Always(text="x"), "Always.__new__() got an unexpected keyword argument 'text'"),
    (lambda: Token.SimpleIdentifier(),
     "SimpleIdentifier.__new__() missing 1 required positional argument: 'text'"),
    (lambda: Token.SimpleIdentifier("a", "b"),
     "SimpleIdentifier.__new__() takes 1 positional argument but 2 were given"),
    (lambda: Token.SimpleIdentifier("a", text="b"),
     "SimpleIdentifier.__new__() got multiple values for argument 'text'"),
])
def test_constructor_binding_errors(call, exc):
    with pytest.raises(TypeError) as e:
        call()
    assert str(e.value) == exc


def test_constructor_conversion_errors():
    with pytest.raises(TypeError) as e:
        Token.SimpleIdentifier(5)
    assert str(e.value) == "'int' object is not an instance of 'str'"
    assert e.value.__notes__ == ["while processing 'text'"]
    with pytest.raises(UnicodeEncodeError) as e:
        Token.StringLiteral("\udc80")
    assert e.value.__notes__ == ["while processing 'text'"]


@pytest.mark.parametrize("index", [0, 5, MAX_WORD, True])
def test_unit_index_out_of_range(index):
    with pytest.raises(IndexError, match=r"^tuple index out of range$"):
        Token.Always()[index]


@pytest.mark.parametrize("index, exc", [(-1, OverflowError), (MAX_WORD + 1, OverflowError),
                                        ("0", TypeError), (1.0, TypeError), (None, TypeError)])
def test_unit_index_that_does_not_convert(index, exc):
    with pytest.raises(exc) as e:
        Token.Newline()[index]
    assert e.value.__notes__ == ["while processing 'idx'"]


def test_a_variant_constructor_makes_only_its_own_class():
    for make in (lambda: Token.Always.__new__(Token.And), lambda: Token.Always.__new__(Token),
                 lambda: object.__new__(Token.Always), lambda: Token.__new__(Token.Always)):
        with pytest.raises(TypeError):
            make()


def test_python_subclass_of_token_cannot_make_instances():
    class Mine(Token):
        pass
    for make in (Mine, lambda: object.__new__(Mine), lambda: Token.Always.__new__(Mine)):
        with pytest.raises(TypeError):
            make()


def test_class_reassignment_keeps_values_sound():
    tok = Token.Always()
    try:
        tok.__class__ = Token.SimpleIdentifier
    except TypeError:
        return
    # The value still holds kind Always: it prints and compares by that kind, text is empty.
    assert str(tok) == "always" and tok.text == "" and tok == Token.Always()


def test_unit_is_not_iterable():
    with pytest.raises(TypeError):
        list(Token.Always())


def test_text_is_read_only():
    tok = Token.SimpleIdentifier("x")
    with pytest.raises(AttributeError):
        tok.text = "y"
    with pytest.raises(AttributeError):
        tok.other = 1
    assert tok.text == "x"


def test_pattern_matching():
    match Token.SimpleIdentifier("abc"):
        case Token.SimpleIdentifier(name):
            assert name == "abc"
        case _:
            pytest.fail("no match")
    match Token.Always():
        case Token.And():
            pytest.fail("wrong class")
        case Token.Always():
            pass
    with pytest.raises(TypeError):
        match Token.Always():
            case Token.Always(x):
                pass


def test_signatures_and_docs():
    assert Token.__doc__ == "A wrapper around [`tarv_parser::Token`]"
    assert SpannedToken.__doc__ == "A source file [`Token`] with an associated [`Span`]"
    assert str(inspect.signature(Token.SimpleIdentifier)) == "(text)"
    assert SpannedToken.token.__doc__ is None and SpannedToken.span.__doc__ is None


# ---- SpannedToken

def test_spanned_token_str_is_the_token_display():
    comma = lex("a,b", "f")[1]
    assert str(comma) == "a comma"
    assert str(lex("xyz", "f")[0]) == "identifier 'xyz'"


def test_spanned_token_equality_includes_the_span():
    a, b = lex("x x", "f")
    assert a.token == b.token and a != b
    assert a == lex("x", "f")[0]
    assert a != lex("x", "g")[0]
    assert a != a.token


def test_properties_are_copies():
    st = lex("x", "f.sv")[0]
    span = st.span
    span.file = "g.sv"
    assert st.span.file == "f.sv"
    st.span = span
    assert st.span.file == "g.sv"
    assert st.span is not st.span and st.span == st.span
    st.token = Token.Always()
    assert type(st.token) is Token.Always and st.token is not st.token


@pytest.mark.parametrize("prop, value, expected", [
    ("token", "x", "'str' object is not an instance of 'Token'"),
    ("token", None, "'None' is not an instance of 'Token'"),
    ("span", Token.Always(), "'Token.Always' object is not an instance of 'Span'"),
    ("span", lex("x", "f")[0], "'SpannedToken' object is not an instance of 'Span'"),
])
def test_spanned_token_setter_errors(prop, value, expected):
    st = lex("x", "f")[0]
    with pytest.raises(TypeError) as e:
        setattr(st, prop, value)
    assert str(e.value) == expected
    assert e.value.__notes__ == [f"while processing '{prop}'"]


@pytest.mark.parametrize("prop", ["token", "span"])
def test_spanned_token_delete(prop):
    with pytest.raises(AttributeError, match="^property has no deleter$"):
        delattr(lex("x", "f")[0], prop)


def test_spanned_token_is_final():
    with pytest.raises(TypeError):
        type("Sub", (SpannedToken,), {})
    assert tarv_python.Token.__flags__ & (1 << 10)  # the base-type flag: variants derive from it
