"""preprocess and preprocess_from_lex: tokens and full error lists, includes, defines, the
result classes, and the argument-conversion errors with their notes."""
import os
import pathlib

import pytest

from tarv_python import (Define, PreprocessorError, PreprocessorResult, SpannedToken, Token,
                         define_empty, define_text, lex, preprocess, preprocess_from_lex)
from conftest import describe

Ok, Err = PreprocessorResult.Ok, PreprocessorResult.Err
F = "f.sv"


def run(src, defines=(), include_paths=()):
    return preprocess(src, F, list(include_paths), list(defines))


def tokens_of(src, **kw):
    r = run(src, **kw)
    assert isinstance(r, Ok), describe(r.errors)
    return describe(r.tokens)


def errors_of(src, **kw):
    r = run(src, **kw)
    assert isinstance(r, Err), describe(r.tokens)
    return describe(r.errors)


# ---------------------------------------------------------------- tokens

@pytest.mark.parametrize("src, expected", [
    ("", []),
    ("module m;\nendmodule // c\n/* b */", [
        ("Module", F, 0, 6), ("SimpleIdentifier", "m", F, 7, 8), ("SColon", F, 8, 9),
        ("Endmodule", F, 10, 19)]),
    # An expanded token takes the span of the macro use.
    ("`define W 8\nx `W", [("SimpleIdentifier", "x", F, 12, 13),
                           ("UnsignedNumber", "8", F, 14, 16)]),
    ("`define M(a, b=2) a+b\n`M(1)", [
        ("UnsignedNumber", "1", F, 22, 24), ("Plus", F, 22, 24),
        ("UnsignedNumber", "2", F, 22, 24)]),
    ("`define M(a) x``a\n`M(y)", [("SimpleIdentifier", "xy", F, 18, 20)]),
    # Keywords of a later edition are identifiers under an earlier one.
    ('`begin_keywords "1364-1995"\nlogic\n`end_keywords\nlogic', [
        ("SimpleIdentifier", "logic", F, 28, 33), ("Logic", F, 48, 53)]),
    ("`ifdef A\na\n`elsif B\nb\n`else\nc\n`endif", [("SimpleIdentifier", "c", F, 28, 29)]),
    ("`ifndef A\na\n`endif", [("SimpleIdentifier", "a", F, 10, 11)]),
    # `pragma has no handler: the whole line passes through.
    ("`pragma foo", [("DirPragma", F, 0, 7), ("SimpleIdentifier", "foo", F, 8, 11)]),
    # Only warnings: the result is Ok and the warnings are dropped.
    ("`undef Q\n`define A 1\n`define A 2\n`A", [("UnsignedNumber", "2", F, 33, 35)]),
    ("`__LINE__ `__FILE__\n`__LINE__", [
        ("UnsignedNumber", "1", F, 0, 9), ("StringLiteral", F, F, 10, 19),
        ("UnsignedNumber", "2", F, 20, 29)]),
])
def test_tokens(src, expected):
    assert tokens_of(src) == expected


def test_file_name_need_not_exist():
    a = preprocess("a `define X 1\n`X", "/no/such/dir/x.sv", [], [])
    assert describe(a.tokens) == [("SimpleIdentifier", "a", "/no/such/dir/x.sv", 0, 1),
                                  ("UnsignedNumber", "1", "/no/such/dir/x.sv", 14, 16)]


def test_expanded_tokens_link_to_the_body():
    # Same file and range as the use site, yet unequal: the span links into the macro body.
    src = "`define W 8\n`W"
    (tok,) = run(src).tokens
    use = lex(src, F)[-1]
    assert describe(tok.span) == describe(use.span) and tok.span != use.span


# ---------------------------------------------------------------- errors, every field

S = F  # file of every error span below


