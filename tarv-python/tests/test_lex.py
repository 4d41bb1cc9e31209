"""lex(src, file_name): results, argument binding and conversion errors."""
import pytest

from tarv_python import Token, lex


def summary(tokens):
    return [(type(t.token).__name__, getattr(t.token, "text", None), t.span.file,
             t.span.bytes.start, t.span.bytes.end) for t in tokens]


def test_empty_source():
    assert lex("", "any.sv") == []
    assert lex(src="", file_name="") == []


def test_two_identifiers():
    assert summary(lex("a b", "f.sv")) == [
        ("SimpleIdentifier", "a", "f.sv", 0, 1),
        ("SimpleIdentifier", "b", "f.sv", 2, 3),
    ]


def test_keywords_newlines_and_keyword_arguments():
    toks = lex(file_name="", src="module m;\nendmodule")
    assert summary(toks) == [
        ("Module", None, "", 0, 6),
        ("SimpleIdentifier", "m", "", 7, 8),
        ("SColon", None, "", 8, 9),
        ("Newline", None, "", 9, 10),
        ("Endmodule", None, "", 10, 19),
    ]


def test_error_comment_and_utf8_offsets():
    assert summary(lex("\u00e9 x\n// c\n", "f.sv")) == [
        ("Error", None, "f.sv", 0, 2),
        ("SimpleIdentifier", "x", "f.sv", 3, 4),
        ("Newline", None, "f.sv", 4, 5),
        ("OnelineComment", " c", "f.sv", 5, 9),
        ("Newline", None, "f.sv", 9, 10),
    ]


def test_every_kind_of_token_comes_back():
    src = "x = 8'hFF + 1.5 /* b */ \"s\" $display `define"
    kinds = [type(t.token).__name__ for t in lex(src, "")]
    assert "HexNumber" in kinds and "BlockComment" in kinds and "StringLiteral" in kinds


def test_same_arguments_give_equal_lists_of_distinct_objects():
    a, b = lex("always x", "f"), lex("always x", "f")
    assert a == b
    assert all(x is not y for x, y in zip(a, b))


def test_str_subclasses_are_accepted():
    class S(str):
        pass
    assert summary(lex(S("q"), S("n"))) == [("SimpleIdentifier", "q", "n", 0, 1)]


@pytest.mark.parametrize("args, kwargs, message", [
    ((), {}, "lex() missing 2 required positional arguments: 'src' and 'file_name'"),
    (("a",), {}, "lex() missing 1 required positional argument: 'file_name'"),
    ((), {"file_name": "f"}, "lex() missing 1 required positional argument: 'src'"),
    (("a", "b", "c"), {}, "lex() takes 2 positional arguments but 3 were given"),
    (("a", "b"), {"x": 1}, "lex() got an unexpected keyword argument 'x'"),
    (("a",), {"src": "b"}, "lex() got multiple values for argument 'src'"),
    (("a", "b"), {"file_name": "c"}, "lex() got multiple values for argument 'file_name'"),
])
def test_binding_errors(args, kwargs, message):
    with pytest.raises(TypeError) as e:
        lex(*args, **kwargs)
    assert str(e.value) == message


@pytest.mark.parametrize("args, message, note", [
    ((1, "f"), "'int' object is not an instance of 'str'", "while processing 'src'"),
    (("a", 1), "'int' object is not an instance of 'str'", "while processing 'file_name'"),
    ((None, "f"), "'None' is not an instance of 'str'", "while processing 'src'"),
    ((b"a", "f"), "'bytes' object is not an instance of 'str'", "while processing 'src'"),
])
def test_conversion_errors_carry_a_note(args, message, note):
    with pytest.raises(TypeError) as e:
        lex(*args)
    assert str(e.value) == message
    assert e.value.__notes__ == [note]


def test_lone_surrogate_is_an_encode_error():
    with pytest.raises(UnicodeEncodeError) as e:
        lex("a", "\ud800")
    assert e.value.__notes__ == ["while processing 'file_name'"]


def test_src_is_checked_before_file_name():
    with pytest.raises(TypeError) as e:
        lex(1, 2)
    assert e.value.__notes__ == ["while processing 'src'"]


def test_offsets_increase_and_do_not_overlap():
    src = "module m (input a, output b);\n  assign b = a;\nendmodule\n" * 50
    toks = lex(src, "f")
    prev = 0
    for t in toks:
        start, end = t.span.bytes.start, t.span.bytes.end
        assert prev <= start < end
        prev = end
    assert isinstance(toks[0].token, Token.Module)
