"""Shared facts for the Python tests: the token kind and error kind tables, and the corpus."""
import pathlib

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

# Field types of the error table that Python shows (IoErrorKind as its phrase, a str).
SHOWN_ERROR_FIELD_TYPES = {"Span", "Token", "str", "u32", "VerboseError", "IoErrorKind"}


def load_error_kinds():
    """The kinds of tables/preprocessor_errors.tsv that reach Python, in kind order, each as
    (name, [(field, type), ...]) with the fields Python shows."""
    kinds = []
    for line in (REPO / "tables" / "preprocessor_errors.tsv").read_text(encoding="utf-8").split("\n"):
        if not line or line.startswith("#"):
            continue
        _num, name, role, field, type_, _doc = line.split("\t")
        if role == "internal":
            continue
        if not kinds or kinds[-1][0] != name:
            kinds.append((name, []))
        if type_ in SHOWN_ERROR_FIELD_TYPES:
            kinds[-1][1].append((field, type_))
    return kinds


ERROR_KINDS = load_error_kinds()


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
    """The sv-tests corpus: TARV_CORPUS_DIR, else beside the checkout (../shared/corpus, as in
    CI and in every work tree); None when none exists."""
    import os
    candidates = [os.environ.get("TARV_CORPUS_DIR"), REPO.parent / "shared" / "corpus" / "sv-tests"]
    for c in candidates:
        if c and pathlib.Path(c).is_dir():
            return pathlib.Path(c)
    return None
