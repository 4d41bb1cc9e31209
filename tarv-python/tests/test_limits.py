"""The forms the README lists under "What it does not do": each fails where the README says, and
each way round it that the README gives parses. A change to any of them must reach the README."""
import os

import pytest

import tarv_python as tv


def m(body):
    return f"module m;\n{body}\nendmodule\n"


def c(body):
    return f"class c;\n{body}\nendclass\n"


# (source, where it fails: the text of the token found there; None: it parses)
PARSE = [
    # A cast whose type is a name with a member, a select or arguments; the ways round.
    (m("initial x = CVA6Cfg.XLEN'(y);"), "'"),
    (m("initial x = W[0]'(y);"), "'"),
    (m("initial x = f(1)'(y);"), "'"),
    (m("initial x = W'(y);"), None),
    (m("initial x = pkg::W'(y);"), None),
    (m("initial x = (CVA6Cfg.XLEN)'(y);"), None),
    # Method call chains, and a root that starts with this.
    (m("initial obj.m(1).n();"), "."),
    (m("initial x = a.b().c();"), "."),
    (c("function void f(); this.a.f(); endfunction"), ")"),
    # type(...) as an operand.
    (m("initial if (type(T) == type(logic [11:0])) x = 1;"), "=="),
    # $ as a bound of a part-select; alone it is an index.
    (m("initial q = q[1:$];"), "]"),
    (m("initial x = q[$];"), None),
    # A macro as the size of a based number; a written size, with or without a blank.
    ("`define W 8\n" + m("initial x = `W'h0;"), "'h0"),
    (m("initial x = 8'h0;"), None),
    (m("initial x = 8 'h0;"), None),
    # A dotted name as a delay; in parentheses.
    (m("initial #cfg.d x = 1;"), "."),
    (m("initial #(cfg.d) x = 1;"), None),
    # ?:, -> and <-> at the top of an if or else-if condition; in parentheses.
    (m("initial if (a ? b : c) x = 1;"), "?"),
    (m("initial if (a -> b) x = 1;"), "->"),
    (m("initial if (a) x = 1; else if (a <-> b) x = 2;"), "<->"),
    (m("initial if ((a ? b : c)) x = 1;"), None),
    # Words that are always keywords; what still works.
    (m("initial cg.sample();"), "sample"),
    (c("function void sample(bit v); endfunction"), "sample"),
    ("typedef struct { int sample; } t;\n", "sample"),
    (m("std::semaphore s;"), "std"),
    (m("initial begin std::process p; end"), "process"),
    (m("int option;"), "option"),
    (m("semaphore s;"), None),
    (m("initial if (std::randomize(x)) ;"), None),
    (c("covergroup cg with function sample(int v); option.per_instance = 1; coverpoint v; endgroup"),
     None),
    # A comment right after a colon: ":/" is the dist weight operator; a blank after the colon.
    (m("initial case (x) 2'b00://note\n y = 1; endcase"), ":/"),
    (m("initial case (x) 2'b00:/*n*/ y = 1; endcase"), ":/"),
    (m("initial x = a ? b://c\n d;"), ":/"),
    (m("initial case (x) 2'b00: // note\n y = 1; endcase"), None),
    (m("initial x = a ? b: /*c*/ d;"), None),
    # `pragma reaches the parser.
    (m("`pragma protect"), "`pragma"),
    # What the standard forbids and other tools accept; the standard's spellings.
    (m('$fatal("msg");'), '"msg"'),
    (m('$fatal(1, "msg");'), None),
    (m('initial $fatal("msg");'), None),
    (m("static task t(); endtask"), "task"),
    ("program p;\nstatic function void f(); endfunction\nendprogram\n", "function"),
    (m("task static t(); endtask"), None),
    (c("static task t(); endtask"), None),
    (m("n #(.A(1), .B(2),) u ();"), ")"),
    (m("n u (.a(x), .b(y),);"), ")"),
    ('import "DPI-C" \\time = function int t();\n', "\\time "),
    (m("generate begin n u (); end endgenerate"), "begin"),
    (m("begin : g n u (); end"), "begin"),
]


@pytest.mark.parametrize("src, found", PARSE)
def test_parse_limits(src, found):
    r = tv.parse(src, "t.sv", [], [])
    if found is None:
        assert isinstance(r, tv.ParserResult.Ok), r
        return
    assert isinstance(r, tv.ParserResult.ParserErr), r
    span = r.error.span
    at = src.encode()[span.bytes.start:span.bytes.end].decode() if span.file == "t.sv" else None
    assert at == found


