#!/usr/bin/env python3
"""Writes long, varied expressions, one per line, for tarv_arena_stats --lines:
operators of every precedence, unary
operators, parentheses, calls, system calls, method calls, selects, part
selects, concatenations, replications, conditionals and literals. The same seed
gives the same file.

  python3 bench/gen_expressions.py OUT [--lines 200] [--size 300] [--seed 1]
"""
import argparse
import random

BINARY = ["+", "-", "*", "/", "%", "==", "!=", "===", "<", "<=", ">", ">=", "&&", "||",
          "&", "|", "^", "<<", ">>", ">>>", "**"]
UNARY = ["-", "~", "!", "&", "|", "^", "~&"]
LEAVES = ["a", "b", "c", "data", "x", "8'hFF", "4'b10x1", "3", "12", "3.5", "'1", "\"str\"", "a.b.c"]


def expr(r, budget):
    """An expression of about `budget` tokens."""
    if budget <= 1:
        return r.choice(LEAVES)
    k = r.random()
    if k < 0.45:
        left = r.randint(1, budget - 1)
        return f"{expr(r, left)} {r.choice(BINARY)} {expr(r, budget - left)}"
    if k < 0.52:
        return f"{r.choice(UNARY)}{primary(r, budget - 1)}"
    if k < 0.60:
        third = max(1, budget // 3)
        return f"{expr(r, third)} ? {expr(r, third)} : {expr(r, budget - 2 * third)}"
    return primary(r, budget)


def primary(r, budget):
    if budget <= 2:
        return r.choice(LEAVES)
    k = r.random()
    inner = budget - 2
    if k < 0.30:
        return f"({expr(r, inner)})"
    if k < 0.45:
        return f"{r.choice(['f', 'g', '$clog2', '$signed'])}({args(r, inner)})"
    if k < 0.52:
        return f"obj.m({args(r, inner)})"
    if k < 0.65:
        return f"{{{args(r, inner)}}}"
    if k < 0.70:
        return f"{{2{{{expr(r, inner)}}}}}"
    if k < 0.80:
        return f"mem[{expr(r, inner)}]"
    if k < 0.85:
        # Bounds in parentheses: a bare `?:` bound would read as the range's colon.
        return f"v[({expr(r, inner // 2)}):({expr(r, inner - inner // 2)})]"
    if k < 0.90:
        return f"v[({expr(r, inner)}) +: 4]"
    return f"({expr(r, inner)})"


def args(r, budget):
    n = r.randint(1, 3)
    share = max(1, budget // n)
    return ", ".join(expr(r, share) for _ in range(n))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--lines", type=int, default=200)
    ap.add_argument("--size", type=int, default=300)
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    r = random.Random(a.seed)
    lines = [expr(r, a.size) for _ in range(a.lines)]
    with open(a.out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
