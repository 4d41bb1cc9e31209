#!/usr/bin/env python3
"""Instruction counts of the statement benchmarks (bench/grammar/a6_4_statements_bench.cpp)
for machines without Google Benchmark: each input at depth N and 2N under
callgrind, with the ratio of the two (about 2 for linear growth).

  python3 bench/statements_callgrind.py build/tarv-dump [N]
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from parser_callgrind import count, nest  # noqa: E402


def cases(d):
    else_if = "if (a) x = 0;" + " else if (b) x = 1;" * (d * 5) + " else x = 2;"
    return [
        ("EventParentheses", "@" + nest(d, "(", "posedge clk", ")"), "clocking_event"),
        ("EventParenthesesOr", "@(" + nest(d, "(a or ", "b", ")") + ")", "clocking_event"),
        ("EventParenthesesFailing", "@" + nest(d, "(", "a or", ")"), "clocking_event"),
        ("IfWithoutElse", nest(d, "if (a) ", "x = 1;", ""), "statement"),
        ("ActionBlocksWithoutElse", nest(d, "wait_order (e) ", "x = 1;", ""), "statement"),
        ("IfAroundActionBlocks", nest(d, "if (a) wait_order (e) ", "x = 1;", ""), "statement"),
        ("BeginEnd", nest(d, "begin ", "x = 1;", " end"), "statement"),
        ("ElseIfChain(5N arms)", else_if, "statement"),
        ("FailingElseIfArms", nest(d, "if (a) x = 0; else if (b) begin ", "x = ", " end"), "statement"),
    ]


def main():
    tool = sys.argv[1]
    n = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    print(f"{'input':28} {'N=' + str(n):>14} {'N=' + str(2 * n):>14} {'ratio':>7}")
    with tempfile.TemporaryDirectory() as tmp:
        for (name, a, rule), (_, b, _) in zip(cases(n), cases(2 * n)):
            counts = []
            for i, src in enumerate((a, b)):
                path = os.path.join(tmp, f"{name}{i}.sv")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(src)
                counts.append(count(tool, rule, path))
            ratio = counts[1] / counts[0] if counts[0] else float("nan")
            print(f"{name:28} {counts[0]:>14,} {counts[1]:>14,} {ratio:>7.2f}")


if __name__ == "__main__":
    main()
