"""Report and ReportKind: construction, labels, included sources, equality, printing through
sys.stdout and sys.stderr, and the reports of VerboseError and PreprocessorError."""
import io
import os
import re
import subprocess
import sys
import textwrap

import pytest

import tarv_python
from tarv_python import (Expectation, PreprocessorError, Report, ReportKind, Token, lex,
                         preprocess)
from conftest import ERROR_KINDS

P = PreprocessorError
KINDS = [ReportKind.Error, ReportKind.Warning, ReportKind.Advice, ReportKind.Note]
ESCAPE = re.compile(r"\x1b\[[0-9;]*m")
TOP = "module top;\n  assign x = y z;\nendmodule\n"
Z = TOP.index("z;")


def plain(text):
    """The text without colour: the colour decision is the process's, made at its first report."""
    return ESCAPE.sub("", text)


def span(file, start, end):
    s = lex("x", file)[0].span
    b = s.bytes
    b.start, b.end = start, end
    s.bytes = b
    return s


def a_verbose_error():
    return preprocess("`define module x\n", "f.sv", [], []).errors[0].err


@pytest.fixture
def src(tmp_path, monkeypatch):
    """A directory of sources as the working directory, so that file names stay short."""
    monkeypatch.chdir(tmp_path)
    (tmp_path / "top.sv").write_text(TOP)
    return tmp_path


def z_report(kind=ReportKind.Error(), label_kind=ReportKind.Error()):
    r = Report(kind, span("top.sv", Z, Z + 1), "E1", "unexpected z")
    r.label(span("top.sv", Z, Z + 1), label_kind, "this one")
    return r


Z_TEXT = """\
Error[E1]: unexpected z
   ┌─ top.sv:2:16
   │
 2 │   assign x = y z;
   │                ┬
   │                ╰── this one
"""


# ---------------------------------------------------------------- ReportKind

def test_report_kind_variants():
    assert ReportKind.__doc__ == "The type of report being generated, used for coloring output"
    for number, cls in enumerate(KINDS):
        assert cls.__qualname__ == f"ReportKind.{cls.__name__}"
        assert cls.__mro__ == (cls, ReportKind, object) and cls.__match_args__ == ()
        k = cls()
        assert len(k) == 0 and not k
        with pytest.raises(IndexError, match="tuple index out of range"):
            k[0]
        with pytest.raises(TypeError) as info:
            k["x"]
        assert info.value.__notes__ == ["while processing 'idx'"]
        for other_number, other in enumerate(KINDS):
            assert (k == other()) is (number == other_number)
            assert (k != other()) is (number != other_number)
        with pytest.raises(TypeError):
            type("Sub", (cls,), {})
    assert (ReportKind.Note() == 3) is False and (ReportKind.Note() != 3) is True
    with pytest.raises(TypeError):
        ReportKind.Error() < ReportKind.Error()
    with pytest.raises(TypeError):
        hash(ReportKind.Error())
    with pytest.raises(TypeError, match=r"cannot create 'tarv_python.ReportKind' instances"):
        ReportKind()
    match ReportKind.Warning():
        case ReportKind.Error():
            pytest.fail("matched the wrong kind")
        case ReportKind.Warning():
            pass


# ---------------------------------------------------------------- Report

def test_report_class_facts():
    assert Report.__text_signature__ == "(kind, span, code, msg)"
    assert Report.__doc__.startswith("A wrapper around [`tarv_parser::report::Report`]\n\n")
    assert Report.label.__doc__.startswith("Adds a label to the [`Report`]")
    assert Report.include.__doc__ == "Include additional sources to use when printing"
    assert Report.print.__doc__ == "Print the report to `stdout`"
    assert Report.eprint.__doc__ == "Print the report to `stderr`"
    r = Report(msg="m", code="c", span=span("f.sv", 0, 1), kind=ReportKind.Error())
    assert r == Report(ReportKind.Error(), span("f.sv", 0, 1), "c", "m")
    assert r.label(span("f.sv", 0, 1), ReportKind.Note(), "n") is None
    assert r.include("f.sv", "text") is None
    with pytest.raises(AttributeError):
        r.kind = ReportKind.Note()
    with pytest.raises(AttributeError):
        r.kind
    with pytest.raises(TypeError):
        type("Sub", (Report,), {})
    with pytest.raises(TypeError):
        hash(r)


