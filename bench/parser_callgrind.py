#!/usr/bin/env python3
"""Instruction counts of the expression benchmarks, for machines without Google
Benchmark or for comparisons that timing noise would blur.

Runs `tarv-dump --rule RULE FILE` under callgrind on the inputs of
parser_bench.cpp and prints the instructions spent inside parse_rule for each.
Compare two builds with --baseline: the ratio column is new / old.

  python3 bench/parser_callgrind.py build/tarv-dump [--baseline build-old/tarv-dump]
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile


def nest(depth, open_, inner, close):
    return open_ * depth + inner + close * depth


def cases(depth, chain):
    d = depth
    return [
        ("NestedParentheses", nest(d, "(", "a", ")") + " + b", "expression"),
        ("NestedCalls", nest(d, "f(", "a", ")"), "expression"),
        ("NestedConcatenations", nest(d, "{a, ", "b", "}"), "expression"),
        ("NestedConstantParentheses", nest(d, "(", "1", ")") + " - 1", "constant_expression"),
        ("NestedSelects", nest(d, "a[", "i", "]"), "expression"),
        ("NestedParenthesesFailing", nest(d, "(", "a +", ")"), "expression"),
        ("NestedMethodCalls", nest(d, "a.m(", "x", ")"), "expression"),
        ("NestedSystemCalls", nest(d, "$f(", "x", ", 1)"), "expression"),
        ("MethodChain", "a" + ".m()" * d, "subroutine_call"),
        ("NestedBraces", nest(d, "{", "a", "}"), "expression"),
        ("NestedMultipleConcatenations", nest(d, "{2{", "a", "}}"), "expression"),
        ("NestedStreaming", nest(d, "{>>{", "a", "}}"), "expression"),
        ("NestedLvalueBraces", nest(d, "{a, ", "b", "}"), "variable_lvalue"),
        ("NestedConstantCalls", nest(d, "f(", "1", ")") + " - 1", "constant_expression"),
        ("NestedCallsFailing", "(" + nest(d, "f(", "a", ")") + " + )", "expression"),
        ("NestedMethodCallsFailing", "(" + nest(d, "a.m(", "x", ")") + " + )", "expression"),
        ("NestedBracesFailing", nest(d, "{", "a +", "}"), "expression"),
        ("Chain", "a" + " + a" * (chain - 1), "expression"),
    ]


def count(tool, rule, path):
    with tempfile.NamedTemporaryFile(suffix=".out") as out:
        subprocess.run(
            ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out.name}",
             "--toggle-collect=*parse_rule*", tool, "--rule", rule, path],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        text = open(out.name, encoding="utf-8", errors="replace").read()
    m = re.search(r"^summary:\s+(\d+)", text, re.M) or re.search(r"^totals:\s+(\d+)", text, re.M)
    return int(m.group(1)) if m else 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("tool")
    ap.add_argument("--baseline")
    ap.add_argument("--depth", type=int, default=80)
    ap.add_argument("--chain", type=int, default=20000)
    args = ap.parse_args()
    total_new = total_old = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, src, rule in cases(args.depth, args.chain):
            path = os.path.join(tmp, name + ".sv")
            with open(path, "w", encoding="utf-8") as f:
                f.write(src)
            new = count(args.tool, rule, path)
            total_new += new
            line = f"{name:30} {new:>14,}"
            if args.baseline:
                old = count(args.baseline, rule, path)
                total_old += old
                line += f" {old:>14,} {new / old if old else 0:6.3f}"
            print(line, flush=True)
    if args.baseline:
        print(f"{'total':30} {total_new:>14,} {total_old:>14,} {total_new / total_old:6.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
