"""Span and Bytes: properties, equality, conversions of setter values and reading text from disk."""
import os
import subprocess
import sys

import pytest

from tarv_python import Bytes, Span, lex


@pytest.fixture
def span():
    return lex("x", "f.sv")[0].span


def make_span(file, start, end):
    s = lex("x", file)[0].span
    b = s.bytes
    b.start, b.end = start, end
    s.bytes = b
    return s


def test_docs():
    assert Span.__doc__ == ("A wrapper around [`tarv_syntax::Span`], providing a location in the\n"
                            "source code where a [`Node`] was found")
    assert Span.file.__doc__ == "The source file"
    assert Span.bytes.__doc__ == "The byte-span within the source file"
    assert Span.text.__doc__ is None
    assert Bytes.start.__doc__ == "The start of the byte-span (inclusive)"
    assert Bytes.end.__doc__ == "The end of the byte-span (exclusive)"
    assert Bytes.__doc__.startswith("A wrapper around [`")


def test_bytes_is_a_copy(span):
    b = span.bytes
    b.start = 7
    assert span.bytes.start == 0
    span.bytes = b
    assert (span.bytes.start, span.bytes.end) == (7, 1)


@pytest.mark.parametrize("value, stored", [(0, 0), (4294967295, 4294967295), (True, 1)])
def test_offsets_accepted(span, value, stored):
    b = span.bytes
    b.end = value
    b.start = value
    assert b.start == stored and b.end == stored


class Index:
    def __init__(self, v):
        self.v = v

    def __index__(self):
        return self.v


@pytest.mark.parametrize("value, exc, message", [
    (4294967296, OverflowError, "out of range integral type conversion attempted"),
    (2**64 - 1, OverflowError, "out of range integral type conversion attempted"),
    (2**64, OverflowError, None),
    (-1, OverflowError, None),
    (Index(-5), OverflowError, None),
    ("1", TypeError, None),
    (1.5, TypeError, None),
    (None, TypeError, None),
])
def test_offsets_refused(span, value, exc, message):
    for prop in ("start", "end"):
        b = span.bytes
        with pytest.raises(exc) as e:
            setattr(b, prop, value)
        if message:
            assert str(e.value) == message
        assert e.value.__notes__ == [f"while processing '{prop}'"]
        assert (b.start, b.end) == (0, 1)


def test_index_objects_accepted(span):
    b = span.bytes
    b.start = Index(3)
    assert b.start == 3


def test_reading_while_assigning_is_a_borrow_error(span):
    b = span.bytes

    class Sneaky:
        def __index__(self):
            return b.end  # reads the object that is being assigned

    with pytest.raises(RuntimeError) as e:
        b.start = Sneaky()
    assert str(e.value) == "Already mutably borrowed"
    b.start = 0  # the borrow was released


@pytest.mark.parametrize("obj, prop", [("span", "file"), ("span", "bytes"), ("bytes", "start"),
                                       ("bytes", "end")])
def test_no_deleter(span, obj, prop):
    target = span if obj == "span" else span.bytes
    with pytest.raises(AttributeError, match="^property has no deleter$"):
        delattr(target, prop)


def test_text_is_read_only(span):
    with pytest.raises(AttributeError):
        span.text = "x"
    with pytest.raises(AttributeError):
        del span.text


@pytest.mark.parametrize("prop, value, message", [
    ("file", 3, "'int' object is not an instance of 'str'"),
    ("file", None, "'None' is not an instance of 'str'"),
    ("bytes", "0..1", "'str' object is not an instance of 'Bytes'"),
])
def test_setter_type_errors(span, prop, value, message):
    with pytest.raises(TypeError) as e:
        setattr(span, prop, value)
    assert str(e.value) == message
    assert e.value.__notes__ == [f"while processing '{prop}'"]


def test_bytes_setter_refuses_a_span(span):
    with pytest.raises(TypeError) as e:
        span.bytes = span
    assert str(e.value) == "'Span' object is not an instance of 'Bytes'"


def test_file_with_lone_surrogate(span):
    with pytest.raises(UnicodeEncodeError) as e:
        span.file = "\udfff"
    assert e.value.__notes__ == ["while processing 'file'"]
    assert span.file == "f.sv"


