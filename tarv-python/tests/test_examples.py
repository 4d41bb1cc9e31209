"""The example script the README starts with runs as the README says."""
import os
import re
import subprocess
import sys
import textwrap

import pytest

from conftest import REPO

EXAMPLES = REPO / "examples"
OUTLINE = [
    "examples/design/counter.sv:4: package counter_pkg",
    "examples/design/counter.sv:7:   class Stats",
    "examples/design/counter.sv:15: interface count_if",
    "examples/design/counter.sv:21: module counter",
    "examples/design/counter.sv:33: module top",
]


def outline(*args):
    return subprocess.run([sys.executable, str(EXAMPLES / "outline.py"), *args], cwd=REPO,
                          capture_output=True, text=True, timeout=60)


@pytest.mark.parametrize("args, status, out, err", [
    (["examples/design/counter.sv", "-I", "examples/design/include"], 0, OUTLINE, []),
    # The file's own folder is searched too, after the -I folders.
    (["examples/design/include/../counter.sv", "-Iexamples/design/include"], 0,
     [line.replace("design/", "design/include/../", 1) for line in OUTLINE], []),
    (["examples/design/broken.sv", "-I", "examples/design/include"], 1, [],
     ["Error[P1]: found ;, expected", "examples/design/broken.sv:6:14", "Didn't expect ;"]),
    # Without the include folder the macros are undefined: one report per error.
    (["examples/design/counter.sv"], 1, [],
     ["Error when reading bus.svh", "DATA_W has not been previously defined", "CHECK has not been"]),
    (["examples/design/missing.sv"], 2, [], ["cannot read examples/design/missing.sv"]),
    # An error inside a macro of a header: the report leaves the header's lines out and says so.
    (["examples/design/macro_error.sv", "-I", "examples/design/include"], 1, [],
     ["found ), expected an identifier", "Expanded here",
      "Unable to fetch source 'examples/design/include/bus.svh'"]),
])
def test_outline(args, status, out, err):
    r = outline(*args)
    assert r.returncode == status, r.stderr
    assert r.stdout.splitlines() == out
    for text in err:
        assert text in r.stderr


def test_outline_defines(tmp_path):
    path = tmp_path / "m.sv"
    path.write_text("`ifdef WIDE module wide #(W = `W); endmodule `else module narrow; endmodule `endif\n")
    assert outline(str(path)).stdout.endswith(": module narrow\n")
    assert outline(str(path), "-D", "WIDE", "-DW=8").stdout.endswith(": module wide\n")
    assert outline(str(path), "-D", "WIDE").returncode == 1  # `W undefined


def readme_examples():
    """The README's Python blocks, each with the text block right after it (its output), if any."""
    text = (REPO / "README.md").read_text(encoding="utf-8")
    blocks = list(re.finditer(r"^( *)```(\w*)\n(.*?)^\1```\n", text, re.M | re.S))
    out = []
    for block, after in zip(blocks, blocks[1:] + [None]):
        if block[2] == "python":
            shown = after is not None and after[2] == "text" and not text[block.end():after.start()].strip()
            out.append((textwrap.dedent(block[3]), textwrap.dedent(after[3]) if shown else None))
    return out


@pytest.mark.parametrize("code, shown", readme_examples())
def test_readme_examples(code, shown):
    r = subprocess.run([sys.executable, "-c", code], cwd=REPO, capture_output=True, text=True, timeout=60)
    assert r.returncode == 0, r.stderr
    if shown is not None:
        assert r.stdout == shown


def test_outline_reader_gone():
    """Piped into a reader that stops early (`| head -2`): no traceback, the SIGPIPE status."""
    read_end, write_end = os.pipe()
    os.close(read_end)  # gone before the first write, so every write fails
    try:
        r = subprocess.run([sys.executable, str(EXAMPLES / "outline.py"), "examples/design/counter.sv",
                            "-I", "examples/design/include"], cwd=REPO, stdout=write_end,
                           stderr=subprocess.PIPE, text=True, timeout=60)
    finally:
        os.close(write_end)
    assert r.returncode == 141
    assert r.stderr == ""
