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