@pytest.mark.parametrize("src, expected", [
    ("`endif\n", [("Endif", (S, 0, 6))]),
    ("`ifdef A\nx\n", [("NoEndif", ("DirIfdef",), (S, 0, 6))]),
    ("`elsif\n", [("Elsif", (S, 0, 6))]),
    ("`else\n", [("Else", (S, 0, 5))]),
    ("`end_keywords\n", [("EndKeywords", (S, 0, 13))]),
    ('`begin_keywords "1800-2017"\n', [("NoEndKeywords", (S, 0, 15))]),
    ("`define M(1) x\n", [("InvalidDefineParameter", ("UnsignedNumber", "1"), (S, 10, 11))]),
    ("`define M(a b) x\n", [("InvalidDefineArgument", ("SimpleIdentifier", "b"), (S, 12, 13))]),
    ('`begin_keywords "bogus"\n`end_keywords\n', [
        ("InvalidVersionSpecifier", ("StringLiteral", "bogus"), (S, 16, 23)),
        ("EndKeywords", (S, 24, 37))]),
    ("`define M(a) a\n`M(\n", [("IncompleteDirective", (S, 17, 18))]),
    ("`U\n", [("UndefinedMacro", "U", (S, 0, 2))]),
    ("`define M(a, a) x\n", [("DuplicateMacroParameter", "M", "a", (S, 13, 14), (S, 10, 11))]),
    ("`define M(a=1, b) x\n", [("NoDefaultAfterDefault", "a", (S, 10, 11), "b", (S, 15, 16))]),
    ("`define M(a) a\n`M\n", [("NoMacroArguments", "M", (S, 8, 9), (S, 15, 17))]),
    ("`define M(a) a\n`M(1,2,3)\n",
     [("TooManyMacroArguments", "M", (S, 8, 9), (S, 15, 17), 1, 3)]),
    ("`define M(a, b) a\n`M(1)\n", [("MissingMacroArgument", (S, 8, 9), (S, 18, 20), "b")]),
    ("`define M(a) x``a\n`M(1 2)\n", [("InvalidIdentifierFormation", "a", (S, 21, 22))]),
    ('`define M(a) x``a\n`M("s")\n', [("InvalidIdentifierFormation", "a", (S, 21, 24))]),
    ("`define M(a) a\n`M((])\n", [("IncompleteMacroWithToken", ("EBracket",), (S, 19, 20))]),
    ("`timescale 1ns/1ps\n`timescale 1ps/1ns\n", [("InvalidRelativeTimescales", (S, 19, 29))]),
    ('`include "nope.svh"\n', [("Include", "nope.svh", (S, 9, 19), "entity not found")]),
    ("`define module x\n", [("VerboseError", ("VerboseError", ("Module",), (S, 8, 14),
                                              [("Label", "a preprocessor macro name")]))]),
    ("`define\n", [("VerboseError", ("VerboseError", ("Newline",), (S, 7, 8),
                                     [("Label", "a preprocessor macro name")]))]),
    # At the end of the input nothing was found; the expectation is a token.
    ("`ifdef (A", [("VerboseError", ("VerboseError", None, (S, 7, 8), [("Token", ("EParen",))]))]),
    ("`ifdef (A\n", [("VerboseError", ("VerboseError", ("Paren",), (S, 7, 8),
                                       [("Label", "a closing parenthesis")]))]),
    # Warnings are kept, in recording order, when an error follows them.
    ("`define A 1\n`undef Q\n`define A 2\n`endif\n", [
        ("NotPreviouslyDefinedMacro", "Q", (S, 19, 20)),
        ("RedefinedMacro", "A", (S, 29, 30), (S, 8, 9)),
        ("Endif", (S, 33, 39))]),
    # Recovery goes on after an error that skips its line.
    ("`define M(1) x\n`endif\n`U\n", [
        ("InvalidDefineParameter", ("UnsignedNumber", "1"), (S, 10, 11)),
        ("Endif", (S, 15, 21)), ("UndefinedMacro", "U", (S, 22, 24))]),
])
def test_errors(src, expected):
    assert errors_of(src) == expected


# ---------------------------------------------------------------- include files

@pytest.fixture
def inc(tmp_path):
    (tmp_path / "sub").mkdir()
    (tmp_path / "sub" / "x.svh").write_text("b\n")
    (tmp_path / "self.svh").write_text('`include "self.svh"\n')
    (tmp_path / "bad.svh").write_bytes(b"\xff\n")
    (tmp_path / "defs.svh").write_text("`define D 7\n")
    return tmp_path


def test_include_search_order_and_spans(inc):
    r = run('a `include "sub/x.svh" c', include_paths=["/no/such/dir", inc])
    assert describe(r.tokens) == [("SimpleIdentifier", "a", F, 0, 1),
                                  ("SimpleIdentifier", "b", str(inc / "sub" / "x.svh"), 0, 1),
                                  ("SimpleIdentifier", "c", F, 23, 24)]
    # The included token links to the directive, so it differs from a plain lex of that file.
    assert r.tokens[1].span != lex("b\n", str(inc / "sub" / "x.svh"))[0].span


def test_included_definitions_are_used(inc):
    assert tokens_of('`include "defs.svh"\n`D', include_paths=[str(inc)]) == [
        ("UnsignedNumber", "7", F, 20, 22)]


