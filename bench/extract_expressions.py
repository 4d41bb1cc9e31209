#!/usr/bin/env python3
"""Collects the expressions of a corpus, one per line, for tarv_arena_stats --lines:
the right-hand sides of assignments (`=`, `<=`, up to the `;`) and the conditions
of `if`, `while` and `assert` (the balanced parentheses after the keyword), from
every .sv and .svh file below the given directories. Comments and lines of
directives are skipped; what is not an expression fails to parse and is left
out of the figures by the stats tool.

  python3 bench/extract_expressions.py OUT DIR...
"""
import pathlib
import re
import sys

ASSIGN = re.compile(r"(?<![=!<>])(?:<=|=)(?![=>])\s*([^;]+);")
COND = re.compile(r"\b(?:if|while|assert)\s*\(")


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def balanced(text, start):
    """The text inside the parentheses that open at `start`, or None."""
    depth = 0
    for i in range(start, len(text)):
        if text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
            if depth == 0:
                return text[start + 1:i]
    return None


def expressions(text):
    text = "\n".join(l for l in strip_comments(text).splitlines() if not l.lstrip().startswith("`"))
    for m in ASSIGN.finditer(text):
        yield m.group(1)
    for m in COND.finditer(text):
        inner = balanced(text, m.end() - 1)
        if inner:
            yield inner


def main():
    out, dirs = sys.argv[1], sys.argv[2:]
    seen = set()
    lines = []
    for d in dirs:
        for path in sorted(pathlib.Path(d).rglob("*.sv*")):
            text = path.read_text(encoding="utf-8", errors="replace")
            for e in expressions(text):
                e = " ".join(e.split())
                if e and e not in seen:
                    seen.add(e)
                    lines.append(e)
    pathlib.Path(out).write_text("\n".join(lines) + "\n", encoding="utf-8")
    print(f"{len(lines)} expressions")


if __name__ == "__main__":
    main()
