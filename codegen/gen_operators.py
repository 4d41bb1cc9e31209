#!/usr/bin/env python3
"""Turns tables/operators.tsv into the operator token lists and binding-power arrays of the expression parsers."""
import argparse
import sys

from table_files import rows, write_if_changed

# Each set, its size, and whether its rows carry binding powers.
SETS = {
    "unary": (11, False, "kUnaryOperator"),
    "binary": (29, True, "kBinaryOperator"),
    "inc_or_dec": (2, False, "kIncOrDecOperator"),
    "unary_module_path": (9, False, "kUnaryModulePathOperator"),
    "binary_module_path": (9, True, "kBinaryModulePathOperator"),
    "special": (4, True, "kSpecialOperator"),
}


def token_kinds(path):
    return {cols[1] for _, cols in rows(path)}


def load(path, kinds):
    sets = {name: [] for name in SETS}
    for where, cols in rows(path):
        if cols[0] not in SETS:
            sys.exit(f"{where}: unknown operator set {cols[0]!r}")
        size, powered, _ = SETS[cols[0]]
        want = 5 if powered else 3
        if len(cols) != want:
            sys.exit(f"{where}: a {cols[0]} row has {want} columns, found {len(cols)}")
        rows_of_set = sets[cols[0]]
        if not cols[1].isdigit() or int(cols[1]) != len(rows_of_set):
            sys.exit(f"{where}: variants of {cols[0]} must run 0, 1, 2, ... (found {cols[1]!r})")
        if cols[2] not in kinds:
            sys.exit(f"{where}: {cols[2]!r} is not a token kind")
        if any(r[0] == cols[2] for r in rows_of_set):
            sys.exit(f"{where}: {cols[2]} appears twice in {cols[0]}")
        powers = ()
        if powered:
            if not (cols[3].isdigit() and cols[4].isdigit()) or int(cols[3]) > 255 or int(cols[4]) > 255:
                sys.exit(f"{where}: binding powers are numbers from 0 to 255")
            powers = (int(cols[3]), int(cols[4]))
        rows_of_set.append((cols[2],) + powers)
    for name, (size, _, _) in SETS.items():
        if len(sets[name]) != size:
            sys.exit(f"{path}: the {name} set has {size} operators, found {len(sets[name])}")
    return sets


def header(sets, table, script):
    out = [f"// Generated from {table} by {script}; do not edit.",
           "#pragma once",
           "#include <array>",
           "#include <cstdint>",
           "",
           "namespace tarv_parser::parser::expressions::operators::table {",
           ""]
    for name, (size, powered, prefix) in SETS.items():
        kinds = ", ".join(f"TokenKind::{r[0]}" for r in sets[name])
        out.append(f"inline constexpr std::array<TokenKind, {size}> {prefix}Tokens = {{{kinds}}};")
        if powered:
            left = ", ".join(str(r[1]) for r in sets[name])
            right = ", ".join(str(r[2]) for r in sets[name])
            out.append(f"inline constexpr std::array<std::uint8_t, {size}> {prefix}LeftPower = {{{left}}};")
            out.append(f"inline constexpr std::array<std::uint8_t, {size}> {prefix}RightPower = {{{right}}};")
    out += ["", "}  // namespace tarv_parser::parser::expressions::operators::table", ""]
    return "\n".join(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("table")
    ap.add_argument("--tokens", required=True)
    ap.add_argument("--header", required=True)
    args = ap.parse_args()
    sets = load(args.table, token_kinds(args.tokens))
    write_if_changed(args.header, header(sets, "tables/operators.tsv", "codegen/gen_operators.py"))


if __name__ == "__main__":
    main()