S = span("f.sv", 0, 1)


@pytest.mark.parametrize("call, note", [
    (lambda: Report(ReportKind, S, "c", "m"), "kind"),  # the class, not a kind
    (lambda: Report(0, S, "c", "m"), "kind"),
    (lambda: Report(ReportKind.Error(), (0, 1), "c", "m"), "span"),
    (lambda: Report(ReportKind.Error(), S, 1, "m"), "code"),
    (lambda: Report(ReportKind.Error(), S, "c", None), "msg"),
    # Arguments are converted in order: the first failure is reported.
    (lambda: Report(None, None, None, None), "kind"),
    (lambda: Report(ReportKind.Error(), S, "c", "m").label(S, "Error", "m"), "kind"),
    (lambda: Report(ReportKind.Error(), S, "c", "m").label(None, None, 1), "span"),
    (lambda: Report(ReportKind.Error(), S, "c", "m").include("f.sv", b"bytes"), "file_content"),
    (lambda: Report(ReportKind.Error(), S, "c", "m").include(None, "text"), "file_name"),
])
def test_conversion_errors_name_the_argument(call, note):
    with pytest.raises(TypeError) as info:
        call()
    assert info.value.__notes__ == [f"while processing '{note}'"]


def test_a_failed_call_changes_nothing():
    r = Report(ReportKind.Error(), S, "c", "m")
    with pytest.raises(TypeError):
        r.label(S, ReportKind.Error(), None)
    with pytest.raises(TypeError):
        r.include("f.sv", None)
    assert r == Report(ReportKind.Error(), S, "c", "m")


def build(*steps):
    r = Report(ReportKind.Error(), S, "c", "m")
    for name, *args in steps:
        getattr(r, name)(*args)
    return r


LABEL_A = ("label", span("f.sv", 0, 1), ReportKind.Error(), "a")
LABEL_B = ("label", span("f.sv", 1, 2), ReportKind.Note(), "b")
INCLUDE = ("include", "f.sv", "text")


@pytest.mark.parametrize("left, right, equal", [
    (build(LABEL_A, LABEL_B, INCLUDE), build(LABEL_A, LABEL_B, INCLUDE), True),
    (build(LABEL_A, LABEL_B), build(LABEL_B, LABEL_A), False),
    (build(LABEL_A), build(LABEL_A, INCLUDE), False),
    (build(INCLUDE), build(("include", "f.sv", "other")), False),
    (build(LABEL_A), build(("label", span("f.sv", 0, 1), ReportKind.Warning(), "a")), False),
    (build(LABEL_A), build(("label", span("f.sv", 0, 1), ReportKind.Error(), "A")), False),
    (build(LABEL_A), build(("label", span("g.sv", 0, 1), ReportKind.Error(), "a")), False),
    (Report(ReportKind.Error(), S, "c", "m"), Report(ReportKind.Warning(), S, "c", "m"), False),
    (Report(ReportKind.Error(), S, "c", "m"), Report(ReportKind.Error(), S, "d", "m"), False),
    (Report(ReportKind.Error(), S, "c", "m"), Report(ReportKind.Error(), S, "c", "n"), False),
    (Report(ReportKind.Error(), S, "c", "m"),
     Report(ReportKind.Error(), span("f.sv", 0, 2), "c", "m"), False),
])
def test_equality(left, right, equal):
    assert (left == right) is equal and (left != right) is (not equal)


def test_spans_differing_only_in_links_make_reports_unequal():
    src = "`define W 8\n`W"
    linked = preprocess(src, "f.sv", [], []).tokens[0].span
    plain_span = lex(src, "f.sv")[-1].span
    assert Report(ReportKind.Error(), linked, "c", "m") != Report(ReportKind.Error(), plain_span, "c", "m")
    again = preprocess(src, "f.sv", [], []).tokens[0].span
    assert Report(ReportKind.Error(), linked, "c", "m") == Report(ReportKind.Error(), again, "c", "m")


