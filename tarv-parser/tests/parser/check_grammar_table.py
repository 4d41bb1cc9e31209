#!/usr/bin/env python3
"""Checks that the grammar generator accepts the real tables and refuses the
faults it is meant to catch.  Usage: check_grammar_table.py <source root>"""
import os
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
        "a rule twice": real + "-\t-\t-\t" + kind0[3] + "\t-\tstub\n",
        "an unknown file key": replace_row(first, kind0[:4] + ["a99_nowhere", "stub"]),
        "a row without a rule": replace_row(first, kind0[:3] + ["-", "-", "stub"]),
        "a gap in the kind numbers": "\n".join(rows[:first] + rows[first + 1:]),
        "a kind twice": real + "9999\t" + kind0[1] + "\t-\textra_rule\t-\tstub\n",
        "a built rule without its file": replace_row(built, rows[built].split("\t")[:4] + [missing, "built"]),
        "an unknown status": replace_row(first, kind0[:5] + ["maybe"]),
    }
    failures = []
    with tempfile.TemporaryDirectory() as d:
        good = os.path.join(d, "grammar.tsv")
        with open(good, "w", encoding="utf-8") as f:
            f.write(real)
        r = generate(root, good, d)
        if r.returncode != 0:
            failures.append("the real table is refused: " + r.stderr)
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
