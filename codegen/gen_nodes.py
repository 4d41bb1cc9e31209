#!/usr/bin/env python3
"""Turns tables/node_kinds.tsv into the C++ node-kind header (enum and name table)."""
import argparse
import pathlib
import re
import sys

KIND_COUNT = 768
NAME = re.compile(r"^[A-Z][A-Za-z0-9]*$")


def load(path):
    rows = []
    for lineno, line in enumerate(pathlib.Path(path).read_text(encoding="utf-8").split("\n"), 1):
        if not line or line.startswith("#"):
            continue
        cols = line.split("\t")
        if len(cols) != 2:
            sys.exit(f"{path}:{lineno}: expected 2 columns, found {len(cols)}")
        num, name = cols
        if not num.isdigit() or int(num) != len(rows):
            sys.exit(f"{path}:{lineno}: kind numbers must run 0, 1, 2, ... (found {num!r})")
        if not NAME.match(name):
            sys.exit(f"{path}:{lineno}: {name!r} is not a CamelCase type name")
        rows.append(name)
    if len(rows) != KIND_COUNT:
        sys.exit(f"{path}: expected {KIND_COUNT} node kinds, found {len(rows)}")
    seen = {}
    for i, name in enumerate(rows):
        if name in seen:
            sys.exit(f"{path}: kind name {name!r} appears as both {seen[name]} and {i}")
        seen[name] = i
    return rows


def header(rows, table, script):
    out = [f"// Generated from {table} by {script}; do not edit.",
           "#pragma once",
           "#include <cstdint>",
           "#include <string_view>",
           "",
           "namespace tarv_syntax {",
           "",
           f"inline constexpr std::uint16_t kNodeKindCount = {len(rows)};",
           "",
           "enum class NodeKind : std::uint16_t {"]
    out += [f"  {name} = {i}," for i, name in enumerate(rows)]
    out += ["};", "",
            "inline constexpr std::string_view kNodeKindNames[kNodeKindCount] = {"]
    out += [f'    "{name}",' for name in rows]
    out += ["};", "", "}  // namespace tarv_syntax", ""]
    return "\n".join(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("table")
    ap.add_argument("--header", required=True)
    args = ap.parse_args()
    rows = load(args.table)
    text = header(rows, "tables/node_kinds.tsv", "codegen/gen_nodes.py")
    out = pathlib.Path(args.header)
    if not out.exists() or out.read_text(encoding="utf-8") != text:
        out.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