def test_comparison_with_other_classes():
    r = Report(ReportKind.Error(), S, "c", "m")
    assert (r == ReportKind.Error()) is False and (r != "report") is True
    with pytest.raises(TypeError):
        r < r


def test_arguments_are_copied_in():
    s = span("f.sv", 0, 1)
    r = Report(ReportKind.Error(), s, "c", "m")
    s.file = "g.sv"
    assert r == Report(ReportKind.Error(), span("f.sv", 0, 1), "c", "m")


# ---------------------------------------------------------------- printing

def test_print_and_eprint_write_to_sys_streams(src, capsys):
    z_report().print()
    out, err = capsys.readouterr()
    assert plain(out) == Z_TEXT and err == ""
    z_report().eprint()
    out, err = capsys.readouterr()
    assert out == "" and plain(err) == Z_TEXT


def test_printing_twice_writes_twice_and_rereads_the_file(src, capsys):
    r = z_report()
    r.print()
    (src / "top.sv").write_text(TOP.replace("y z", "y q"))
    r.print()
    out = plain(capsys.readouterr().out)
    assert out == Z_TEXT + Z_TEXT.replace("y z", "y q")


def test_stream_set_to_none_falls_back_to_the_process_stream(src, capfd, monkeypatch):
    monkeypatch.setattr(sys, "stdout", None)
    z_report().print()
    monkeypatch.setattr(sys, "stderr", None)
    z_report().eprint()
    out, err = capfd.readouterr()
    assert plain(out) == Z_TEXT and plain(err) == Z_TEXT


def test_a_stream_object_is_asked_whether_it_is_a_terminal(src, monkeypatch):
    class NoTty:  # a bare object with write only: no terminal
        def __init__(self):
            self.parts = []

        def write(self, text):
            self.parts.append(text)

    stream = NoTty()
    monkeypatch.setattr(sys, "stdout", stream)
    z_report().print()
    assert plain("".join(stream.parts)) == Z_TEXT


def test_included_text_is_used_in_place_of_the_file(src, capsys):
    r = Report(ReportKind.Error(), span("nowhere.sv", 4, 5), "E2", "msg")
    r.label(span("nowhere.sv", 4, 5), ReportKind.Error(), "in the included text")
    r.include("nowhere.sv", "one\ntwo\n")
    r.print()
    out = plain(capsys.readouterr().out)
    assert " 2 │ two\n" in out and "in the included text" in out
    # The second text of one name is the one used.
    r.include("nowhere.sv", "one\nTWO\n")
    r.print()
    out = plain(capsys.readouterr().out)
    assert " 2 │ TWO\n" in out


def test_the_text_on_disk_is_shown_not_the_parsed_one(src, capsys):
    err = a_verbose_error()
    tok = lex("module top;\n  assign x = y q;\n", "top.sv")[-3]  # q, where top.sv holds z
    err.found, err.span, err.expected = tok.token, tok.span, []
    err.report().print()
    out = plain(capsys.readouterr().out)
    assert out.startswith("Error[P1]: found identifier 'q', expected something else\n")
    assert " 2 │   assign x = y z;\n" in out


@pytest.mark.parametrize("setup, message", [
    (lambda d: Report(ReportKind.Error(), span("missing.sv", 0, 1), "c", "m"),
     "No such file or directory (os error 2)"),
    (lambda d: Report(ReportKind.Error(), span("", 0, 0), "c", "m"),
     "No such file or directory (os error 2)"),
    # A label on a file that cannot be read stops printing though the others load.
    (lambda d: build_on("top.sv", label_file="missing.sv"), "No such file or directory (os error 2)"),
    (lambda d: (d / "bad.sv").write_bytes(b"\xff\xfe") and build_on("bad.sv"),
     "stream did not contain valid UTF-8"),
    (lambda d: (d / "dir.sv").mkdir() or build_on("dir.sv"), "Is a directory (os error 21)"),
])
def test_unreadable_sources_raise_and_print_nothing(src, capsys, setup, message):
    r = setup(src)
    for method in (r.print, r.eprint):
        with pytest.raises(OSError) as info:
            method()
        assert str(info.value) == message
    assert capsys.readouterr() == ("", "")