# (source, the preprocessor error kinds, in order; () when it preprocesses)
PREPROCESS = [
    # A comment pasted together in a macro body: the lone pairs of grave accents reach the parser.
    ("`define R(n) /``* n *``/ logic n;\n", ()),
    ("`define R(n) logic n``_q;\n" + m("`R(a[3])"), ("InvalidIdentifierFormation",)),
    ("`define R(n) logic n``_q;\n" + m("`R(a)"), ()),
    # A paste at the start of a name, after a character that cannot end one: the name is read as a
    # macro use. Without the leading pair it pastes.
    ("`define W(n) wire ``n``_q;\n" + m("`W(a)"), ("UndefinedMacro",)),
    ("`define S(n) assign s.``n``.x = 1;\n" + m("`S(a)"), ("UndefinedMacro",)),
    ("`define C(n) cover property (``n``_C);\n" + m("`C(a)"), ("UndefinedMacro",)),
    ("`define B(n) assign x = y[``n``];\n" + m("`B(a)"), ("UndefinedMacro",)),
    ("`define W(n) wire n``_q;\n" + m("`W(a)"), ()),
    ("`define S(n) assign s.n.x = 1;\n" + m("`S(a)"), ()),
    # An empty argument pasted where its default was meant; the default written out.
    ("`define CHECK(c, sev=error) `dv_``sev(c)\n`define dv_error(c) assert (c);\n"
     + m("initial `CHECK(x, )"), ("UndefinedMacro",)),
    ("`define CHECK(c, sev=error) `dv_``sev(c)\n`define dv_error(c) assert (c);\n"
     + m("initial `CHECK(x, error)"), ()),
    ('`define M(a=5, b, c="C") a b c\n', ("NoDefaultAfterDefault",)),
    (m("initial x = `SV_COV_START;"), ("UndefinedMacro",)),
    ('`include "/dev/null"\n', ("Include",)),
    # Accepted, though the standard forbids them.
    (m("`resetall"), ()),
    ('`define define "illegal"\n', ()),
    ('`define first_half "start of string\n' + m('initial $display(`first_half end of string");'), ()),
    ("`pragma\n", ()),
]


@pytest.mark.parametrize("src, kinds", PREPROCESS)
def test_preprocess_limits(src, kinds):
    r = tv.preprocess(src, "t.sv", [], [])
    got = () if isinstance(r, tv.PreprocessorResult.Ok) else tuple(type(e).__name__ for e in r.errors)
    assert got == kinds


def test_pasted_comment_fails_the_parse():
    src = "`define R(n) /``* n *``/ logic n;\n" + m("`R(a)")
    r = tv.parse(src, "t.sv", [], [])
    assert isinstance(r, tv.ParserResult.ParserErr)
    assert r.error.span.bytes.start == src.index("`R(a)")  # the token came from the macro
    ok = tv.parse("`define R(n) `ifndef NO_C /``* n *``/ `endif logic n;\n" + m("`R(a)"), "t.sv", [],
                  [tv.define_empty("NO_C")])
    assert isinstance(ok, tv.ParserResult.Ok)


def test_paste_at_the_start_names_a_macro():
    """The report the README quotes: the pasted text is taken for a macro's name."""
    r = tv.preprocess("`define W(n) wire ``n``_q;\n" + m("`W(a)"), "t.sv", [], [])
    assert [e.undefined_name for e in r.errors] == ["a_q"]


def kinds(src):
    r = tv.preprocess(src, "t.sv", [], [])
    assert isinstance(r, tv.PreprocessorResult.Ok), r
    return [type(t.token).__name__ for t in r.tokens]


def test_empty_argument_is_no_tokens():
    """An empty argument stands for nothing even where its parameter has a default, and the text
    still parses, with another meaning; written out, the default is used."""
    define = "`define M(a=5, b=6) initial x = a + b;\n"
    statement = ["Initial", "SimpleIdentifier", "Eq"]
    assert kinds(define + m("`M(, 2)"))[3:-1] == statement + ["Plus", "UnsignedNumber", "SColon"]
    assert isinstance(tv.parse(define + m("`M(, 2)"), "t.sv", [], []), tv.ParserResult.Ok)
    written = statement + ["UnsignedNumber", "Plus", "UnsignedNumber", "SColon"]
    assert kinds(define + m("`M(5, 2)"))[3:-1] == written
    assert kinds(define + m("`M(5)"))[3:-1] == written  # defaults serve the missing arguments


def test_include_is_not_searched_beside_the_file(tmp_path, monkeypatch):
    """Only include_paths are searched: neither the including file's own folder nor the current
    one is, unless given."""
    (tmp_path / "rtl").mkdir()
    (tmp_path / "rtl" / "defs.svh").write_text("`define W 8\n")
    path = tmp_path / "rtl" / "top.sv"
    path.write_text('`include "defs.svh"\nmodule top; logic [`W-1:0] x; endmodule\n')
    src = path.read_text()
    monkeypatch.chdir(tmp_path / "rtl")
    r = tv.parse(src, str(path), [], [])
    assert isinstance(r, tv.ParserResult.PreprocessorErr)
    assert type(r.errors[0]).__name__ == "Include"
    for r in tv.preprocess(src, str(path), [], []), tv.preprocess_from_lex(tv.lex(src, str(path)), [], []):
        assert type(r.errors[0]).__name__ == "Include"
    r = tv.parse(src, str(path), [os.path.dirname(path)], [])
    assert isinstance(r, tv.ParserResult.Ok), r
