#!/usr/bin/env python3
"""Turns tables/tokens.tsv into the C++ token-kind header and the lexer's literal rules."""
import argparse
import pathlib
import sys

from table_files import TableError, rows_of, write_if_changed

GROUPS = {"keyword", "directive", "operator", "special", "system", "text", "other"}


def load(path):
    rows = []
    for where, (num, name, group, lexeme, display, canonical) in rows_of(path, 6):
        if not num.isdigit() or int(num) != len(rows):
            raise TableError(f"{where}: kind numbers must run 0, 1, 2, ... (found {num})")
        if group not in GROUPS:
            raise TableError(f"{where}: unknown group {group!r}")
        if (group == "text") != (display != ""):
            raise TableError(f"{where}: only text-carrying kinds have a display template")
        if (lexeme == "") != (group in ("text", "other")):
            raise TableError(f"{where}: literal kinds, and only they, have a source text")
        if group == "text" and display.count("{}") != 1:
            raise TableError(f"{where}: display template needs exactly one '{{}}'")
        rows.append(dict(num=int(num), name=name, group=group,
                         lexeme=lexeme or None,
                         display=display or None,
                         canonical=canonical))
    names = [r["name"] for r in rows]
    dup = {n for n in names if names.count(n) > 1}
    if dup:
        raise TableError(f"{path}: duplicate kind names {sorted(dup)}")
    lex = [r["lexeme"] for r in rows if r["lexeme"]]
    dupl = {x for x in lex if lex.count(x) > 1}
    if dupl:
        raise TableError(f"{path}: duplicate source texts {sorted(dupl)}")
    return rows


def cstr(s):
    out = []
    for b in s.encode("utf-8"):
        c = chr(b)
        if c in '"\\':
            out.append("\\" + c)
        elif 0x20 <= b < 0x7F:
            out.append(c)
        else:
            out.append(f"\\x{b:02x}\"\"")
    return '"' + "".join(out) + '"'


def header(rows, src):
    text_rows = [r for r in rows if r["group"] == "text"]
    first_text, last_text = text_rows[0]["num"], text_rows[-1]["num"]
    assert [r["num"] for r in text_rows] == list(range(first_text, last_text + 1))
    o = [f"// Generated from {src} by codegen/gen_tokens.py; do not edit.",
         "#pragma once", "#include <cstdint>", "#include <string_view>", "",
         "namespace tarv_parser::lexer::tokens {", "",
         f"inline constexpr std::uint32_t kTokenKindCount = {len(rows)};",
         f"inline constexpr std::uint32_t kFirstTextKind = {first_text};",
         f"inline constexpr std::uint32_t kLastTextKind = {last_text};", "",
         "enum class TokenKind : std::uint32_t {"]
    o += [f"  {r['name']} = {r['num']}," for r in rows]
    o += ["};", ""]
    # One blob with every canonical text, plus start and length tables indexed by kind.
    blob, starts, lens = [], [], []
    pos = 0
    for r in rows:
        b = r["canonical"].encode("utf-8")
        starts.append(pos); lens.append(len(b)); blob.append(r["canonical"]); pos += len(b)
    o.append("inline constexpr char kCanonicalBlob[] =")
    o += [f"    {cstr(t)}" for t in blob]
    o.append(";")
    o.append("inline constexpr std::uint16_t kCanonicalStart[] = {" + ", ".join(map(str, starts)) + "};")
    o.append("inline constexpr std::uint8_t kCanonicalLen[] = {" + ", ".join(map(str, lens)) + "};")
    o.append("")
    o.append("inline constexpr std::string_view kKindNames[] = {")
    o += [f"    {cstr(r['name'])}," for r in rows]
    o.append("};")
    o.append("")
    o.append("// Display templates of the text-carrying kinds, split around the text.")
    o.append("inline constexpr std::string_view kDisplayPrefix[] = {")
    o += [f"    {cstr(r['display'].split('{}')[0])}," for r in text_rows]
    o.append("};")
    o.append("inline constexpr std::string_view kDisplaySuffix[] = {")
    o += [f"    {cstr(r['display'].split('{}')[1])}," for r in text_rows]
    o.append("};")
    o += ["", "}  // namespace tarv_parser::lexer::tokens", ""]
    return "\n".join(o)


def re2c_rules(rows, src):
    o = [f"// Generated from {src} by codegen/gen_tokens.py; do not edit.",
         "// One re2c rule per literal kind, in kind order; LITERAL(kind) is the lexer's action."]
    for r in rows:
        if r["lexeme"]:
            o.append(f"{cstr(r['lexeme'])} {{ LITERAL({r['name']}); }}")
    return "\n".join(o) + "\n"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("table")
    ap.add_argument("--header")
    ap.add_argument("--re2c")
    a = ap.parse_args()
    try:
        rows = load(a.table)
    except TableError as e:
        sys.exit(str(e))
    src = pathlib.Path(a.table).name
    if a.header:
        write_if_changed(a.header, header(rows, "tables/" + src))
    if a.re2c:
        write_if_changed(a.re2c, re2c_rules(rows, "tables/" + src))


if __name__ == "__main__":
    main()
