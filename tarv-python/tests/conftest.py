"""Shared facts for the Python tests: the token kind table and whether the complete lexer is in."""
import pathlib

import pytest

import tarv_python

REPO = pathlib.Path(__file__).resolve().parents[2]


def load_kinds():
    """Rows of tables/tokens.tsv: (number, name, group, display template, canonical text)."""
    rows = []
    for line in (REPO / "tables" / "tokens.tsv").read_text(encoding="utf-8").split("\n"):
        if not line or line.startswith("#"):
            continue
        num, name, group, _lexeme, display, canonical = line.split("\t")
        rows.append((int(num), name, group, display, canonical))
    return rows


KINDS = load_kinds()
TEXT_KINDS = [r for r in KINDS if r[2] == "text"]


def _lexes_comments():
    toks = tarv_python.lex("// c\n", "")
    return bool(toks) and isinstance(toks[0].token, tarv_python.Token.OnelineComment)


FULL_LEXER = _lexes_comments()
# Cases whose input needs comments, numbers, strings or Unicode white space lexed.
needs_full_lexer = pytest.mark.xfail(not FULL_LEXER, reason="the complete lexer is not merged yet",
                                     strict=True)


def describe(value):
    """A comparable plain form of a Python-side value: spans as (file, start, end), tokens as
    (kind, *fields), errors and expectations as (class, *fields), lists element by element."""
    if isinstance(value, tarv_python.Span):
        return (value.file, value.bytes.start, value.bytes.end)
    if isinstance(value, (tarv_python.Token, tarv_python.Expectation, tarv_python.PreprocessorError)):
        return (type(value).__name__,) + tuple(describe(getattr(value, f))
                                               for f in type(value).__match_args__)
    if isinstance(value, tarv_python.VerboseError):
        return ("VerboseError", describe(value.found), describe(value.span),
                describe(value.expected))
    if isinstance(value, tarv_python.SpannedToken):
        return describe(value.token) + describe(value.span)
    if isinstance(value, list):
        return [describe(v) for v in value]
    return value


def corpus_dir():
    """The sv-tests corpus: TARV_CORPUS_DIR, else beside the repository (as in CI), else the
    shared checkout; None when none exists."""
    import os
    candidates = [os.environ.get("TARV_CORPUS_DIR"), REPO.parent / "shared" / "corpus" / "sv-tests",
                  pathlib.Path("/work/shared/corpus/sv-tests")]
    for c in candidates:
        if c and pathlib.Path(c).is_dir():
            return pathlib.Path(c)
    return None