def build_on(file, label_file=None):
    r = Report(ReportKind.Error(), span(file, 0, 1), "c", "m")
    r.label(span(label_file or file, 0, 1), ReportKind.Error(), "l")
    return r


def test_bad_label_ranges_are_left_out_with_a_line_on_stderr(src, capsys):
    r = Report(ReportKind.Error(), span("top.sv", Z, Z + 1), "E1", "unexpected z")
    r.label(span("top.sv", 30, 20), ReportKind.Error(), "backwards")
    r.label(span("top.sv", 500, 510), ReportKind.Error(), "past the end")
    r.label(span("top.sv", Z, Z + 1), ReportKind.Error(), "this one")
    r.print()
    out, err = capsys.readouterr()
    assert plain(out) == Z_TEXT
    assert err == ("Unable to fetch source 'top.sv': \"Label range 30..20 ends before it starts\"\n"
                   "Unable to fetch source 'top.sv': \"Label range 500..510 lies past the end of "
                   f"the source ({len(TOP)} bytes)\"\n")


def test_a_report_span_past_the_end_does_not_crash(src, capsys):
    for start, end in ((500, 510), (30, 20), (4294967295, 4294967295)):
        Report(ReportKind.Error(), span("top.sv", start, end), "c", "m").print()
    assert plain(capsys.readouterr().out).count("Error[c]: m\n") == 3


MACRO_FILES = {
    "inc/defs.svh": "`define BAD `nothing_here\n",
    "main.sv": "`include \"defs.svh\"\nmodule top;\n`BAD\nendmodule\n",
}


def test_expansion_labels_into_an_unloaded_file(src, capsys):
    (src / "inc").mkdir()
    for name, text in MACRO_FILES.items():
        (src / name).write_text(text)
    (err,) = preprocess(MACRO_FILES["main.sv"], "main.sv", ["inc"], []).errors
    report = err.report()
    report.print()
    out, problems = capsys.readouterr()
    assert plain(out) == textwrap.dedent("""\
        Error[PP11]: nothing_here has not been previously defined
           ┌─ main.sv:3:1
           │
         3 │ `BAD
           │ ─┬──
           │  ├── Not previously defined
           │  ╰── Expanded here
        """)
    assert problems == "Unable to fetch source 'inc/defs.svh': \"Failed to fetch source 'inc/defs.svh'\"\n"
    report.include("inc/defs.svh", MACRO_FILES["inc/defs.svh"])
    report.print()
    out, problems = capsys.readouterr()
    assert problems == "" and "╰── Original token\n" in plain(out)


class Failing(io.StringIO):
    def __init__(self, error):
        super().__init__()
        self.error = error

    def write(self, text):
        raise self.error


def test_write_failures_raise_os_error(src, monkeypatch):
    monkeypatch.setattr(sys, "stdout", Failing(BrokenPipeError(32, "Broken pipe")))
    with pytest.raises(BrokenPipeError):
        z_report().print()
    closed = io.StringIO()
    closed.close()
    monkeypatch.setattr(sys, "stdout", closed)
    with pytest.raises(OSError, match="I/O operation on closed file") as info:
        z_report().print()
    assert isinstance(info.value.__cause__, ValueError)
    monkeypatch.setattr(sys, "stdout", Failing(KeyboardInterrupt()))
    with pytest.raises(KeyboardInterrupt):
        z_report().print()


def test_a_problem_line_that_cannot_be_written_does_not_stop_the_report(src, monkeypatch, capsys):
    r = z_report()
    r.label(span("top.sv", 500, 510), ReportKind.Error(), "past the end")
    monkeypatch.setattr(sys, "stderr", Failing(ValueError("no")))
    r.print()
    assert plain(capsys.readouterr().out) == Z_TEXT
    monkeypatch.setattr(sys, "stderr", Failing(KeyboardInterrupt()))
    with pytest.raises(KeyboardInterrupt):
        r.print()
    assert capsys.readouterr().out == ""


def test_a_stream_that_changes_the_report_while_printing(src, monkeypatch):
    r = z_report()

    class Meddling(io.StringIO):
        def write(self, text):
            r.label(S, ReportKind.Error(), "late")

    monkeypatch.setattr(sys, "stdout", Meddling())
    with pytest.raises(OSError, match="Already borrowed"):
        r.print()
    assert r == z_report()


