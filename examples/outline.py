#!/usr/bin/env python3
"""Outlines a SystemVerilog file with tarv_python: parses it (after the preprocessor, with the
include folders and macros given) and prints each design element it holds, one line each:

    FILE:LINE: KIND NAME

(modules, interfaces, programs, packages, classes, checkers, primitives and configurations;
those inside another are indented under it). When the file does not parse, it prints the
diagnostic report of each error to standard error instead and exits with status 1.

    python3 examples/outline.py FILE [-I DIR]... [-D NAME[=TEXT]]...

-I adds a folder to search for `include files, in order; the file's own folder is searched after
them. -D NAME defines NAME as empty, -D NAME=TEXT as TEXT, as `define would. Exit status: 0 parsed,
1 errors reported, 2 the file could not be read. When whatever reads the output stops early (piped
into head), it stops quietly, with the status a tool killed by SIGPIPE has in the shell, 141.
"""
import argparse
import os
import sys

import tarv_python as tv

# What a design element's node is called, and the node that holds its name.
ELEMENTS = {
    "ModuleDeclaration": ("module", "ModuleIdentifier"),
    "InterfaceDeclaration": ("interface", "InterfaceIdentifier"),
    "ProgramDeclaration": ("program", "ProgramIdentifier"),
    "PackageDeclaration": ("package", "PackageIdentifier"),
    "ClassDeclaration": ("class", "ClassIdentifier"),
    "InterfaceClassDeclaration": ("interface class", "ClassIdentifier"),
    "CheckerDeclaration": ("checker", "CheckerIdentifier"),
    "UdpDeclaration": ("primitive", "UdpIdentifier"),
    "ConfigDeclaration": ("config", "ConfigIdentifier"),
}


class Lines:
    """Line numbers of byte offsets, per file (an element may come from an included file)."""

    def __init__(self):
        self.starts = {}

    def line(self, span):
        starts = self.starts.get(span.file)
        if starts is None:
            with open(span.file, "rb") as f:
                data = f.read()
            starts = self.starts[span.file] = [i for i, b in enumerate(data) if b == 0x0A]
        # Lines before the offset, plus one.
        lo, hi = 0, len(starts)
        while lo < hi:
            mid = (lo + hi) // 2
            if starts[mid] < span.bytes.start:
                lo = mid + 1
            else:
                hi = mid
        return lo + 1


def first_named(node, name):
    """The first node called `name` in `node`'s subtree, depth first (iterating a node walks it)."""
    return next((n for n in node if n.name == name), None)


def outline(root):
    lines = Lines()
    enclosing = []  # (file, end) of the elements the walk is inside
    for node in root:
        if node.name not in ELEMENTS:
            continue
        span = node.span
        while enclosing and (enclosing[-1][0] != span.file or enclosing[-1][1] <= span.bytes.start):
            enclosing.pop()
        kind, ident = ELEMENTS[node.name]
        name = first_named(node, ident)
        print(f"{span.file}:{lines.line(span)}: {'  ' * len(enclosing)}{kind} {name.text if name else '?'}")
        enclosing.append((span.file, span.bytes.end))


def define(option):
    name, eq, text = option.partition("=")
    return tv.define_text(name, text) if eq else tv.define_empty(name)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("file")
    ap.add_argument("-I", dest="incdirs", action="append", default=[], metavar="DIR")
    ap.add_argument("-D", dest="defines", action="append", default=[], metavar="NAME[=TEXT]")
    args = ap.parse_args()
    try:
        with open(args.file, encoding="utf-8") as f:
            src = f.read()
    except (OSError, UnicodeDecodeError) as e:
        print(f"outline: cannot read {args.file}: {e}", file=sys.stderr)
        return 2
    incdirs = args.incdirs + [os.path.dirname(args.file) or "."]
    match tv.parse(src, args.file, incdirs, [define(d) for d in args.defines]):
        case tv.ParserResult.Ok(root):
            outline(root)
            return 0
        case tv.ParserResult.ParserErr(error):
            error.report().eprint()
        case tv.ParserResult.PreprocessorErr(errors):
            for error in errors:
                error.report().eprint()
    return 1


if __name__ == "__main__":
    try:
        status = main()
        sys.stdout.flush()  # a closed pipe shows here when the output fitted in the buffer
    except BrokenPipeError:
        # The reader is gone: no traceback, and nothing more for the interpreter to flush at exit.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        status = 128 + 13
    sys.exit(status)
