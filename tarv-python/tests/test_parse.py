"""parse and parse_from_preprocess: results for source text, preprocessor errors and parse
errors, the result classes with their copies, equality and class patterns, the argument-
conversion errors with their notes, and deep input from threads with small stacks."""
import pathlib
import os
import threading

import pytest

from tarv_python import (Define, Node, ParserResult, PreprocessorError, Span, SpannedToken,
                         Token, VerboseError, define_empty, define_text, lex, parse,
                         parse_from_preprocess, preprocess)
from conftest import describe

Ok, ParserErr, PreprocessorErr = ParserResult.Ok, ParserResult.ParserErr, ParserResult.PreprocessorErr
F = "f.sv"


def run(src, defines=(), include_paths=()):
    return parse(src, F, list(include_paths), list(defines))


def shape(node):
    """A node as nested (name, file, start, end, children) tuples."""
    s = node.span
    return (node.name, s.file, s.bytes.start, s.bytes.end, [shape(c) for c in node.children])


# ---------------------------------------------------------------- results of parse

EMPTY_ROOT = ("SourceText", "", 0, 0, [])


@pytest.mark.parametrize("src", ["", "   \t\f", "// only a comment", "/* a\n block */\n\n",
                                 "`define X 1\n`undef X\n"])
def test_source_without_tokens_gives_an_empty_root(src):
    r = run(src)
    assert isinstance(r, Ok)
    assert shape(r.root) == EMPTY_ROOT


@pytest.mark.parametrize("src, span", [
    # The root covers every token of the main file, whatever the grammar makes of them.
    ("module m; endmodule", (F, 0, 19)),
    ("// lead\nmodule m;\nendmodule // tail\n", (F, 8, 27)),
    # Expanded tokens carry the span of the macro use.
    ("`define E endmodule\nmodule m; `E", (F, 20, 32)),
])
def test_root_spans_the_main_text(src, span):
    r = run(src)
    assert isinstance(r, Ok), describe(getattr(r, "errors", None))
    assert r.root.name == "SourceText"
    assert describe(r.root.span) == span


@pytest.mark.parametrize("src, kinds", [
    ("`endif", ["Endif"]),
    # One error and two warnings: all three, in the order they were recorded.
    ("`undef Q\n`define A 1\n`define A 2\n`endif",
     ["NotPreviouslyDefinedMacro", "RedefinedMacro", "Endif"]),
    ("`define A 1\n`define A 2\n`include \"no_such.svh\"", ["RedefinedMacro", "Include"]),
])
def test_preprocessor_errors_with_their_warnings(src, kinds):
    r = run(src)
    assert isinstance(r, PreprocessorErr)
    assert [type(e).__name__ for e in r.errors] == kinds
    assert r.errors == preprocess(src, F, [], []).errors


def test_warnings_alone_do_not_stop_the_parse():
    src = "`undef Q\n`define A 1\n`define A 2\nmodule m; endmodule"
    assert isinstance(run(src), Ok)
    # The same as the module alone at the same offset: the warnings appear nowhere.
    assert run(src) == run("module m; endmodule".rjust(len(src)))


def test_defines_and_include_paths_reach_the_preprocessor(tmp_path):
    (tmp_path / "inc.svh").write_text("module m; endmodule\n")
    src = '`include "inc.svh"\n'
    # A path object is taken as well as a str; the included file's tokens are spanned in it.
    for paths in ([tmp_path], [str(tmp_path)], [pathlib.PurePath(tmp_path)]):
        r = parse(src, F, paths, [])
        assert isinstance(r, Ok)
        assert describe(r.root.span) == (str(tmp_path / "inc.svh"), 0, 19)
    assert isinstance(parse(src, F, [], []), PreprocessorErr)
    r = parse("`ifdef A\n`endif\n`B", F, [], [define_empty("A"), define_text("B", "module m; endmodule")])
    assert isinstance(r, Ok) and describe(r.root.span) == (F, 16, 18)


def test_file_name_is_never_opened():
    r = parse("module m; endmodule", "/no/such/dir/m.sv", [], [])
    assert isinstance(r, Ok)
    assert r.root.span.file == "/no/such/dir/m.sv"