# ---------------------------------------------------------------- report methods

def expected_report(kind, primary, code, msg, *labels):
    r = Report(kind, primary, code, msg)
    for label_span, label_kind, text in labels:
        r.label(label_span, label_kind, text)
    return r


L, T, EOI = Expectation.Label, Expectation.Token, Expectation.EOI
IDENT = Token.SimpleIdentifier


@pytest.mark.parametrize("expected, text", [
    ([], "something else"),
    ([L("a")], "a"),
    ([L("a"), L("a"), EOI()], "a, or end of input"),
    ([L("a"), L("b"), L("c")], "a, b, or c"),
    ([EOI(), EOI()], "end of input"),
    ([T(IDENT("x")), T(IDENT("x")), T(IDENT("y")), T(Token.SColon())],
     "identifier 'x', identifier 'y', or ;"),
])
def test_verbose_error_report(expected, text):
    err = a_verbose_error()
    err.found, err.span, err.expected = IDENT("x"), S, expected
    assert err.report() == expected_report(
        ReportKind.Error(), S, "P1", f"found identifier 'x', expected {text}",
        (S, ReportKind.Error(), "Didn't expect identifier 'x'"))
    # PreprocessorError.VerboseError reports the same under its own code.
    assert P.VerboseError(err).report() == expected_report(
        ReportKind.Error(), S, "PP24", f"found identifier 'x', expected {text}",
        (S, ReportKind.Error(), "Didn't expect identifier 'x'"))


def test_end_of_input_points_past_the_last_byte(tmp_path):
    f = tmp_path / "f.sv"
    f.write_bytes(b"x" * 120)
    err = a_verbose_error()
    err.found, err.span, err.expected = None, span(str(f), 3, 4), [L("a")]
    end = span(str(f), 120, 120)
    assert err.report() == expected_report(
        ReportKind.Error(), end, "P1", "found end of input, expected a",
        (end, ReportKind.Error(), "Didn't expect end of input"))
    err.span = span(str(tmp_path / "missing.sv"), 0, 0)
    for make in (err.report, P.VerboseError(err).report):
        with pytest.raises(OSError, match=r"No such file or directory \(os error 2\)"):
            make()


def test_report_spans_keep_their_links(tmp_path):
    src = "`define W 8\n`W"
    (tmp_path / "f.sv").write_text(src)
    linked = preprocess(src, str(tmp_path / "f.sv"), [], []).tokens[0].span
    plain_span = lex(src, str(tmp_path / "f.sv"))[-1].span
    err = a_verbose_error()
    err.found, err.span, err.expected = IDENT("x"), linked, []
    want = expected_report(ReportKind.Error(), linked, "P1",
                           "found identifier 'x', expected something else",
                           (linked, ReportKind.Error(), "Didn't expect identifier 'x'"))
    assert err.report() == want
    assert P.UndefinedMacro("M", linked).report() != P.UndefinedMacro("M", plain_span).report()
    # At the end of the input the report points past the file's last byte, links kept.
    err.found = None
    end = preprocess(src, str(tmp_path / "f.sv"), [], []).tokens[0].span
    b = end.bytes
    b.start = b.end = len(src)
    end.bytes = b
    assert err.report() == expected_report(
        ReportKind.Error(), end, "P1", "found end of input, expected something else",
        (end, ReportKind.Error(), "Didn't expect end of input"))


def test_a_report_follows_the_current_fields():
    err = a_verbose_error()
    first = err.report()
    err.expected = [L("z")]
    assert err.report() != first and err.report() == err.report()