@pytest.mark.parametrize("name, expected", [
    ('"sub"', [("Include", "sub", (S, 9, 14), "is a directory")]),
    ('"bad.svh"', [("Include", "bad.svh", (S, 9, 18), "invalid data")]),
    ('"missing.svh"', [("Include", "missing.svh", (S, 9, 22), "entity not found")]),
    # No file name holds a NUL: the name is not cut short to "defs.svh".
    ('"defs.svh\0x"', [("Include", "defs.svh\0x", (S, 9, 21), "entity not found")]),
])
def test_include_read_errors(inc, name, expected):
    assert errors_of(f"`include {name}\n", include_paths=[inc]) == expected


def test_include_depth_limit_ends_cleanly(inc):
    (err,) = run('`include "self.svh"\n', include_paths=[inc]).errors
    assert describe(err) == ("IncludeDepth", (str(inc / "self.svh"), 0, 8))


def test_include_paths_mix_str_and_pathlike(inc):
    class Fs:
        def __fspath__(self):
            return str(inc)
    for paths in ([Fs()], (pathlib.Path("/nowhere"), str(inc))):
        assert tokens_of('`include "sub/x.svh"', include_paths=paths)[0][:2] == (
            "SimpleIdentifier", "b")


# ---------------------------------------------------------------- defines

def test_define_text_expands_at_the_use_site_without_a_link():
    src = "x `X"
    (x, a) = run(src, defines=[define_text("X", "a")]).tokens
    assert describe(a) == ("SimpleIdentifier", "a", F, 2, 4)
    assert a.span == lex(src, F)[1].span


def test_body_token_with_a_file_links_into_its_own_span():
    d = define_text("X", "")
    d.body = lex("a", "m.sv")
    (a,) = run("`X", defines=[d]).tokens
    assert describe(a) == ("SimpleIdentifier", "a", F, 0, 2)
    assert a.span != lex("`X", F)[0].span


def test_first_of_two_defines_wins_and_empty_defines_count():
    defs = [define_text("X", "1"), define_text("X", "2"), define_empty("E")]
    assert tokens_of("`X `ifdef E e `endif", defines=defs) == [
        ("UnsignedNumber", "1", F, 0, 2), ("SimpleIdentifier", "e", F, 12, 13)]


def test_redefining_a_predefined_macro_blames_the_empty_span():
    assert errors_of("`define X 2\n`endif", defines=[define_empty("X")]) == [
        ("RedefinedMacro", "X", (S, 8, 9), ("", 0, 0)), ("Endif", (S, 12, 18))]


def test_body_with_comments_and_newlines():
    # Comments and line ends of a body from outside are dropped like those of the source.
    assert tokens_of("`X", defines=[define_text("X", "a // c\nb")]) == [
        ("SimpleIdentifier", "a", F, 0, 2), ("SimpleIdentifier", "b", F, 0, 2)]


# ---------------------------------------------------------------- preprocess_from_lex

@pytest.mark.parametrize("src", [
    "", "module m;\n  logic [7:0] x; // c\nendmodule\n", "a /* b */ c",
    "`define W 8\n`define M(a, b=`W) a+b\nx `M(1) `M(2,3)\n`ifdef W y `else z `endif",
    "`__LINE__\n`__LINE__ `__FILE__", "`endif `U",
])
def test_from_lex_equals_preprocess(src):
    assert preprocess_from_lex(lex(src, F), [], []) == preprocess(src, F, [], [])


def test_from_lex_with_edited_tokens():
    toks = lex("a b", F)
    toks[1].token = Token.Module()
    assert describe(preprocess_from_lex(toks, [], []).tokens) == [
        ("SimpleIdentifier", "a", F, 0, 1), ("Module", F, 2, 3)]


def test_from_lex_keeps_span_links():
    # Tokens that carry expansion links go in and come out with the same chains.
    out = run("`define W 8\n`define V `W+\n`V `V").tokens
    again = preprocess_from_lex(out, [], []).tokens
    assert again == out
    assert [a.span == b.span for a, b in zip(again, out)] == [True] * len(out)


def test_from_lex_reads_includes(inc):
    toks = lex('`include "sub/x.svh"', F)
    assert preprocess_from_lex(toks, [inc], []) == preprocess('`include "sub/x.svh"', F, [inc], [])


def _respan(st, file, start, end):
    """The spanned token `st` moved to `file` at start..end, with no links."""
    span = lex(" " * start + "x" * (end - start), file)[-1].span
    st.span = span
    return st