def test_parse_error_found_token_is_the_first_comment():
    toks = lex("module m;\n// c\nendmodule", F)
    r = parse_from_preprocess(toks)
    assert isinstance(r, ParserErr)
    first = next(t for t in toks if isinstance(t.token, (Token.OnelineComment, Token.Newline,
                                                          Token.BlockComment)))
    assert r.error.found == first.token and r.error.span == first.span


def test_parse_error_holds_the_merged_error():
    r = run("module m; endmodule )")
    assert isinstance(r, ParserErr)
    assert describe(r.error.found) == ("EParen",)
    assert describe(r.error.span) == (F, 20, 21)
    assert r.error.expected


# ---------------------------------------------------------------- parse_from_preprocess

def test_empty_token_list_gives_the_empty_root():
    r = parse_from_preprocess([])
    assert isinstance(r, Ok) and shape(r.root) == EMPTY_ROOT
    assert r == run("")


@pytest.mark.parametrize("src", ["module m; endmodule", "`define M(a) a+1\nx = `M(2);",
                                 "`define E endmodule\nmodule m; `E"])
def test_from_preprocess_equals_parse(src):
    tokens = preprocess(src, F, [], []).tokens
    assert parse_from_preprocess(tokens) == run(src)
    # A tuple is a sequence as well.
    assert parse_from_preprocess(tuple(tokens)) == run(src)


def test_tokens_are_copied_before_the_parse():
    toks = lex("module m; endmodule", F)
    r = parse_from_preprocess(toks)
    # The caller's list and tokens may change afterwards.
    toks[0].span = lex("x", "other.sv")[0].span
    del toks[:]
    assert describe(r.root.span) == (F, 0, 19)


def test_from_preprocess_runs_no_directive():
    # The directive and its macro use are tokens like any other: no error, nothing expanded.
    r = parse_from_preprocess(lex("`endif `M", F))
    assert not isinstance(r, PreprocessorErr)


# ---------------------------------------------------------------- the result classes

def test_result_classes():
    assert ParserResult.__doc__ == "The result of parsing a SystemVerilog source"
    with pytest.raises(TypeError, match=r"cannot create 'tarv_python.ParserResult' instances"):
        ParserResult()
    for cls, field in ((Ok, "root"), (ParserErr, "error"), (PreprocessorErr, "errors")):
        assert cls.__bases__ == (ParserResult,)
        assert cls.__qualname__ == f"ParserResult.{cls.__name__}"
        assert cls.__module__ == "tarv_python"
        assert cls.__match_args__ == (field,)
        assert not hasattr(cls, "__len__") and not hasattr(cls, "__getitem__")
        with pytest.raises(TypeError):
            type("Sub", (cls,), {})
    assert Ok.__text_signature__ == "(root)"
    assert ParserErr.__text_signature__ == "(error)"
    assert PreprocessorErr.__text_signature__ == "(errors)"


def test_fields_are_read_only():
    r = run("")
    with pytest.raises(AttributeError):
        r.root = r.root
    with pytest.raises(AttributeError):
        del r.root
    e = run("`endif")
    with pytest.raises(AttributeError):
        e.errors = []


def test_reads_are_new_equal_objects():
    r = run("module m; endmodule")
    a, b = r.root, r.root
    assert a is not b and a == b
    a.name = "Changed"
    a.children = [run("").root]
    assert r.root.name == "SourceText" and r.root == b
    e = run("`endif")
    errs = e.errors
    assert errs is not e.errors and errs == e.errors
    errs.clear()
    assert len(e.errors) == 1


def test_constructors_copy_their_argument():
    node = run("module m; endmodule").root
    r = Ok(node)
    node.name = "Changed"
    assert r.root.name == "SourceText"
    err = preprocess("`define module", F, [], []).errors[0].err
    pe = ParserErr(err)
    err.found = None
    assert pe.error.found is not None and pe.error != err
    errors = preprocess("`endif", F, [], []).errors
    pp = PreprocessorErr(errors)
    errors.append(errors[0])
    assert len(pp.errors) == 1
    assert PreprocessorErr(errors=tuple(errors)).errors == errors
    assert Ok(root=r.root) == r


