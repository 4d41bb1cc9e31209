#!/usr/bin/env python3
"""Reads tables/preprocessor_errors.tsv, the one list of the preprocessor's error kinds, and
writes the native side of it: the kind enumeration, the kind names, the warning flags and the
struct of each kind with its fields (two include files of tarv_parser's error header); and, for
the preprocessor tests, a printer of each kind's fields."""
import argparse

from table_files import TableError, rows_of, write_if_changed

ROLES = ("error", "warning", "internal")
NATIVE_TYPES = {
    "Span": "Span", "Token": "Token", "str": "std::string", "u32": "std::uint32_t",
    "VerboseError": "tarv_parser::error::VerboseError", "IoErrorKind": "IoErrorKind",
    "Timescale": "Timescale", "SpannedToken": "SpannedToken",
}
# What Python shows of a field of this type (None: nothing), as a python_interface type.
PYTHON_TYPES = {
    "Span": ("Span", None), "Token": ("Token", None), "str": ("str", None), "u32": ("int", "u32"),
    "VerboseError": ("VerboseError", None), "IoErrorKind": ("str", None), "Timescale": None,
    "SpannedToken": None,
}
# How the tests print a field `{f}` of this type other than a span, as a C++ expression (None:
# not printed); every type has its entry, so a new type cannot go unprinted by oversight.
TEST_PRINTS = {
    "Span": None, "Token": '" " + text_of({f})', "str": '" " + {f}',
    "u32": '" " + std::to_string({f})', "VerboseError": '" " + verbose_str({f})',
    "IoErrorKind": '" " + std::string(pp::error::io_error_phrase({f}))', "Timescale": None,
    "SpannedToken": '" " + text_of({f}.token) + "@" + range({f}.span)',
}
assert set(TEST_PRINTS) == set(NATIVE_TYPES)
SRC = "tables/preprocessor_errors.tsv"


class ErrorTableError(TableError):
    pass


class Kind:
    def __init__(self, number, name, role):
        self.number, self.name, self.role, self.fields = number, name, role, []


class Field:
    def __init__(self, name, type_, doc):
        self.name, self.type, self.doc = name, type_, doc


def load(path):
    """The kinds in number order, each with its fields in order."""
    kinds = []
    for where, (num, name, role, field, type_, doc) in rows_of(path, 6):
        if not num.isdigit() or role not in ROLES or type_ not in NATIVE_TYPES:
            raise ErrorTableError(f"{where}: bad number, role or type in {line!r}")
        if not kinds or kinds[-1].name != name:
            if int(num) != len(kinds) or any(k.name == name for k in kinds):
                raise ErrorTableError(f"{where}: kind {name} must be number {len(kinds)}, once")
            if kinds and kinds[-1].role == "internal" and role != "internal":
                raise ErrorTableError(f"{where}: internal kinds come last")
            kinds.append(Kind(int(num), name, role))
        k = kinds[-1]
        if int(num) != k.number or role != k.role:
            raise ErrorTableError(f"{where}: the rows of {name} disagree on number or role")
        if any(f.name == field for f in k.fields):
            raise ErrorTableError(f"{where}: {name}.{field} repeated")
        shown = k.role != "internal" and PYTHON_TYPES[type_] is not None
        if shown == (doc == "-"):
            raise ErrorTableError(f"{where}: a field Python shows has a doc, any other '-'")
        k.fields.append(Field(field, type_, doc.replace("\\n", "\n") if shown else None))
    if not kinds:
        raise ErrorTableError(f"{path}: no kinds")
    return kinds


def public(kinds):
    return [k for k in kinds if k.role != "internal"]


def python_fields(kind):
    """(name, python_interface type, native width, doc lines) of the fields Python shows."""
    out = []
    for f in kind.fields:
        t = PYTHON_TYPES[f.type]
        if t is not None:
            out.append((f.name, t[0], t[1], f.doc.split("\n")))
    return out


def enum_inc(kinds):
    names = [k.name for k in kinds]
    lines = [f"// Generated from {SRC} by codegen/gen_errors.py; do not edit.",
             "// Included at namespace scope by tarv_parser/preprocessor/error.hpp.",
             "enum class PreprocessorErrorKind : std::uint8_t {"]
    lines += [f"  {n}," for n in names]
    lines += ["};", f"inline constexpr std::size_t kPreprocessorErrorKindCount = {len(kinds)};",
              f"// The kinds that can leave the preprocessor come first: {len(public(kinds))}.",
              f"inline constexpr std::size_t kPublicPreprocessorErrorKindCount = {len(public(kinds))};",
              "inline constexpr std::string_view kPreprocessorErrorNames[] = {"]
    lines += [f'    "{n}",' for n in names]
    lines += ["};", "// Warnings are recorded but never make preprocessing fail.",
              "inline constexpr bool kPreprocessorErrorIsWarning[] = {"]
    lines += [f"    {'true' if k.role == 'warning' else 'false'},  // {k.name}" for k in kinds]
    lines += ["};", ""]
    return "\n".join(lines)


def structs_inc(kinds):
    lines = [f"// Generated from {SRC} by codegen/gen_errors.py; do not edit.",
             "// Included inside struct PreprocessorError: one struct per kind, then the union whose",
             "// alternative index is the kind number."]
    for k in kinds:
        fields = " ".join(f"{NATIVE_TYPES[f.type]} {f.name};" for f in k.fields)
        lines.append(f"struct {k.name} {{ {fields} }};")
    lines.append("using Value = std::variant<" + ", ".join(k.name for k in kinds) + ">;")
    return "\n".join(lines) + "\n"


def test_printer_inc(kinds):
    """One fields_of overload per kind: its fields in table order, a span as `@start..end`
    (`/start..end` right after another span), any other printed field after a space."""
    lines = [f"// Generated from {SRC} by codegen/gen_errors.py; do not edit.",
             "// Included by the preprocessor tests' pp_test_util.hpp after text_of, range and",
             "// verbose_str: what follows a kind's name when its error is printed."]
    for k in kinds:
        parts, after_span = [], False
        for f in k.fields:
            field = f"v.{f.name}"
            if f.type == "Span":
                parts.append(f'"{"/" if after_span else "@"}" + range({field})')
                after_span = True
            elif TEST_PRINTS[f.type] is not None:
                parts.append(TEST_PRINTS[f.type].format(f=field))
                after_span = False
        body = " + ".join(["std::string()"] + parts)
        param = "v" if parts else "/*v*/"
        lines.append(f"inline std::string fields_of(const PE::{k.name}& {param}) {{ return {body}; }}")
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("table")
    ap.add_argument("--enum", help="the kind enumeration, names and warning flags")
    ap.add_argument("--structs", help="the structs of the kinds")
    ap.add_argument("--test-printer", help="the preprocessor tests' printer of the kinds' fields")
    args = ap.parse_args()
    try:
        kinds = load(args.table)
    except TableError as e:
        raise SystemExit(f"gen_errors: {e}")
    if args.enum:
        write_if_changed(args.enum, enum_inc(kinds))
    if args.structs:
        write_if_changed(args.structs, structs_inc(kinds))
    if args.test_printer:
        write_if_changed(args.test_printer, test_printer_inc(kinds))


if __name__ == "__main__":
    main()