def test_spans_that_cut_a_character_never_make_broken_text(tmp_path):
    # Spans from Python may start or end inside a multi-byte character of an
    # included file; what is built from them must still be readable text.
    u = tmp_path / "u.svh"
    u.write_text("\u00e9\n")
    body = _respan(lex("q", "z")[0], str(u), 0, 1)
    d = define_text("X", "")
    d.body = [body]
    r = preprocess('`include "u.svh"\n`define S `"<`X>`"\n`S', F, [tmp_path], [d])
    assert isinstance(r.tokens[-1].token, Token.StringLiteral)
    assert isinstance(r.tokens[-1].token.text, str)

    toks = lex('`include "u.svh"\n`define M(x) `"x`"\n`M(a)', F)
    a = next(t for t in toks if isinstance(t.token, Token.SimpleIdentifier) and t.token.text == "a")
    _respan(a, str(u), 0, 1)
    r = preprocess_from_lex(toks, [tmp_path], [])
    assert isinstance(r.tokens[-1].token.text, str)

    toks = lex('`include "u.svh"\n`include < >', F)
    lt = next(t for t in toks if isinstance(t.token, Token.Lt))
    gt = next(t for t in toks if isinstance(t.token, Token.Gt))
    _respan(lt, str(u), 0, 1)
    _respan(gt, str(u), 2, 3)
    (err,) = preprocess_from_lex(toks, [tmp_path], []).errors
    assert isinstance(err.include_path, str)


# ---------------------------------------------------------------- the result classes

def test_tokens_are_fresh_copies():
    r = run("a b")
    first, second = r.tokens, r.tokens
    assert first == second and first is not second and first[0] is not second[0]
    first.append(first[0])
    first[0].token = Token.Module()
    assert describe(r.tokens) == [("SimpleIdentifier", "a", F, 0, 1),
                                  ("SimpleIdentifier", "b", F, 2, 3)]


def test_result_construction_copies():
    toks = lex("a", F)
    ok = Ok(toks)
    toks[0].token = Token.Module()
    assert describe(ok.tokens) == [("SimpleIdentifier", "a", F, 0, 1)]
    assert Ok(tokens=tuple(lex("a", F))) == ok
    errs = [PreprocessorError.Endif(lex("`endif", F)[0].span)]
    assert Err(errs) == Err(errors=errs) == run("`endif")


def test_result_equality():
    assert Ok([]) == Ok([]) and not (Ok([]) != Ok([]))
    assert Ok([]) != Err([]) and not (Ok([]) == Err([]))
    assert run("a") != run("b")
    assert (Ok([]) == []) is False and (Ok([]) != []) is True
    with pytest.raises(TypeError):
        Ok([]) < Ok([])
    with pytest.raises(TypeError):
        hash(Ok([]))


def test_result_classes():
    assert Ok.__qualname__ == "PreprocessorResult.Ok" and Ok.__name__ == "Ok"
    assert Err.__qualname__ == "PreprocessorResult.Err"
    assert Ok.__match_args__ == ("tokens",) and Err.__match_args__ == ("errors",)
    assert Ok.__mro__ == (Ok, PreprocessorResult, object)
    assert PreprocessorResult.__doc__ == "The result of preprocessing a SystemVerilog source"
    assert Ok.__text_signature__ == "(tokens)" and Err.__text_signature__ == "(errors)"
    with pytest.raises(TypeError, match=r"cannot create 'tarv_python.PreprocessorResult' instances"):
        PreprocessorResult()
    with pytest.raises(TypeError):
        class Sub(Ok):
            pass
    r = Ok([])
    with pytest.raises(AttributeError):
        r.tokens = []
    with pytest.raises(AttributeError):
        r.other = 1


def test_match_over_results():
    def classify(r):
        match r:
            case Ok([]):
                return "empty"
            case Ok([SpannedToken(token=Token.SimpleIdentifier(text)), *_]):
                return f"starts with {text}"
            case Ok(tokens):
                return f"{len(tokens)} tokens"
            case Err([PreprocessorError.UndefinedMacro(name, _)]):
                return f"undefined {name}"
            case Err([PreprocessorError.TooManyMacroArguments(_, _, _, expected, found)]):
                return f"{found} for {expected}"
            case Err(errors):
                return f"{len(errors)} errors"
    assert classify(run("")) == "empty"
    assert classify(run("x y")) == "starts with x"
    assert classify(run("1")) == "1 tokens"
    assert classify(run("`nope")) == "undefined nope"
    assert classify(run("`define M(a) a\n`M(1,2,3)")) == "3 for 1"
    assert classify(run("`endif `else")) == "2 errors"


