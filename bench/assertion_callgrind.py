#!/usr/bin/env python3
"""Instruction counts of the property and sequence benchmarks at a depth and at
twice that depth, for machines without Google Benchmark. Linear parsing shows a
ratio of about 2 in the last column.

Runs `tarv-dump --rule RULE FILE` under callgrind on the inputs of
grammar/a2_10_assertion_declarations_bench.cpp and counts the instructions spent
inside parse_rule.

  python3 bench/assertion_callgrind.py build/tarv-dump [--depth 100] [--chain 5000]
"""
import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from parser_callgrind import count, nest  # noqa: E402


def chain(n, first, link):
    return first + link * (n - 1)


def cases(d, c):
    return [
        ("NestedPropertyParentheses", nest(d, "(", "a |-> b", ")"), "property_expr"),
        ("NestedSequenceParentheses", nest(d, "(", "a ##1 b", ")"), "sequence_expr"),
        ("NestedSequenceParenthesesFailing", nest(d, "(", "a and not b", ")"), "sequence_expr"),
        ("NestedParenthesesAndNot", nest(d, "(", "a and not b", ")"), "property_expr"),
        ("NestedNot", nest(d, "not ", "a", ""), "property_expr"),
        ("NestedNexttime", nest(d, "nexttime [1] ", "a", ""), "property_expr"),
        ("NestedAlways", nest(d, "always ", "a |-> b", ""), "property_expr"),
        ("NestedIf", nest(d, "if (c) ", "a", " else b"), "property_expr"),
        ("NestedClockingEvents", nest(d, "@(posedge clk) ", "not a", ""), "property_expr"),
        ("NestedFirstMatch", nest(d, "first_match(", "a ##1 b", ", x = 1)"), "sequence_expr"),
        ("DelayChain", chain(d, "a", " ##1 a"), "sequence_expr"),
        ("LeadingDelayChain", nest(d, "##1 ", "a", ""), "sequence_expr"),
        ("UntilChain", chain(d, "a", " until a"), "property_expr"),
        ("ImpliesChain", chain(d, "a", " implies a"), "property_expr"),
        ("ImplicationChain", chain(d, "a", " |-> a"), "property_expr"),
        ("AndChain", chain(c, "a", " and a"), "property_expr"),
        ("AndNotChain", chain(c, "a", " and not a"), "property_expr"),
    ]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("tool")
    ap.add_argument("--depth", type=int, default=100)
    ap.add_argument("--chain", type=int, default=5000)
    args = ap.parse_args()
    print(f"{'':34} {'N':>14} {'2N':>14}  ratio")
    with tempfile.TemporaryDirectory() as tmp:
        small = cases(args.depth, args.chain)
        large = cases(2 * args.depth, 2 * args.chain)
        for (name, src1, rule), (_, src2, _) in zip(small, large):
            counts = []
            for i, src in enumerate((src1, src2)):
                path = os.path.join(tmp, f"{name}{i}.sv")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(src)
                counts.append(count(args.tool, rule, path))
            ratio = counts[1] / counts[0] if counts[0] else 0
            print(f"{name:34} {counts[0]:>14,} {counts[1]:>14,} {ratio:6.2f}", flush=True)


if __name__ == "__main__":
    main()
