"""The sv-tests files whose header type includes preprocessing, run through preprocess with the
header's defines and include directories: a file that should fail comes back Err, others Ok."""
import re

import pytest

from tarv_python import PreprocessorResult, define_empty, define_text, preprocess
from conftest import corpus_dir

CORPUS = corpus_dir()

# Files whose outcome differs from the header's by design, with the reason.
EXPECTED_OUTCOMES = {
    # A parameter without default after one with a default is refused by the definition rules.
    "chapter-22/22.5.1--define-expansion_9.sv": ("Err", "default parameter before a plain one"),
    "chapter-22/22.5.1--define-expansion_10.sv": ("Err", "default parameter before a plain one"),
    "chapter-22/22.5.1--define-expansion_11.sv": ("Err", "default parameter before a plain one"),
    "chapter-22/22.5.1--define-expansion_13.sv": ("Err", "default parameter before a plain one"),
    "chapter-22/22.5.1--define-expansion_14.sv": ("Err", "default parameter before a plain one"),
    "chapter-22/22.5.1--define-expansion_15.sv": ("Err", "default parameter before a plain one"),
    # `pragma has no handler: it and its line pass through, with or without a pragma name.
    "chapter-22/22.11--pragma-invalid.sv": ("Ok", "`pragma passes through unchecked"),
    # The preprocessor knows no design elements; `resetall is legal wherever it stands.
    "chapter-22/22.3--resetall_illegal.sv": ("Ok", "`resetall is not checked against modules"),
    # An unterminated string in a macro body lexes as error tokens, which pass through to the
    # parser; preprocessing itself succeeds.
    "chapter-22/22.5.1--define-expansion_21.sv": ("Ok", "error tokens pass through"),
    # `define takes any simple identifier as the name, directive names included.
    "chapter-22/22.5.1--define-expansion_23.sv": ("Ok", "a directive name is a valid macro name"),
}


def header(text, field):
    m = re.search(rf"^:{field}:(.*)$", text, re.M)
    return m.group(1).split() if m else None


def cases():
    if CORPUS is None:
        return []
    out = []
    for path in sorted(CORPUS.rglob("*")):
        if path.suffix not in (".sv", ".svh", ".v") or not path.is_file():
            continue
        text = path.read_text(encoding="utf-8", errors="surrogateescape")
        if "preprocessing" in (header(text, "type") or []):
            out.append(path)
    return out


CASES = cases()


@pytest.mark.skipif(CORPUS is None, reason="no sv-tests corpus")
def test_corpus_has_preprocessing_files():
    assert len(CASES) >= 90
    assert set(EXPECTED_OUTCOMES) <= {str(p.relative_to(CORPUS)) for p in CASES}


@pytest.mark.skipif(CORPUS is None, reason="no sv-tests corpus")
@pytest.mark.parametrize("path", CASES, ids=[str(p.relative_to(CORPUS)) for p in CASES])
def test_preprocessing_outcome(path):
    text = path.read_text(encoding="utf-8")
    defines = []
    for d in header(text, "defines") or []:
        name, eq, value = d.partition("=")
        defines.append(define_text(name, value) if eq else define_empty(name))
    # The file's own directory first, as the suite's runners do, then the header's.
    include_paths = [path.parent] + [path.parent / d for d in header(text, "incdirs") or []]
    result = preprocess(text, str(path), include_paths, defines)
    wanted = "Err" if header(text, "should_fail_because") is not None else "Ok"
    wanted = EXPECTED_OUTCOMES.get(str(path.relative_to(CORPUS)), (wanted,))[0]
    got = type(result).__name__
    assert got == wanted, result.errors if got == "Err" else None
    assert isinstance(result, getattr(PreprocessorResult, wanted))
