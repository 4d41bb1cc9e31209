#!/usr/bin/env python3
"""Checks that the grammar generator accepts the real tables, keeps every kind's
number, and refuses the faults it is meant to catch.
Usage: check_grammar_table.py <source root>"""
import hashlib
import os
import re
import subprocess
import sys
import tempfile


def generate(root, grammar, out):
    return subprocess.run(
        [sys.executable, os.path.join(root, "codegen", "gen_grammar.py"), grammar,
         "--sections", os.path.join(root, "tables", "sections.tsv"),
         "--labels", os.path.join(root, "tables", "labels.tsv"),
         "--src-root", os.path.join(root, "tarv-parser", "src", "parser"),
         "--syntax-header", os.path.join(out, "k.inc"), "--rules-header", os.path.join(out, "r.hpp")],
        capture_output=True, text=True)


# The kind names in number order. A kind's number is its place among the kind rows of the table
# and is seen from outside (a node's kind); when a change means to renumber, put the digest that
# the failure prints here.
KIND_DIGEST = "cfea055f6940bc9af1b70cd696aaaa389990a36db7ab7874be154f5af92b81d7"


def kind_digest(syntax_header):
    text = open(syntax_header, encoding="utf-8").read()
    enum = text[text.index("enum class NodeKind"):]
    enum = enum[:enum.index("};")]
    names = [name for name, number in re.findall(r"^  ([A-Za-z0-9]+) = (\d+),$", enum, re.M)]
    return hashlib.sha256("\n".join(names).encode()).hexdigest()


def main():
    root = sys.argv[1]
    real = open(os.path.join(root, "tables", "grammar.tsv"), encoding="utf-8").read()
    rows = real.split("\n")
    first = next(i for i, l in enumerate(rows) if l and not l.startswith("#"))

    def replace_row(i, cols):
        copy = list(rows)
        copy[i] = "\t".join(cols)
        return "\n".join(copy)

    kind0 = rows[first].split("\t")
    built = next(i for i, l in enumerate(rows) if l.endswith("\tbuilt") and not l.startswith("-"))
    # A section whose rule file does not exist (yet): sections fill up as the grammar grows.
    missing = next(cols[0] for cols in (l.split("\t") for l in open(
        os.path.join(root, "tables", "sections.tsv"), encoding="utf-8").read().split("\n"))
        if len(cols) == 4 and not cols[0].startswith("#") and not os.path.exists(
            os.path.join(root, "tarv-parser", "src", "parser", cols[3], cols[0] + ".cpp")))
    faults = {
        "a rule twice": real + "-\t-\t" + kind0[2] + "\t-\tstub\n",
        "an unknown file key": replace_row(first, kind0[:3] + ["a99_nowhere", "stub"]),
        "a row without a rule": replace_row(first, kind0[:2] + ["-", "-", "stub"]),
        "a kind twice": real + kind0[0] + "\t-\textra_rule\t-\tstub\n",
        "a built rule without its file": replace_row(built, rows[built].split("\t")[:3] + [missing, "built"]),
        "an unknown status": replace_row(first, kind0[:4] + ["maybe"]),
        "a number column": replace_row(first, ["0"] + kind0),
    }
    failures = []
    with tempfile.TemporaryDirectory() as d:
        good = os.path.join(d, "grammar.tsv")
        with open(good, "w", encoding="utf-8") as f:
            f.write(real)
        r = generate(root, good, d)
        if r.returncode != 0:
            failures.append("the real table is refused: " + r.stderr)
        elif kind_digest(os.path.join(d, "k.inc")) != KIND_DIGEST:
            failures.append("the kind numbers changed (a kind row moved, came or went); if meant, "
                            "the digest is now " + kind_digest(os.path.join(d, "k.inc")))
        for what, text in faults.items():
            bad = os.path.join(d, "bad.tsv")
            with open(bad, "w", encoding="utf-8") as f:
                f.write(text)
            r = generate(root, bad, d)
            if r.returncode == 0:
                failures.append("not refused: " + what)
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