def test_equality(span):
    assert span == lex("y", "f.sv")[0].span
    assert span != make_span("f.sv", 0, 2)
    assert span != make_span("g.sv", 0, 1)
    assert span.bytes == span.bytes and span.bytes != make_span("f.sv", 0, 2).bytes
    assert span != span.bytes and span.bytes != span
    assert (span == "f.sv") is False and (span != 1) is True


# ---- text

@pytest.fixture
def in_tmp(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    return tmp_path


def test_text_of_every_token_is_its_source(in_tmp):
    src = "module m;\n  wire [3:0] w;\nendmodule\n"
    (in_tmp / "f.sv").write_text(src)
    toks = lex(src, "f.sv")
    for t in toks:
        b = t.span.bytes
        assert t.span.text == src[b.start:b.end]


def test_text_is_read_anew(in_tmp):
    (in_tmp / "f.sv").write_text("abc")
    s = make_span("f.sv", 1, 3)
    assert s.text == "bc"
    (in_tmp / "f.sv").write_text("xyz")
    assert s.text == "yz"


def test_text_utf8(in_tmp):
    (in_tmp / "u.sv").write_bytes("a\u00e9b\u20acc".encode())
    assert make_span("u.sv", 0, 8).text == "a\u00e9b\u20acc"


@pytest.mark.parametrize("file, start, end, message", [
    ("", 0, 1, "No such file or directory (os error 2)"),
    ("missing.sv", 0, 1, "No such file or directory (os error 2)"),
    (".", 0, 1, "Is a directory (os error 21)"),
    ("a\0b", 0, 1, "file name contained an unexpected NUL byte"),
    # Not regular files: refused before anything is read, with the phrase `include uses.
    ("/dev/zero", 0, 4294967295, "unsupported"),
    ("/dev/null", 0, 0, "unsupported"),
    ("f.sv", 2, 10, "failed to fill whole buffer"),
    ("f.sv", 0, 4294967295, "failed to fill whole buffer"),
    ("f.sv", 3, 2, "invalid byte range: end 2 is before start 3"),
    ("f.sv", 0, 5, "incomplete utf-8 byte sequence from index 4"),
    ("f.sv", 4, 7, "invalid utf-8 sequence of 1 bytes from index 2"),
])
def test_text_errors(in_tmp, file, start, end, message):
    (in_tmp / "f.sv").write_bytes(b"abc\n\xc3\xa9\xff\x00")
    s = make_span(file, start, end)
    with pytest.raises(OSError) as e:
        s.text
    assert str(e.value) == message
    assert s.bytes.start == start and s.file == file


@pytest.mark.parametrize("data, message", [
    (b"\xe0\x80", "invalid utf-8 sequence of 1 bytes from index 0"),
    (b"\xed\xa0\x80", "invalid utf-8 sequence of 1 bytes from index 0"),
    (b"x\xe2\x82x", "invalid utf-8 sequence of 2 bytes from index 1"),
    (b"\xf0\x9f\x98x", "invalid utf-8 sequence of 3 bytes from index 0"),
    (b"ab\xf0\x9f\x98", "incomplete utf-8 byte sequence from index 2"),
    (b"\x80", "invalid utf-8 sequence of 1 bytes from index 0"),
    (b"\xf5\x80\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0"),
])
def test_invalid_utf8_messages(in_tmp, data, message):
    (in_tmp / "b.sv").write_bytes(data)
    with pytest.raises(OSError, match=f"^{message}$"):
        make_span("b.sv", 0, len(data)).text


def test_empty_range_reads_nothing_even_past_the_end(in_tmp):
    (in_tmp / "f.sv").write_text("abc")
    assert make_span("f.sv", 100, 100).text == ""
    with pytest.raises(OSError, match="os error 2"):
        make_span("nope.sv", 5, 5).text


def test_text_of_a_fifo_is_refused_without_waiting_for_a_writer(in_tmp):
    # In a child process: opening a FIFO for reading can block with the interpreter lock held.
    os.mkfifo(in_tmp / "pipe")
    code = ("import tarv_python\n"
            "s = tarv_python.lex('x', 'pipe')[0].span\n"
            "try:\n    s.text\nexcept OSError as e:\n    print(e)\n")
    done = subprocess.run([sys.executable, "-c", code], cwd=in_tmp, capture_output=True,
                          text=True, timeout=60)
    assert done.stdout == "unsupported\n", done.stderr