def test_result_equality():
    root = run("module m; endmodule").root
    err = preprocess("`define module", F, [], []).errors[0].err
    assert Ok(root) == Ok(root) and not Ok(root) != Ok(root)
    assert Ok(root) != Ok(run("").root)
    assert Ok(root) != ParserErr(err)
    assert ParserErr(err) == ParserErr(err)
    assert PreprocessorErr([]) != Ok(root) and PreprocessorErr([]) == PreprocessorErr([])
    assert run("`endif") == run("`endif") and run("`endif") != run("`else")
    assert (Ok(root) == None) is False and (Ok(root) != None) is True  # noqa: E711
    assert Ok(root) != root
    with pytest.raises(TypeError):
        Ok(root) < Ok(root)
    with pytest.raises(TypeError):
        hash(Ok(root))


def test_match_over_results():
    def what(r):
        match r:
            case ParserResult.Ok(root):
                return ("ok", root.name)
            case ParserResult.ParserErr(error):
                return ("parse", type(error).__name__)
            case ParserResult.PreprocessorErr(errors):
                return ("pp", [type(e).__name__ for e in errors])
        return None

    err = preprocess("`define module", F, [], []).errors[0].err
    assert what(run("module m; endmodule")) == ("ok", "SourceText")
    assert what(ParserErr(err)) == ("parse", "VerboseError")
    assert what(run("`endif")) == ("pp", ["Endif"])


# ---------------------------------------------------------------- argument errors

class BytesPath:
    def __fspath__(self):
        return b"/tmp"


GOOD = {"src": "", "file_name": F, "include_paths": [], "defines": []}


@pytest.mark.parametrize("bad, error, message, note", [
    ({"src": b"x"}, TypeError, "'bytes' object is not an instance of 'str'", "src"),
    ({"file_name": None}, TypeError, "'None' is not an instance of 'str'", "file_name"),
    # A single string is refused, not taken as one-letter directories.
    ({"include_paths": "dir"}, TypeError, "Can't extract `str` to a sequence", "include_paths"),
    ({"include_paths": 3}, TypeError, "'int' object is not an instance of 'Sequence'",
     "include_paths"),
    ({"include_paths": [b"/tmp"]}, TypeError, None, "include_paths"),
    ({"include_paths": [BytesPath()]}, TypeError, "'bytes' object is not an instance of 'str'",
     "include_paths"),
    ({"include_paths": ["a\0b"]}, ValueError, "embedded null byte", "include_paths"),
    ({"defines": "X"}, TypeError, "Can't extract `str` to a sequence", "defines"),
    ({"defines": [define_empty("X"), "Y"]}, TypeError,
     "'str' object is not an instance of 'Define'", "defines"),
    # The first argument that fails is the one reported.
    ({"src": 1, "defines": 2}, TypeError, "'int' object is not an instance of 'str'", "src"),
])
def test_parse_argument_errors(bad, error, message, note):
    with pytest.raises(error) as info:
        parse(**{**GOOD, **bad})
    if message:
        assert str(info.value) == message
    assert info.value.__notes__ == [f"while processing '{note}'"]


@pytest.mark.parametrize("call, message, note", [
    (lambda: parse_from_preprocess("abc"), "Can't extract `str` to a sequence", "tokens"),
    (lambda: parse_from_preprocess([Token.Module()]),
     "'Token.Module' object is not an instance of 'SpannedToken'", "tokens"),
    (lambda: Ok(1), "'int' object is not an instance of 'Node'", "root"),
    (lambda: Ok(run("").root.span), "'Span' object is not an instance of 'Node'", "root"),
    (lambda: ParserErr(None), "'None' is not an instance of 'VerboseError'", "error"),
    (lambda: PreprocessorErr("x"), "Can't extract `str` to a sequence", "errors"),
    (lambda: PreprocessorErr([1]), "'int' object is not an instance of 'PreprocessorError'",
     "errors"),
])
def test_conversion_errors_of_the_other_callables(call, message, note):
    with pytest.raises(TypeError) as info:
        call()
    assert str(info.value) == message
    assert info.value.__notes__ == [f"while processing '{note}'"]


def test_binding_errors():
    with pytest.raises(TypeError, match=r"^parse\(\) missing 3 required positional arguments: "
                                        r"'file_name', 'include_paths', and 'defines'$"):
        parse("")
    with pytest.raises(TypeError, match=r"got an unexpected keyword argument 'paths'"):
        parse("", F, [], [], paths=[])
    with pytest.raises(TypeError, match=r"takes 1 positional argument but 2 were given"):
        parse_from_preprocess([], [])
    with pytest.raises(TypeError, match=r"got multiple values for argument 'root'"):
        Ok(run("").root, root=run("").root)
    assert parse(src="", file_name=F, include_paths=[], defines=[]) == run("")
    assert parse_from_preprocess(tokens=[]) == run("")


