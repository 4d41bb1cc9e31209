#!/usr/bin/env python3
"""Turns tables/grammar.tsv (with tables/sections.tsv and tables/labels.tsv) into C++:

  --syntax-header  the NodeKind enum and name table, one variant enum per kind with
                   variants, the variant names (tarv_syntax/node_kind.inc)
  --labels-header  the Label enum and its texts (tarv_parser/labels.inc)
  --rules-header   the declaration of every rule in its section's namespace, and a
                   using-declaration of each in tarv_parser::parser::rules
  --rules-source   the rule registry and the bodies of the stub rules

A kind's number is its place among the kind rows. Refuses a table with duplicate
kind or rule names, unknown file keys, rows with neither a rule nor a stub, and
built rows whose source file does not exist.
"""
import argparse
import pathlib
import re
import sys

from table_files import TableError, rows_of, write_if_changed

CAMEL = re.compile(r"^[A-Z][A-Za-z0-9]*$")
RULE = re.compile(r"^[a-z][a-z0-9_]*$")
SIGNATURES = {"": "", "(power)": ", BindingPower min"}
ARGUMENTS = {"": "", "(power)": ", min"}


def fail(where, message):
    sys.exit(f"{where}: {message}")


def load_sections(path):
    sections = {}
    for where, (key, section, namespace, directory) in rows_of(path, 4):
        if key in sections:
            fail(where, f"section key {key!r} appears twice")
        if not re.match(r"^a\d+(_\d+)*_[a-z0-9_]+$", key):
            fail(where, f"{key!r} is not a section file name (aN_M_topic)")
        sections[key] = {"section": section, "namespace": namespace, "dir": directory}
    return sections


def load_labels(path):
    labels = []
    seen = set()
    for where, (name, text) in rows_of(path, 2):
        if not CAMEL.match(name):
            fail(where, f"{name!r} is not a CamelCase label name")
        if name in seen or text in {t for _, t in labels}:
            fail(where, f"label {name!r} or its text appears twice")
        seen.add(name)
        labels.append((name, text))
    return labels


def load_grammar(path, sections, src_root):
    kinds = []
    rules = []
    rule_names = set()
    for where, (kind, variants, rule, file, status) in rows_of(path, 5):
        if status not in ("built", "stub"):
            fail(where, f"status must be built or stub, not {status!r}")
        if rule == "-":
            fail(where, "a row needs a rule (a stub if it is not written yet)")
        m = re.match(r"^([a-z][a-z0-9_]*)(\(\w+\))?$", rule)
        if not m:
            fail(where, f"{rule!r} is not a rule name")
        name, signature = m.group(1), m.group(2) or ""
        if signature not in SIGNATURES:
            fail(where, f"unknown signature {signature!r}")
        if name in rule_names:
            fail(where, f"rule {name!r} appears twice")
        rule_names.add(name)
        if file != "-" and file not in sections:
            fail(where, f"unknown file key {file!r} (not in sections.tsv)")
        if status == "built":
            if file == "-":
                fail(where, f"built rule {name!r} needs a file")
            if src_root:
                src = pathlib.Path(src_root) / sections[file]["dir"] / f"{file}.cpp"
                if not src.exists():
                    fail(where, f"built rule {name!r}: {src} does not exist")
        if kind != "-":
            if not CAMEL.match(kind):
                fail(where, f"{kind!r} is not a CamelCase kind name")
            if kind in {k["name"] for k in kinds}:
                fail(where, f"kind {kind!r} appears twice")
            names = [] if variants == "-" else variants.split(" ")
            for v in names:
                if not CAMEL.match(v):
                    fail(where, f"variant {v!r} of {kind} is not a CamelCase name")
            if len(set(names)) != len(names):
                fail(where, f"{kind} names a variant twice")
            if len(names) == 1:
                fail(where, f"{kind} has one variant: leave a kind without alternatives at `-`")
            kinds.append({"name": kind, "variants": names, "rule": name})
        elif variants != "-":
            fail(where, "a row without a kind has no variants")
        fn = name if "_parser" in name else f"{name}_parser"
        rules.append({"name": name, "fn": fn, "signature": signature, "file": file, "status": status})
    if not kinds:
        fail(path, "no node kinds")
    return kinds, rules


GENERATED = "// Generated from tables/grammar.tsv by codegen/gen_grammar.py; do not edit."