A, B = span("f.sv", 0, 1), span("f.sv", 2, 3)
E, W, N = ReportKind.Error(), ReportKind.Warning(), ReportKind.Note()
IF = Token.DirIfdef()
# Every kind: the error, then what its report holds (kind, span, code, message, labels).
PREPROCESSOR_REPORTS = [
    (P.Endif(A), E, A, "PP1", "Unexpected `endif", [(A, E, "Unexpected `endif")]),
    (P.NoEndif(IF, A), E, A, "PP2", "No matching `endif for `ifdef", [(A, E, "No matching `endif")]),
    (P.Elsif(A), E, A, "PP3", "Unexpected `elsif", [(A, E, "Unexpected `elsif")]),
    (P.Else(A), E, A, "PP4", "Unexpected `else", [(A, E, "Unexpected `else")]),
    (P.EndKeywords(A), E, A, "PP5", "`end_keywords with no previous `begin_keywords",
     [(A, E, "No matching `begin_keywords")]),
    (P.NoEndKeywords(A), E, A, "PP6", "`begin_keywords with no matching `end_keywords",
     [(A, E, "No matching `end_keywords")]),
    (P.InvalidDefineParameter(Token.Plus(), A), E, A, "PP7",
     "Found +, expected a preprocessor macro parameter/identifier", [(A, E, "Unexpected +")]),
    (P.InvalidDefineArgument(IDENT("q"), A), E, A, "PP7",
     "Found identifier 'q', expected a comma, ), or a preprocessor macro argument",
     [(A, E, "Unexpected identifier 'q'")]),
    (P.InvalidVersionSpecifier(Token.StringLiteral("abc"), A), E, A, "PP8",
     "abc is not a valid version specifier", [(A, E, "Invalid version specifier")]),
    (P.IncompleteDirective(A), E, A, "PP9", "Incomplete directive",
     [(A, E, "Expected a complete directive")]),
    (P.IncompleteDefine(IDENT("q"), A), E, A, "PP10",
     "Found identifier 'q', expected more in the preprocessor definition",
     [(A, E, "Expected more after")]),
    (P.UndefinedMacro("M", A), E, A, "PP11", "M has not been previously defined",
     [(A, E, "Not previously defined")]),
    (P.DuplicateMacroParameter("M", "p", B, A), E, B, "PP14",
     "'p' was already declared as a macro parameter for M",
     [(A, N, "Previously declared here"), (B, E, "Duplicate parameter declaration")]),
    (P.NoDefaultAfterDefault("d", A, "n", B), E, B, "PP15",
     "No default specified for argument after one with a default",
     [(A, N, "d had a default specified"), (B, E, "No default specified for n")]),
    (P.NoMacroArguments("M", A, B), E, B, "PP16", "Expected arguments when using M",
     [(A, N, "Macro defined here"), (B, E, "Expected arguments not present")]),
    (P.TooManyMacroArguments("M", A, B, 2, 3), E, B, "PP17",
     "M expected 2 arguments, but 3 were provided",
     [(A, N, "Macro definition expects 2 arguments"), (B, E, "3 arguments provided")]),
    (P.MissingMacroArgument(A, B, "p"), E, B, "PP18", "'p' wasn't specified and has no default",
     [(A, N, "Macro defined here"), (B, E, "Missing argument")]),
    (P.InvalidIdentifierFormation("p", A), E, A, "PP19",
     "The argument for 'p' cannot be concatenated into an identifier",
     [(A, E, "No valid conversion to identifier")]),
    (P.InvalidRelativeTimescales(A), E, A, "PP20", "Time precision is larger than the time unit",
     [(A, E, "Cannot have delay unit be smaller than precision")]),
    (P.IncompleteMacroWithToken(IDENT("q"), A), E, A, "PP21",
     "Usage of identifier 'q' resulted in an incomplete macro",
     [(A, E, "Expected a complete macro argument or escaped newline after")]),
    (P.Include("x.svh", A, "any text at all"), E, A, "PP22", "Error when reading x.svh",
     [(A, E, "any text at all")]),
    (P.IncludeDepth(A), E, A, "PP23", "Max include depth reached",
     [(A, E, "Check for an `include loop")]),
    (P.NotPreviouslyDefinedMacro("M", A), W, A, "PP13",
     "Undefining M, which has not been previously defined", [(A, W, "Not previously defined")]),
    (P.RedefinedMacro("M", B, A), W, B, "PP12", "Redefining M",
     [(A, N, "Previously defined here"), (B, W, "Redefined here")]),
]


def test_the_table_covers_every_kind_but_the_parse_error():
    names = {type(row[0]).__name__ for row in PREPROCESSOR_REPORTS}
    assert names == {name for name, _ in ERROR_KINDS} - {"VerboseError"}


