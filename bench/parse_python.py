#!/usr/bin/env python3
"""Times tarv_python.parse from a Python str to ParserResult.Ok on the sv-tests corpus (each file
that parses on its own) and on a generated design of about 10 MB, split into the native work
(preprocessing and parsing), the snapshot of the tree and the rest (arguments and result objects).
Then full walks with iter(root) and bytes per snapshot node. The comparison with pyslang, and
memory, are bench/real_code.py's.

The native parts are timed by the driver tarv_bench_parse_native, a CMake target of the build
tree (default build/), built on demand.

    python3 bench/parse_python.py [--build build] [--corpus DIR] [--size BYTES] [--repeat N]
"""
import argparse
import gc
import os
import pathlib
import sys
import tempfile
import time

from native_driver import DEFAULT_BUILD, DEFAULT_CORPUS, run_driver

UNIT = """module m_%d #(parameter int W = 8) (input logic clk, rst, input logic [W-1:0] a, b,
                          output logic [W-1:0] y, z);
  logic [W-1:0] acc;
  always_ff @(posedge clk or posedge rst) begin
    if (rst) acc <= '0;
    else acc <= acc + (a ^ b) - {a[3:0], b[W-1:4]}; // step
  end
  assign y = acc & ~(a | b);
  assign z = (a > b) ? a - b : b - a;
endmodule
"""


def design(size):
    parts, total, i = [], 0, 0
    while total < size:
        parts.append(UNIT % i)
        total += len(parts[-1])
        i += 1
    return "".join(parts)


def best_time(fn, repeat):
    best = float("inf")
    for _ in range(repeat):
        t0 = time.perf_counter()
        fn()
        best = min(best, time.perf_counter() - t0)
    return best


def corpus_files(corpus, tarv_python):
    """The corpus files that parse to Ok on their own (no include paths, no defines)."""
    out = []
    for f in sorted(pathlib.Path(corpus).rglob("*.sv")) if corpus and os.path.isdir(corpus) else []:
        try:
            text = f.read_text(encoding="utf-8")
        except (UnicodeDecodeError, OSError):
            continue
        if isinstance(tarv_python.parse(text, str(f), [], []), tarv_python.ParserResult.Ok):
            out.append((f, text))
    return out


def compare(label, texts, paths, build, repeat, tarv_python):
    nbytes = sum(len(t.encode()) for t in texts)
    gc.disable()
    ours = sum(best_time(lambda t=t, p=p: tarv_python.parse(t, str(p), [], []), repeat)
               for t, p in zip(texts, paths))
    gc.enable()
    print(f"{label}: {len(texts)} texts, {nbytes / 1e6:.2f} MB")
    print(f"  parse (str to ParserResult.Ok): {ours * 1e3:9.1f} ms  {nbytes / ours / 1e6:7.1f} MB/s")
    native = run_driver(build, "tarv_bench_parse_native", [repeat, *paths])
    if native is None:
        print("  native split: unavailable (the build tree cannot build its native driver)")
        return
    _b, nodes, native_s, snap_s, snap_bytes, _walk = native
    native_s, snap_s, nodes, snap_bytes = float(native_s), float(snap_s), int(nodes), int(snap_bytes)
    rest = max(ours - native_s - snap_s, 0.0)
    print(f"  native preprocess and parse:    {native_s * 1e3:9.1f} ms ({native_s / ours:5.1%})")
    print(f"  snapshot of the tree:           {snap_s * 1e3:9.1f} ms ({snap_s / ours:5.1%}), "
          f"{nodes} nodes, {snap_bytes / max(nodes, 1):.1f} bytes per node")
    print(f"  arguments, result objects:      {rest * 1e3:9.1f} ms ({rest / ours:5.1%})")


def chain_tree(tarv_python, terms):
    """A left-nested chain like the tree of `a + b + ...`: Binary(left, BinaryOperator, right)."""
    base = tarv_python.parse("", "f.sv", [], []).root

    def node(name, children=()):
        n = next(iter(base))
        n.name = name
        n.children = list(children)
        return n

    left = node("Primary")
    for _ in range(terms - 1):
        left = node("Binary", [left, node("BinaryOperator"), node("Primary")])
    return left


def walks(build, repeat, tarv_python):
    print("full walk with iter(root), Python-built left-nested chains:")
    for terms in (12_500, 25_000, 50_000, 100_000):
        root = chain_tree(tarv_python, terms)
        count = sum(1 for _ in root)
        t = best_time(lambda: sum(1 for _ in root), repeat)
        print(f"  {terms:7d} terms, {count:7d} nodes: {t * 1e3:8.1f} ms, {t / count * 1e9:6.0f} ns per node")
    print("snapshot of a parsed `a + b + ...` expression, built and walked natively:")
    with tempfile.TemporaryDirectory() as d:
        for terms in (25_000, 50_000, 100_000):
            path = pathlib.Path(d) / f"chain{terms}.sv"
            path.write_text("a" + " + b" * (terms - 1))
            out = run_driver(build, "tarv_bench_parse_native",
                             ["--rule", "expression", repeat, path])
            if out is None:
                print("  unavailable (the build tree cannot build its native driver)")
                return
            _b, nodes, native_s, snap_s, snap_bytes, walk_s = out
            nodes = int(nodes)
            print(f"  {terms:7d} terms, {nodes:7d} nodes: parse {float(native_s) * 1e3:7.1f} ms, "
                  f"snapshot {float(snap_s) * 1e3:6.2f} ms, walk {float(walk_s) * 1e3:6.2f} ms "
                  f"({float(walk_s) / nodes * 1e9:.1f} ns per node), "
                  f"{int(snap_bytes) / nodes:.1f} bytes per node")


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--build", default=str(DEFAULT_BUILD))
    ap.add_argument("--corpus", default=str(DEFAULT_CORPUS))
    ap.add_argument("--size", type=int, default=10 << 20)
    ap.add_argument("--repeat", type=int, default=3)
    args = ap.parse_args()
    build = pathlib.Path(args.build)
    sys.path.insert(0, str(build / "tarv-python"))
    import tarv_python
    print(f"module: {tarv_python.__file__}")
    files = corpus_files(args.corpus, tarv_python)
    if files:
        compare("sv-tests corpus", [t for _, t in files], [f for f, _ in files], build,
                args.repeat, tarv_python)
    with tempfile.TemporaryDirectory() as d:
        path = pathlib.Path(d) / "design.sv"
        path.write_text(design(args.size), encoding="utf-8")
        text = path.read_text(encoding="utf-8")
        compare("generated design", [text], [path], build, args.repeat, tarv_python)
    walks(build, args.repeat, tarv_python)


if __name__ == "__main__":
    main()