def syntax_header(kinds):
    count = len(kinds)
    out = [GENERATED, "#pragma once", "#include <cstdint>", "#include <string_view>", "",
           "namespace tarv_syntax {", "",
           f"inline constexpr std::uint16_t kNodeKindCount = {count};", "",
           "enum class NodeKind : std::uint16_t {"]
    out += [f"  {k['name']} = {i}," for i, k in enumerate(kinds)]
    out += ["};", "", "inline constexpr std::string_view kNodeKindNames[kNodeKindCount] = {"]
    out += [f'    "{k["name"]}",' for k in kinds]
    out += ["};", ""]
    # Variant names, flat, with each kind's first index and count.
    flat, first, n = [], [], []
    for k in kinds:
        first.append(len(flat))
        n.append(len(k["variants"]))
        flat += k["variants"]
    out += [f"inline constexpr std::string_view kVariantNames[{max(len(flat), 1)}] = {{"]
    out += [f'    "{v}",' for v in flat] or ['    "",']
    out += ["};",
            "inline constexpr std::uint16_t kVariantFirst[kNodeKindCount] = {" + ", ".join(map(str, first)) + "};",
            "inline constexpr std::uint8_t kVariantCount[kNodeKindCount] = {" + ", ".join(map(str, n)) + "};",
            "",
            "// One enumeration per kind with variants, in the table's order: a rule names",
            "// `PrimaryVariant::Cast`, never a bare number.",
            "namespace variants {",
            "",
            "// The kind a variant enumeration belongs to.",
            "template <class V>",
            "struct VariantKind;",
            ""]
    for k in kinds:
        if not k["variants"]:
            continue
        name = k["name"]
        out.append(f"enum class {name}Variant : std::uint16_t {{ " +
                   ", ".join(f"{v} = {i}" for i, v in enumerate(k["variants"])) + " };")
        out.append(f"template <> struct VariantKind<{name}Variant> {{ "
                   f"static constexpr NodeKind kind = NodeKind::{name}; }};")
    out += ["", "}  // namespace variants", "", "}  // namespace tarv_syntax", ""]
    return "\n".join(out)


def labels_header(labels):
    out = ["// Generated from tables/labels.tsv by codegen/gen_grammar.py; do not edit.", "#pragma once",
           "#include <cstdint>", "#include <string_view>", "", "namespace tarv_parser::error {", "",
           f"inline constexpr std::uint16_t kLabelCount = {len(labels)};", "",
           "enum class Label : std::uint16_t {"]
    out += [f"  {name} = {i}," for i, (name, _) in enumerate(labels)]
    out += ["};", "", "inline constexpr std::string_view kLabelTexts[kLabelCount] = {"]
    out += ['    "' + text.replace("\\", "\\\\").replace('"', '\\"') + '",' for _, text in labels]
    out += ["};", "", "}  // namespace tarv_parser::error", ""]
    return "\n".join(out)


def namespace_of(rule, sections):
    return sections[rule["file"]]["namespace"] if rule["file"] != "-" else "stubs"


def rules_header(rules, sections):
    out = [GENERATED, "// Every rule of the grammar, declared in its section's namespace and made",
           "// visible to every rule file through tarv_parser::parser::rules.",
           "#pragma once", '#include "tarv_parser/parser/token_stream.hpp"', "",
           "namespace tarv_parser::parser {", ""]
    by_ns = {}
    for r in rules:
        by_ns.setdefault(namespace_of(r, sections), []).append(r)
    for ns, rs in by_ns.items():
        out.append(f"namespace {ns} {{")
        for r in rs:
            out.append(f"Result<Piece> {r['fn']}(TokenStream& s{SIGNATURES[r['signature']]});")
        out += [f"}}  // namespace {ns}", ""]
    out.append("namespace rules {")
    for ns, rs in by_ns.items():
        for r in rs:
            out.append(f"using {ns}::{r['fn']};")
    out += ["}  // namespace rules", "",
            "namespace grammar {}",
            "// Rule files call every rule unqualified, and write rules with the combinators."]
    for ns in by_ns:
        out.append(f"namespace {ns} {{ using namespace ::tarv_parser::parser::rules; "
                   f"using namespace ::tarv_parser::parser::grammar; }}")
    out += ["", "}  // namespace tarv_parser::parser", ""]
    return "\n".join(out)


