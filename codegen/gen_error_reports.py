#!/usr/bin/env python3
"""Turns tables/error_reports.tsv into the C++ that fills in each error kind's report: a public
fragment of templates, one per kind, generic over the error's fields (so the native errors and
the binding's copies of them report alike), and the native report functions built on them."""
import argparse
import re
import sys

from table_files import TableError, rows, write_if_changed

SEVERITIES = ("Error", "Warning", "Advice", "Note")
REPORT_KINDS = ("Error", "Warning")
PARSE_ERROR = "ParseError"
PARSE_FIELDS = ("found", "expected")
DELEGATE = "as " + PARSE_ERROR
IDENT = r"[A-Za-z_][A-Za-z0-9_]*"
PLACEHOLDER = re.compile(r"\{(" + IDENT + r")(\.text)?\}")
CONDITION = re.compile(r"^if (" + IDENT + r") is (" + IDENT + r") then (.*) else (.*)$")
CODE = re.compile(r"^(P|PP)([1-9][0-9]*)$")


def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def pieces(template, where):
    """The template as literal texts and (field, wants_text) placeholders, in order."""
    out, at = [], 0
    for m in PLACEHOLDER.finditer(template):
        literal = template[at:m.start()]
        if "{" in literal or "}" in literal:
            raise TableError(f"{where}: stray brace in {template!r}")
        if literal:
            out.append(literal)
        out.append((m.group(1), bool(m.group(2))))
        at = m.end()
    literal = template[at:]
    if "{" in literal or "}" in literal:
        raise TableError(f"{where}: stray brace in {template!r}")
    if literal:
        out.append(literal)
    return out


def text_expr(template, where, obj, allowed=None, filler="f"):
    """A C++ expression of type std::string that fills in `template` from `obj`'s fields, each
    turned into text by the filler object `filler` (f(field), f.text(token))."""
    parts = []
    for p in pieces(template, where):
        if isinstance(p, str):
            parts.append(cpp_string(p))
            continue
        field, wants_text = p
        if allowed is not None and (field not in allowed or wants_text):
            raise TableError(f"{where}: the {PARSE_ERROR} row knows only {{found}} and {{expected}}, not {{{field}}}")
        ref = f"{obj}{field}"
        if filler is None:
            parts.append(ref)
        else:
            parts.append(f"{filler}.text({ref})" if wants_text else f"{filler}({ref})")
    if not parts:
        return "std::string()"
    if len(parts) == 1 and parts[0].startswith('"'):
        return f"std::string({parts[0]})"
    return "cat({" + ", ".join(parts) + "})"


def load(path):
    entries, names = [], set()
    for where, cols in rows(path):
        if len(cols) < 5 or (len(cols) - 5) % 3:
            raise TableError(f"{where}: a row has five columns and three more per label, found {len(cols)}")
        name, code, level, primary, message = cols[:5]
        labels = [tuple(cols[i:i + 3]) for i in range(5, len(cols), 3)]
        if not re.fullmatch(IDENT, name) or name in names:
            raise TableError(f"{where}: kind name {name!r} is not an identifier or appears twice")
        names.add(name)
        if not CODE.match(code):
            raise TableError(f"{where}: report code {code!r} is not P<n> or PP<n>")
        if level not in REPORT_KINDS:
            raise TableError(f"{where}: report kind {level!r} is not one of {', '.join(REPORT_KINDS)}")
        for field in [primary] + [l[0] for l in labels]:
            if not re.fullmatch(IDENT, field):
                raise TableError(f"{where}: span field {field!r} is not an identifier")
        for _, kind, _ in labels:
            if kind not in SEVERITIES:
                raise TableError(f"{where}: label kind {kind!r} is not one of {', '.join(SEVERITIES)}")
        if message == DELEGATE and labels:
            raise TableError(f"{where}: a row reported {DELEGATE} takes its labels from that row")
        if message != DELEGATE and not labels:
            raise TableError(f"{where}: a report has at least one label")
        entries.append((where, name, code, level, primary, message, labels))
    parse_rows = [r for r in entries if r[1] == PARSE_ERROR]
    if not parse_rows:
        raise TableError(f"{path}: the {PARSE_ERROR} row is missing")
    where, _, code, level, primary, message, labels = parse_rows[0]
    if not code.startswith("P") or code.startswith("PP"):
        raise TableError(f"{where}: the {PARSE_ERROR} code is P<n>")
    if primary != "span" or len(labels) != 1 or labels[0][0] != "span":
        raise TableError(f"{where}: the {PARSE_ERROR} row has the primary field span and one label on it")
    used = sorted(int(CODE.match(r[2]).group(2)) for r in entries if r[2].startswith("PP"))
    if used and sorted(set(used)) != list(range(1, max(used) + 1)):
        raise TableError(f"{path}: the PP codes must run from PP1 without gaps, found {sorted(set(used))}")
    return entries