@pytest.mark.parametrize("error, kind, primary, code, msg, labels", PREPROCESSOR_REPORTS,
                         ids=[type(row[0]).__name__ for row in PREPROCESSOR_REPORTS])
def test_preprocessor_error_report(error, kind, primary, code, msg, labels):
    assert error.report() == expected_report(kind, primary, code, msg, *labels)


def test_version_specifier_of_another_token_shows_its_display_text():
    assert P.InvalidVersionSpecifier(IDENT("abc"), A).report() == expected_report(
        E, A, "PP8", "identifier 'abc' isn't a version specifier",
        (A, E, "Invalid version specifier"))


def test_report_methods_text_signatures():
    assert P.report.__text_signature__ == "($self)" and not P.report.__doc__
    assert tarv_python.VerboseError.report.__text_signature__ == "($self)"
    assert tarv_python.VerboseError.report.__doc__ == "Generate an error report for the [`VerboseError`]"
    assert P.Endif.report is P.report


# ---------------------------------------------------------------- colour

def run_script(body, env_extra=None, **kwargs):
    """Runs `body` in a fresh interpreter (the colour decision is per process)."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("CLICOLOR_FORCE", "CLICOLOR", "NO_COLOR", "TERM")}
    env["PYTHONPATH"] = os.pathsep.join(
        [os.path.dirname(tarv_python.__file__)] + [p for p in [env.get("PYTHONPATH")] if p])
    env.update(env_extra or {})
    kwargs.setdefault("stdout", subprocess.PIPE)
    kwargs.setdefault("stderr", subprocess.PIPE)
    return subprocess.run([sys.executable, "-c", textwrap.dedent(body)], env=env, **kwargs)


ALL_KINDS_SCRIPT = """
    from tarv_python import Report, ReportKind, preprocess, lex
    src = "`define W 8\\n`W\\n"
    open("m.sv", "w").write(src)
    plain = lex(src, "m.sv")[0].span
    for kind in (ReportKind.Error(), ReportKind.Warning(), ReportKind.Advice(), ReportKind.Note()):
        r = Report(kind, plain, "C", "m")
        r.label(plain, kind, "kind label")
        r.print()
    expanded = preprocess(src, "m.sv", [], []).tokens[0].span
    r = Report(ReportKind.Error(), expanded, "C", "m")
    r.label(expanded, ReportKind.Note(), "through a macro")
    r.print()