def rules_source(rules, sections):
    stubs = [r for r in rules if r["status"] == "stub"]
    out = [GENERATED, "// The rule registry and the stub rules.", '#include <cstdint>',
           '#include "tarv_parser/parser/parse.hpp"', '#include "tarv_parser/parser/rules.hpp"',
           '#include "tarv_parser/parser/utils.hpp"', "",
           "namespace tarv_parser::parser {", "",
           "namespace {",
           f"constexpr std::uint32_t kStubCount = {len(stubs)};",
           "constexpr std::string_view kStubNames[kStubCount + 1] = {"]
    out += [f'    "{r["name"]}",' for r in stubs]
    out += ['    "",', "};",
            "// Which stubs the calling thread's parses reached since the last clear,",
            "// kept only while a test asks for it: parses for users pay one load.",
            "bool g_track_stubs = false;",
            "thread_local std::uint64_t t_stub_hits[(kStubCount + 63) / 64 + 1];",
            "",
            "[[gnu::noinline]] void record_stub(std::uint32_t stub) noexcept {",
            "  t_stub_hits[stub / 64] |= std::uint64_t{1} << (stub % 64);",
            "}",
            "",
            "// Fails as a rule matching nothing would: a Backtrack at the current token",
            "// with no expectation.",
            "Result<Piece> stub_reached(TokenStream& s, std::uint32_t stub) noexcept {",
            "  if (g_track_stubs) [[unlikely]]",
            "    record_stub(stub);",
            "  return backtrack_here(s);",
            "}",
            "}  // namespace", ""]
    for i, r in enumerate(stubs):
        ns = namespace_of(r, sections)
        out.append(f"Result<Piece> {ns}::{r['fn']}(TokenStream& s{SIGNATURES[r['signature']]}) {{ "
                   + ("(void)min; " if r["signature"] else "") + f"return stub_reached(s, {i}); }}")
    out += ["", "namespace {", "// The top rule first, then the table's order.", "constexpr RuleEntry kRules[] = {"]
    for r in sorted(rules, key=lambda r: r["name"] != "source_text"):
        if r["signature"]:
            continue
        ns = namespace_of(r, sections)
        out.append(f'    {{"{r["fn"]}", "{r["name"]}", &{ns}::{r["fn"]}, {str(r["status"] == "stub").lower()}}},')
    out += ["};", "constexpr PowerRuleEntry kPowerRules[] = {"]
    for r in rules:
        if not r["signature"]:
            continue
        ns = namespace_of(r, sections)
        out.append(f'    {{"{r["fn"]}", "{r["name"]}", &{ns}::{r["fn"]}}},')
    out += ["};", "}  // namespace", "",
            "std::span<const RuleEntry> rule_registry() noexcept { return kRules; }",
            "std::span<const PowerRuleEntry> power_rule_registry() noexcept { return kPowerRules; }", "",
            "std::vector<std::string_view> reached_stubs() {",
            "  std::vector<std::string_view> out;",
            "  for (std::uint32_t i = 0; i < kStubCount; ++i)",
            "    if (t_stub_hits[i / 64] >> (i % 64) & 1) out.push_back(kStubNames[i]);",
            "  return out;",
            "}", "",
            "void clear_reached_stubs() noexcept {",
            "  g_track_stubs = true;",
            "  for (auto& w : t_stub_hits) w = 0;",
            "}", "",
            "}  // namespace tarv_parser::parser", ""]
    return "\n".join(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("grammar")
    ap.add_argument("--sections", required=True)
    ap.add_argument("--labels", required=True)
    ap.add_argument("--src-root", help="tarv-parser/src/parser, to check that built rules' files exist")
    ap.add_argument("--syntax-header")
    ap.add_argument("--labels-header")
    ap.add_argument("--rules-header")
    ap.add_argument("--rules-source")
    args = ap.parse_args()
    try:
        sections = load_sections(args.sections)
        labels = load_labels(args.labels)
        kinds, rules = load_grammar(args.grammar, sections, args.src_root)
    except TableError as e:
        sys.exit(str(e))
    if args.syntax_header:
        write_if_changed(args.syntax_header, syntax_header(kinds))
    if args.labels_header:
        write_if_changed(args.labels_header, labels_header(labels))
    if args.rules_header:
        write_if_changed(args.rules_header, rules_header(rules, sections))
    if args.rules_source:
        write_if_changed(args.rules_source, rules_source(rules, sections))


if __name__ == "__main__":
    main()