def generate_rows(rows, table, script):
    """The public fragment: the parse error's texts and one template per error kind."""
    out = [f"// Generated from {table} by {script}; do not edit.",
           "// Included by tarv_parser/report/error_report_rows.hpp, inside its namespace.",
           ""]
    parse = next(r for r in rows if r[1] == PARSE_ERROR)
    where, _, code, level, _, message, labels = parse
    out += [f"inline constexpr std::string_view kParseErrorCode = {cpp_string(code)};",
            f"inline constexpr Severity kParseErrorKind = Severity::{level};",
            f"inline constexpr Severity kParseErrorLabelKind = Severity::{labels[0][1]};",
            "",
            "inline std::string parse_error_message(std::string_view found, std::string_view expected) {",
            f"  return {text_expr(message, where, '', PARSE_FIELDS, None)};",
            "}",
            "",
            "inline std::string parse_error_label(std::string_view found, std::string_view expected) {",
            "  (void)expected;",
            f"  return {text_expr(labels[0][2], where, '', PARSE_FIELDS, None)};",
            "}",
            ""]
    for where, name, code, level, primary, message, labels in rows:
        if name == PARSE_ERROR:
            continue
        out += ["template <class B, class F, class E>",
                f"typename B::Result report_{name}(B& b, const F& f, const E& e) {{"]
        if message == DELEGATE:
            out += ["  (void)f;", f"  return b.parse_error(e.{primary}, {cpp_string(code)});", "}", ""]
            continue
        cond = CONDITION.match(message)
        if cond:
            field, kind, then_t, else_t = cond.groups()
            msg = (f"f.is(e.{field}, lexer::tokens::TokenKind::{kind})\n"
                   f"      ? {text_expr(then_t, where, 'e.')}\n"
                   f"      : {text_expr(else_t, where, 'e.')}")
        else:
            msg = text_expr(message, where, "e.")
        if not any(isinstance(p, tuple) for t in [message] + [l[2] for l in labels]
                   for p in pieces(t, where)) and not cond:
            out.append("  (void)f;")
        out.append(f"  b.report(Severity::{level}, e.{primary}, {cpp_string(code)}, {msg});")
        for span, kind, text in labels:
            out.append(f"  b.label(e.{span}, Severity::{kind}, {text_expr(text, where, 'e.')});")
        out += ["  return b.done();", "}", ""]
    return "\n".join(out)


def generate(rows, table, script):
    """The native fragment: each kind's report of the native error, through its template."""
    out = [f"// Generated from {table} by {script}; do not edit.",
           "// Included by error_reports.cpp, inside its namespace, after its builder and filler.",
           ""]
    kinds = [r[1] for r in rows if r[1] != PARSE_ERROR]
    for name in kinds:
        out += [f"inline OsResult<ErrorReport> report_of(const PE::{name}& e) {{",
                "  NativeBuilder b;",
                f"  return rows::report_{name}(b, NativeFiller{{}}, e);", "}", ""]
    out += [f"// Kinds with a row, in table order: {len(kinds)}.",
            f"inline constexpr std::size_t kReportedKinds = {len(kinds)};",
            ""]
    return "\n".join(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("table")
    ap.add_argument("--out", required=True, help="the native C++ fragment to write")
    ap.add_argument("--rows-out", required=True, help="the public fragment of templates to write")
    args = ap.parse_args()
    try:
        entries = load(args.table)
    except TableError as e:
        sys.exit(str(e))
    where = ("tables/error_reports.tsv", "codegen/gen_error_reports.py")
    write_if_changed(args.out, generate(entries, *where))
    write_if_changed(args.rows_out, generate_rows(entries, *where))


if __name__ == "__main__":
    main()