"""


def test_colour_forced_escape_codes_of_each_kind(tmp_path):
    out = run_script(ALL_KINDS_SCRIPT, {"CLICOLOR_FORCE": "1"}, cwd=tmp_path, check=True).stdout
    text = out.decode()
    heads = re.findall(r"\x1b\[([0-9;]+)m([A-Za-z]+)\[C\]", text)
    assert heads[:4] == [("31", "Error"), ("33", "Warning"), ("38;5;147", "Advice"),
                         ("38;5;81", "note")], heads
    for code in ("31", "33", "38;5;147", "38;5;81"):
        assert re.search(r"\x1b\[" + code + r"m[^\x1b]*kind label", text), code
    assert re.search(r"\x1b\[92m[^\x1b]*Expanded here", text)
    assert re.search(r"\x1b\[92m[^\x1b]*Original token", text)
    assert re.search(r"\x1b\[38;5;81m[^\x1b]*through a macro", text)
    assert plain(text).count("[C]: m\n") == 5
    # The same without colour: nothing but text.
    out = run_script(ALL_KINDS_SCRIPT, {"TERM": "xterm"}, cwd=tmp_path, check=True).stdout
    assert b"\x1b" not in out and out.decode() == plain(text)


def test_colour_is_decided_per_stream_and_kept(tmp_path):
    import pty
    body = """
        import os, sys
        from tarv_python import Report, ReportKind, lex
        open("m.sv", "w").write("x\\n")
        r = Report(ReportKind.Error(), lex("x", "m.sv")[0].span, "C", "m")
        r.eprint()          # standard error is a terminal: colour
        r.print()           # standard output is a pipe: none
        os.environ["NO_COLOR"] = "1"
        r.eprint()          # decided at the first report: still colour
        sys.stderr.flush()
    """
    controller, terminal = pty.openpty()
    try:
        proc = run_script(body, {"TERM": "xterm"}, cwd=tmp_path, stderr=terminal, check=True)
        os.close(terminal)
        terminal = None
        err = b""
        while True:
            try:
                chunk = os.read(controller, 65536)
            except OSError:
                break
            if not chunk:
                break
            err += chunk
    finally:
        os.close(controller)
        if terminal is not None:
            os.close(terminal)
    assert b"\x1b[" not in proc.stdout and b"Error[C]: m" in proc.stdout
    assert err.count(b"\x1b[31mError") == 2, err


# ---------------------------------------------------------------- a real terminal

TERMINAL_SCRIPT = """
    import sys
    from tarv_python import Report, ReportKind, lex
    src = "module top;\\n\\tassign x =\\ty z;\\n  assign w = {a,\\n              b};\\nendmodule\\n"
    open("t.sv", "w").write(src)
    def at(start, end):
        s = lex("x", "t.sv")[0].span
        b = s.bytes
        b.start, b.end = start, end
        s.bytes = b
        return s
    z = src.index("z;")
    r = Report(ReportKind.Error(), at(z, z + 1), "E1", "unexpected z")
    r.label(at(z, z + 1), ReportKind.Error(), "this one")
    r.label(at(src.index("y z"), src.index("y z") + 1), ReportKind.Note(), "after this")
    brace = src.index("{a")
    r.label(at(brace, src.index("};") + 1), ReportKind.Advice(), "over two lines")
    r.print()
    print("-- end --")
    sys.stdout.flush()
"""


def test_report_is_aligned_in_a_terminal(tmp_path):
    import shutil
    import shlex
    import time
    tmux = shutil.which("tmux")
    if tmux is None:
        pytest.skip("tmux is not installed")
    (tmp_path / "script.py").write_text(textwrap.dedent(TERMINAL_SCRIPT))
    expected = run_script(TERMINAL_SCRIPT, cwd=tmp_path, check=True).stdout.decode()
    # The pane's program gets what the module needs (sanitizer runtime included); tmux itself
    # runs without it.
    keep = ("PYTHONPATH", "LD_PRELOAD", "ASAN_OPTIONS", "PYTHONMALLOC", "UBSAN_OPTIONS")
    pane_env = {k: os.environ[k] for k in keep if k in os.environ}
    pane_env["PYTHONPATH"] = os.pathsep.join(
        [os.path.dirname(tarv_python.__file__)] + [p for p in [pane_env.get("PYTHONPATH")] if p])
    command = " ".join(["env"] + [shlex.quote(f"{k}={v}") for k, v in pane_env.items()]
                       + [shlex.quote(sys.executable), "script.py", "; sleep 120"])
    tmux_env = {k: v for k, v in os.environ.items() if k not in keep}
    tmux_env["LANG"] = tmux_env["LC_ALL"] = "C.UTF-8"
    socket = f"tarv-report-test-{os.getpid()}"
    base = [tmux, "-L", socket, "-f", "/dev/null"]
    subprocess.run(base + ["new-session", "-d", "-x", "100", "-y", "40", "-c", str(tmp_path),
                           command], env=tmux_env, check=True)
    try:
        pane = ""
        # Generous: a loaded machine or a sanitized build starts the interpreter slowly.
        for _ in range(600):
            pane = subprocess.run(base + ["capture-pane", "-p", "-e"], env=tmux_env,
                                  capture_output=True, text=True, check=True).stdout
            if "-- end --" in pane:
                break
            time.sleep(0.05)
    finally:
        subprocess.run(base + ["kill-server"], env=tmux_env, capture_output=True)
    assert "-- end --" in pane, pane
    # A terminal gets colour; drawn, the text is the same as written to a pipe, cell for cell.
    assert "\x1b[" in pane
    shown = [line.rstrip() for line in plain(pane).split("\n")]
    shown = shown[:shown.index("-- end --") + 1]
    assert shown == [line.rstrip() for line in expected.rstrip("\n").split("\n")], pane