def test_signatures_and_docs():
    import inspect
    assert list(inspect.signature(parse).parameters) == [
        "src", "file_name", "include_paths", "defines"]
    assert list(inspect.signature(parse_from_preprocess).parameters) == ["tokens"]
    assert parse.__doc__ == "Parse the token stream into a concrete syntax tree"
    assert parse_from_preprocess.__doc__.startswith(
        "Same as [`parse`], but operates on the output of [`preprocess`]")


# ---------------------------------------------------------------- deep input

def in_thread(fn, stack=256 * 1024):
    """Runs fn in a Python thread with a small stack; gives its result or raises its error."""
    out = {}

    def body():
        try:
            out["value"] = fn()
        except BaseException as e:  # noqa: B902 - carried to the caller
            out["error"] = e

    old = threading.stack_size(stack)
    try:
        t = threading.Thread(target=body)
        t.start()
        t.join()
    finally:
        threading.stack_size(old)
    if "error" in out:
        raise out["error"]
    return out["value"]


def nested(depth):
    return "module m; assign x = " + "(" * depth + "a" + ")" * depth + "; endmodule"


def test_modest_nesting_parses_from_a_thread_with_a_small_stack():
    # The parse runs on a stack of its own, not on the thread's 256 KiB.
    r = in_thread(lambda: run(nested(2_000)))
    assert isinstance(r, (Ok, ParserErr))
    assert r == run(nested(2_000))


@pytest.mark.parametrize("source", [
    nested(100),
    nested(1_500),  # deeper than a small text may go on the calling thread's stack
    nested(1_500)[:-20],  # as deep, with an error: the error pass goes as deep
    # too many tokens to try the calling thread's stack at all
    "module m; " + "assign x = (a);" * 4_000 + " endmodule",
], ids=["shallow", "deep", "deep-error", "long"])
def test_the_calling_threads_stack_gives_what_the_parse_stack_gives(source):
    # From the main thread a small text parses first on the thread's own stack; from a thread
    # with a small stack it goes straight to the parse's own.
    got = run(source)
    assert isinstance(got, ParserErr) == source.endswith(")")
    assert got == in_thread(lambda: run(source))


def test_nesting_past_the_parse_stack_raises_recursion_error():
    with pytest.raises(RecursionError, match="maximum recursion depth exceeded while parsing"):
        in_thread(lambda: run(nested(2_000_000)))


def test_parses_from_several_threads_each_end_on_their_own_stack():
    # Threads with small stacks take turns: each parse gets a private stack and its own limit,
    # whatever ran before on another thread.
    sources = [nested(2_000), "module m; assign x = ((a; endmodule", nested(500)]
    want = [run(s) for s in sources]
    got = {}
    errors = []

    def body(i):
        try:
            got[i] = [run(s) for s in sources]
        except BaseException as e:  # noqa: B902 - carried to the caller
            errors.append(e)

    old = threading.stack_size(256 * 1024)
    try:
        threads = [threading.Thread(target=body, args=(i,)) for i in range(4)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
    finally:
        threading.stack_size(old)
    assert not errors
    assert isinstance(want[0], Ok) and isinstance(want[1], ParserErr)
    assert all(got[i] == want for i in range(4))


# ---------------------------------------------------------------- long texts on the calling thread

UNIT = """module m_%d #(parameter W = 8) (input logic clk, input logic [W-1:0] a, output logic [W-1:0] y);
  always_ff @(posedge clk) y <= a + {a[3:0], a[W-1:4]} - (a & 8'h0f);
endmodule%s
"""


def long_text(units=4_000, last=""):
    return "".join(UNIT % (i, " : m_%d" % i if i % 3 == 0 else "") for i in range(units)) + last


def threads_of_this_process():
    return set(os.listdir("/proc/self/task"))


@pytest.mark.parametrize("last", ["", "module broken; assign = 1; endmodule\n"], ids=["clean", "failing"])
def test_a_long_text_parses_on_the_calling_thread_alone(last):
    # Compared as sets: a thread an earlier test joined may still be leaving the process.
    before = threads_of_this_process()
    r = run(long_text(last=last))
    assert isinstance(r, ParserErr if last else Ok)
    assert threads_of_this_process() <= before
