"""Define, define_empty and define_text: bodies, copies, setters, equality and errors."""
import pytest

from tarv_python import Define, SpannedToken, Token, define_empty, define_text, lex
from conftest import describe


def test_define_empty_and_define_text():
    e, t = define_empty("X"), define_text("X", "")
    assert e.name == "X" and e.body is None
    assert t.name == "X" and t.body == []
    assert e != t and not (e == t)
    assert define_empty(name="X") == e and define_text(text="", name="X") == t


def test_body_is_every_token_of_the_text():
    assert describe(define_text("X", "a\nb").body) == [
        ("SimpleIdentifier", "a", "", 0, 1), ("Newline", "", 1, 2),
        ("SimpleIdentifier", "b", "", 2, 3)]


def test_comments_and_lexer_errors_stay_in_the_body():
    assert describe(define_text("X", "a // c").body) == [
        ("SimpleIdentifier", "a", "", 0, 1), ("OnelineComment", " c", "", 2, 6)]
    assert describe(define_text("X", "\u00e9").body) == [("Error", "", 0, 2)]


def test_equality_and_setters():
    a, b = define_text("X", "1 + 2"), define_text("X", "1 + 2")
    assert a == b
    a.name = "Y"
    assert a != b and a.name == "Y"
    a.name = "X"
    assert a == b
    a.body = None
    assert a.body is None and a != b
    a.body = tuple(lex("1 + 2", ""))
    assert isinstance(a.body, list) and a == b
    a.body = lex("1 + 2", "f.sv")
    assert a != b, "spans with another file differ"
    assert (a == "X") is False and (a != "X") is True
    with pytest.raises(TypeError):
        a < b
    with pytest.raises(TypeError):
        hash(a)


def test_reads_and_writes_are_copies():
    d = define_text("X", "a")
    body = d.body
    body.append(body[0])
    body[0].token = Token.Module()
    assert describe(d.body) == [("SimpleIdentifier", "a", "", 0, 1)]
    toks = lex("b", "")
    d.body = toks
    toks[0].token = Token.Module()
    assert describe(d.body) == [("SimpleIdentifier", "b", "", 0, 1)]
    assert d.body[0] is not d.body[0]


@pytest.mark.parametrize("field, value", [
    ("name", 1), ("name", None), ("body", "abc"), ("body", [Token.Module()]), ("body", 5),
    ("body", [SpannedToken, None]),
])
def test_setter_errors_keep_the_old_value(field, value):
    d = define_text("X", "a")
    before = describe(getattr(d, field))
    with pytest.raises(TypeError) as info:
        setattr(d, field, value)
    assert info.value.__notes__ == [f"while processing '{field}'"]
    assert describe(getattr(d, field)) == before


@pytest.mark.parametrize("call, note", [
    (lambda: define_empty(1), "name"),
    (lambda: define_text(None, "a"), "name"),
    (lambda: define_text("X", b"a"), "text"),
    (lambda: define_text(1, 2), "name"),
])
def test_argument_errors(call, note):
    with pytest.raises(TypeError) as info:
        call()
    assert info.value.__notes__ == [f"while processing '{note}'"]


def test_class_facts():
    d = define_empty("X")
    with pytest.raises(TypeError, match=r"cannot create 'tarv_python.Define' instances"):
        Define()
    with pytest.raises(AttributeError, match="property has no deleter"):
        del d.name
    with pytest.raises(AttributeError):
        d.other = 1
    with pytest.raises(TypeError):
        type("Sub", (Define,), {})
    assert Define.__doc__ == "A wrapper around [`tarv_parser::preprocessor::Define`]"
    assert Define.name.__doc__ == "The name being defined"
    assert Define.body.__doc__ == "The replacement tokens, if any, to use"
    assert define_empty.__text_signature__ == "(name)"
    assert define_text.__text_signature__ == "(name, text)"
