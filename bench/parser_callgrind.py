#!/usr/bin/env python3
"""Instruction counts of the parser's linearity benchmarks, for machines without Google Benchmark
or for comparisons that timing noise would blur.

Runs `tarv-dump --rule RULE FILE` under callgrind on the inputs of the benchmarks and counts the
instructions of the parse alone: tarv-dump's measured_rule_parse, the driver's parse of the lexed
tokens (both passes when the first fails, on the calling stack or the parse's own), without
reading, lexing or printing, and without the first-set analysis a process runs once. Groups of
cases, by the benchmark whose inputs they are:

  expressions  parser_bench.cpp                              (--depth 80, --chain 20000)
  assertions   grammar/a2_10_assertion_declarations_bench.cpp (--depth 100, --chain 5000)
  statements   grammar/a6_4_statements_bench.cpp               (--depth 100)

Each case runs at N and 2N with the ratio of the two counts: about 2 where parsing is linear.
With --baseline, each case runs at N under both tools instead, with the ratio new / old. A case
whose run fails or counts nothing stops the script with status 1 and says why.

  python3 bench/parser_callgrind.py build/tarv-dump [GROUP...] [--depth N] [--chain N]
      [--baseline build-old/tarv-dump] [-j JOBS]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The function of tarv-dump that holds the parse and nothing else.
ANCHOR = "measured_rule_parse"


def nest(depth, open_, inner, close):
    return open_ * depth + inner + close * depth


def chain(n, first, link):
    return first + link * (n - 1)


def expressions(d, c):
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
        ("Chain", chain(c, "a", " + a"), "expression"),
    ]


def assertions(d, c):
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


def statements(d, _c):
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


# name: (cases(depth, chain), default depth, default chain)
GROUPS = {
    "expressions": (expressions, 80, 20000),
    "assertions": (assertions, 100, 5000),
    "statements": (statements, 100, 0),
}


class CountFailed(Exception):
    pass


class Run:
    """One `tarv-dump --rule` under callgrind, started at once; count() waits for it."""

    def __init__(self, tool, rule, path, tmp):
        self.tool = tool
        fd, self.out = tempfile.mkstemp(suffix=".callgrind", dir=tmp)
        os.close(fd)
        self.err = self.out + ".stderr"
        cmd = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={self.out}",
               f"--toggle-collect=*{ANCHOR}*", tool, "--rule", rule, path]
        with open(self.err, "wb") as err:
            self.proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=err)

    def count(self):
        status = self.proc.wait()
        with open(self.out, encoding="utf-8", errors="replace") as f:
            m = re.search(r"^(?:summary|totals):\s+(\d+)", f.read(), re.M)
        with open(self.err, encoding="utf-8", errors="replace") as f:
            # Valgrind's own report lines (==PID==) say nothing of why a run failed.
            stderr = [line for line in f.read().splitlines() if line and not re.match(r"==\d+==", line)]
        tail = "".join("\n  " + line for line in stderr[-8:])
        if m is None:
            raise CountFailed(f"valgrind wrote no profile (exit status {status}){tail}")
        # tarv-dump: 0 parsed, 1 rejected; anything else is no parse to count.
        if status not in (0, 1):
            raise CountFailed(f"{self.tool} ended with status {status}{tail}")
        n = int(m.group(1))
        if n == 0:
            raise CountFailed(f"callgrind collected nothing: {self.tool} has no {ANCHOR} "
                              "(a tarv-dump older than this script?)")
        return n


def counts_in_order(specs, jobs, tmp):
    """The count of each (tool, rule, source, what) of `specs`, in order, with up to `jobs` runs
    at once; raises CountFailed naming `what` of the first that fails."""
    running = []
    started = 0
    for spec in specs:
        while started < len(specs) and len(running) < jobs:
            tool, rule, src, _ = specs[started]
            path = os.path.join(tmp, f"case{started}.sv")
            with open(path, "w", encoding="utf-8") as f:
                f.write(src)
            running.append(Run(tool, rule, path, tmp))
            started += 1
        run = running.pop(0)
        try:
            n = run.count()
        except CountFailed as e:
            for other in running:
                other.proc.kill()
                other.proc.wait()
            raise CountFailed(f"{spec[3]}: {e}") from None
        yield n


def count_group(group, args, tmp):
    """Prints a line per case of `group`: its counts at N and 2N, or at N under the tool and the
    baseline, and their ratio."""
    cases, depth, chain_n = GROUPS[group]
    depth = args.depth or depth
    chain_n = args.chain or chain_n
    small = cases(depth, chain_n)
    if args.baseline:
        specs = [(tool, rule, src, f"{group} {name} under {tool}")
                 for name, src, rule in small for tool in (args.tool, args.baseline)]
        heads = ("new", "old", "new/old")
    else:
        specs = [(args.tool, rule, src, f"{group} {name} at {label}")
                 for (name, src1, rule), (_, src2, _) in zip(small, cases(2 * depth, 2 * chain_n))
                 for src, label in ((src1, "N"), (src2, "2N"))]
        heads = ("N", "2N", "ratio")
    size = f"depth {depth}" + (f", chain {chain_n}" if chain_n else "")
    print(f"{group + ' (N: ' + size + ')':40} {heads[0]:>14} {heads[1]:>14} {heads[2]:>8}", flush=True)
    counts = counts_in_order(specs, max(1, args.jobs), tmp)
    total = [0, 0]
    for name, _, _ in small:
        a, b = next(counts), next(counts)
        total[0] += a
        total[1] += b
        print(f"{name:40} {a:>14,} {b:>14,} {b / a if not args.baseline else a / b:8.3f}", flush=True)
    if args.baseline:
        print(f"{'total':40} {total[0]:>14,} {total[1]:>14,} {total[0] / total[1]:8.3f}", flush=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("tool", help="a tarv-dump (build/tarv-dump: configured with -DTARV_BUILD_TESTS=ON)")
    ap.add_argument("groups", nargs="*", metavar="GROUP", help="of " + ", ".join(GROUPS) + " (default: all)")
    ap.add_argument("--depth", type=int, help="N for nests (default: the group's)")
    ap.add_argument("--chain", type=int, help="N for the long chains (default: the group's)")
    ap.add_argument("--baseline", help="another tarv-dump: count each case at N under both")
    ap.add_argument("-j", "--jobs", type=int, default=1, help="runs at once (default 1)")
    args = ap.parse_args()
    for g in args.groups:
        if g not in GROUPS:
            ap.error(f"no group {g!r} (groups: {', '.join(GROUPS)})")
    if shutil.which("valgrind") is None:
        print("parser_callgrind: valgrind not found on PATH; nothing counted", file=sys.stderr)
        return 1
    tools = [args.tool] + ([args.baseline] if args.baseline else [])
    for tool in tools:
        if not (os.path.isfile(tool) and os.access(tool, os.X_OK)):
            print(f"parser_callgrind: {tool} is not an executable file", file=sys.stderr)
            return 1

    with tempfile.TemporaryDirectory() as tmp:
        for group in args.groups or list(GROUPS):
            try:
                count_group(group, args, tmp)
            except CountFailed as e:
                print(f"parser_callgrind: {e}", file=sys.stderr)
                return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