# ---------------------------------------------------------------- argument conversion

class BytesPath:
    def __fspath__(self):
        return b"/tmp"


class BrokenPath:
    def __fspath__(self):
        raise ValueError("no path here")


GOOD = {"src": "", "file_name": F, "include_paths": [], "defines": []}


@pytest.mark.parametrize("bad, error, note", [
    ({"src": b"x"}, TypeError, "src"),
    ({"file_name": None}, TypeError, "file_name"),
    ({"include_paths": "dir"}, TypeError, "include_paths"),
    ({"include_paths": 3}, TypeError, "include_paths"),
    ({"include_paths": [3]}, TypeError, "include_paths"),
    ({"include_paths": [b"/tmp"]}, TypeError, "include_paths"),
    ({"include_paths": [BytesPath()]}, TypeError, "include_paths"),
    ({"include_paths": [BrokenPath()]}, ValueError, "include_paths"),
    ({"defines": "X"}, TypeError, "defines"),
    ({"defines": [define_empty("X"), "Y"]}, TypeError, "defines"),
    # The first argument that fails is the one reported.
    ({"src": 1, "defines": 2}, TypeError, "src"),
])
def test_preprocess_argument_errors(bad, error, note):
    with pytest.raises(error) as info:
        preprocess(**{**GOOD, **bad})
    assert info.value.__notes__ == [f"while processing '{note}'"]


@pytest.mark.parametrize("path", ["{}\0/x", pathlib.Path("{}\0/x")])
def test_include_path_with_nul_is_refused_before_reading(inc, path):
    # Cut short at the NUL, the path would name the include directory itself.
    path = type(path)(str(path).format(inc))
    with pytest.raises(ValueError) as info:
        run('`include "defs.svh"\n', include_paths=[path])
    assert str(info.value) == "embedded null byte"
    assert info.value.__notes__ == ["while processing 'include_paths'"]


@pytest.mark.parametrize("args, error, note", [
    (("abc", [], []), TypeError, "tokens"),
    (([Token.Module()], [], []), TypeError, "tokens"),
    ((lex("a", F), "dir", []), TypeError, "include_paths"),
    ((lex("a", F), [], [None]), TypeError, "defines"),
])
def test_preprocess_from_lex_argument_errors(args, error, note):
    with pytest.raises(error) as info:
        preprocess_from_lex(*args)
    assert info.value.__notes__ == [f"while processing '{note}'"]


@pytest.mark.parametrize("make, note", [
    (lambda: Ok("abc"), "tokens"),
    (lambda: Ok([1]), "tokens"),
    (lambda: Err([Ok([])]), "errors"),
    (lambda: Err("e"), "errors"),
])
def test_result_constructor_errors(make, note):
    with pytest.raises(TypeError) as info:
        make()
    assert info.value.__notes__ == [f"while processing '{note}'"]


def test_binding_errors():
    with pytest.raises(TypeError, match=r"preprocess\(\) missing 1 required positional argument: "
                                        r"'defines'"):
        preprocess("", F, [])
    with pytest.raises(TypeError, match=r"got an unexpected keyword argument 'paths'"):
        preprocess("", F, [], [], paths=[])
    with pytest.raises(TypeError, match=r"takes 3 positional arguments but 4 were given"):
        preprocess_from_lex([], [], [], [])
    assert preprocess(defines=[], include_paths=[], file_name=F, src="a") == run("a")


def test_signatures_and_docs():
    import inspect
    assert list(inspect.signature(preprocess).parameters) == [
        "src", "file_name", "include_paths", "defines"]
    assert list(inspect.signature(preprocess_from_lex).parameters) == [
        "tokens", "include_paths", "defines"]
    assert preprocess.__doc__.endswith("Preprocess a token stream, elaborating compiler directives")
    assert inspect.getdoc(preprocess_from_lex).startswith(
        "Same as [`preprocess`], but operates on the output of [`lex`]\n\n")


def test_define_class_is_what_defines_hold():
    assert all(isinstance(d, Define) for d in (define_empty("A"), define_text("A", "")))


def test_result_of_a_nonexistent_cwd_relative_path_is_not_read(tmp_path):
    # Relative include directories resolve against the working directory of the call.
    (tmp_path / "r.svh").write_text("r\n")
    cwd = os.getcwd()
    try:
        os.chdir(tmp_path)
        assert tokens_of('`include "r.svh"', include_paths=["."])[0][:2] == (
            "SimpleIdentifier", "r")
    finally:
        os.chdir(cwd)
