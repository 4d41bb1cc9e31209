"""Every sv-tests file through parse, with its header's defines and include directories: each
ends in one of the three results (never a crash or another exception), and a tree's spans lie
inside the files they name. The sanitizer legs run this over the whole corpus."""
import pathlib

import pytest

from tarv_python import ParserResult, define_empty, define_text, parse
from conftest import corpus_dir
from test_sv_tests_preprocess import header

CORPUS = corpus_dir()


def defines_of(text):
    out = []
    for d in header(text, "defines") or []:
        name, eq, value = d.partition("=")
        out.append(define_text(name, value) if eq else define_empty(name))
    return out


@pytest.mark.skipif(CORPUS is None, reason="no sv-tests corpus")
def test_every_file_ends_in_a_result():
    sizes = {}
    outcomes = {"Ok": 0, "ParserErr": 0, "PreprocessorErr": 0}
    for path in sorted(CORPUS.rglob("*.sv")):
        data = path.read_bytes()
        text = data.decode("utf-8", errors="replace")
        if text.encode() != data:
            continue  # the module takes text; a file that is not UTF-8 cannot be handed in
        incdirs = [path.parent] + [path.parent / d for d in header(text, "incdirs") or []]
        result = parse(text, str(path), incdirs, defines_of(text))
        assert isinstance(result, ParserResult), path
        outcomes[type(result).__name__] += 1
        if isinstance(result, ParserResult.Ok):
            for node in result.root:
                span = node.span
                if span.file not in sizes:
                    sizes[span.file] = len(pathlib.Path(span.file).read_bytes()) if span.file else 0
                assert 0 <= span.bytes.start <= span.bytes.end, (path, node.name)
                assert not span.file or span.bytes.end <= sizes[span.file], (path, node.name)
    assert sum(outcomes.values()) >= 1000
    # Most of the suite is valid SystemVerilog that the grammar takes.
    assert outcomes["Ok"] > sum(outcomes.values()) // 2, outcomes
