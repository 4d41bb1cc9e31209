#!/usr/bin/env python3
"""How the Python-side cost of tokens scales with the input: nanoseconds and bytes per token for
`lex`, for `preprocess` with reading the result's tokens, and for reading every token's `token`
and `span`, at several input sizes (default 0.1, 1 and 10 MB of sv-tests and UVM source,
repeated as needed). A flat line across the sizes is what is wanted. With --build, each call's
time is also split: `native`, the native lexing or preprocessing; for preprocess `values`, the
conversion of its output into the values the result keeps; and `rest`, the remainder (lex: the
token values and their Python objects, made together as tokens come; preprocess: arguments and
the result object, whose Python tokens are made when `tokens` is read).

Memory is the growth of the process's resident size while the result is held, measured in a
fresh child process per size and operation; time is the best of --repeat runs.

    python3 bench/token_scaling.py [--build DIR | --module-dir DIR] [--corpus DIR]
        [--sizes 0.1,1,10] [--repeat N]

--build times the module of that build tree (DIR/tarv-python) and splits the calls' time with
its native drivers tarv_bench_lex_native and tarv_bench_preprocess_native (CMake targets of
bench/python/, built on demand). --module-dir puts a directory holding a built tarv_python first
on the import path, without the split (default: whatever `import tarv_python` finds, e.g. the
module installed in the current environment).
"""
import argparse
import gc
import json
import os
import pathlib
import subprocess
import sys
import tempfile
import time

from native_driver import native_times

ROOT = pathlib.Path(__file__).resolve().parents[1]
DEFAULT_CORPUS = ROOT.parent / "shared" / "corpus"
FILE = "bench.sv"


def corpus_files(corpus):
    for sub in ("sv-tests", "uvm"):
        for f in sorted((pathlib.Path(corpus) / sub).rglob("*.sv*")):
            try:
                yield f.read_text(encoding="utf-8")
            except (UnicodeDecodeError, OSError):
                continue


def make_source(tarv_python, corpus, size, clean_only):
    """About `size` bytes of corpus text: one unit of about 100 KB, made of files taken at even
    steps through the whole corpus, repeated, so that every size has the same mix of tokens.
    For preprocessing only files that preprocess cleanly on their own are taken, so that every
    token reaches Python."""
    texts = []
    for text in corpus_files(corpus):
        if clean_only and not isinstance(tarv_python.preprocess(text, FILE, [], []),
                                         tarv_python.PreprocessorResult.Ok):
            continue
        texts.append(text + "\n")
    if not texts:
        texts = ["module m (input logic clk, output logic [7:0] y);\n"
                 "  always_ff @(posedge clk) y <= y + 8'd1; // step\nendmodule\n"]
    unit_size = 100_000
    total_bytes = sum(len(t.encode()) for t in texts)
    step = max(1, total_bytes // unit_size)
    unit, unit_bytes, i = [], 0, 0
    while unit_bytes < unit_size:
        unit.append(texts[(i * step) % len(texts)] if step < len(texts) else texts[i % len(texts)])
        unit_bytes += len(unit[-1].encode())
        i += 1
    unit = "".join(unit)
    return unit * max(1, round(size / unit_bytes))


def rss_bytes():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


def best(fn, repeat):
    times = []
    for _ in range(repeat):
        t0 = time.perf_counter()
        kept = fn()
        times.append(time.perf_counter() - t0)
        del kept  # freeing the result is not part of making it
    return min(times)


def read_all(tokens):
    for t in tokens:
        t.token
        t.span


def child(args):
    if args.build:
        sys.path.insert(0, str(pathlib.Path(args.build) / "tarv-python"))
    elif args.module_dir:
        sys.path.insert(0, args.module_dir)
    import tarv_python
    size = int(float(args.size) * 1e6)
    src = make_source(tarv_python, args.corpus, size, args.op == "preprocess")
    gc.collect()
    gc.disable()  # nothing made here is cyclic garbage; collections only add noise
    before = rss_bytes()
    if args.op == "lex":
        held = tarv_python.lex(src, FILE)
        tokens = held
    else:
        held = tarv_python.preprocess(src, FILE, [], [])
        tokens = held.tokens
    grown = rss_bytes() - before
    n = len(tokens)
    out = {"bytes": len(src.encode()), "tokens": n, "bytes_per_token": grown / n}
    if args.op == "lex":
        out["ns_call"] = best(lambda: tarv_python.lex(src, FILE), args.repeat) / n * 1e9
    else:
        out["ns_call"] = best(lambda: tarv_python.preprocess(src, FILE, [], []), args.repeat) / n * 1e9
        out["ns_tokens"] = best(lambda: held.tokens, args.repeat) / n * 1e9
    out["ns_read"] = best(lambda: read_all(tokens), args.repeat) / n * 1e9
    if args.build:
        out.update(native_split(args, src, n))
    print(json.dumps(out))


def native_split(args, src, n):
    """ns per token of the native work inside the call: lexing or preprocessing, and for
    preprocess the values the result keeps (lex makes its values with their Python objects)."""
    target = "tarv_bench_lex_native" if args.op == "lex" else "tarv_bench_preprocess_native"
    with tempfile.NamedTemporaryFile("w", suffix=".sv", delete=False, encoding="utf-8") as f:
        f.write(src)
    try:
        got = native_times(pathlib.Path(args.build), target, f.name, args.repeat)
    finally:
        os.unlink(f.name)
    if got is None:
        sys.exit(f"{target}: {args.build} cannot build it")
    count, native_s, values_s = got
    if count != n:
        print(f"warning: {target} counted {count} tokens, Python {n}", file=sys.stderr)
    out = {"ns_native": native_s / n * 1e9}
    if args.op == "preprocess":
        out["ns_values"] = values_s / n * 1e9
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    where = ap.add_mutually_exclusive_group()
    where.add_argument("--build")
    where.add_argument("--module-dir")
    ap.add_argument("--corpus", default=str(DEFAULT_CORPUS))
    ap.add_argument("--sizes", default="0.1,1,10", help="input sizes in MB")
    ap.add_argument("--repeat", type=int, default=5)
    ap.add_argument("--op", choices=["lex", "preprocess"], help=argparse.SUPPRESS)
    ap.add_argument("--size", help=argparse.SUPPRESS)
    args = ap.parse_args()
    if args.op:
        return child(args)
    split = args.build is not None
    print(f"{'op':<11}{'MB':>6}{'tokens':>10}{'MB/s':>7}{'ns/token call':>15}"
          + (f"{'native':>8}{'values':>8}{'rest':>6}" if split else "")
          + f"{'ns/token .tokens':>18}{'ns/token read':>15}{'bytes/token':>13}")
    for op in ("lex", "preprocess"):
        for size in args.sizes.split(","):
            cmd = [sys.executable, __file__, "--op", op, "--size", size, "--corpus", args.corpus,
                   "--repeat", str(args.repeat)]
            if args.build:
                cmd += ["--build", args.build]
            elif args.module_dir:
                cmd += ["--module-dir", args.module_dir]
            r = json.loads(subprocess.run(cmd, check=True, stdout=subprocess.PIPE, text=True).stdout)
            tokens_col = f"{r['ns_tokens']:.0f}" if "ns_tokens" in r else "-"
            mb_s = r["bytes"] / (r["ns_call"] * r["tokens"]) * 1e3
            line = f"{op:<11}{r['bytes'] / 1e6:>6.1f}{r['tokens']:>10}{mb_s:>7.1f}{r['ns_call']:>15.0f}"
            if split:
                values = r.get("ns_values")
                rest = max(r["ns_call"] - r["ns_native"] - (values or 0.0), 0.0)
                values_col = "-" if values is None else f"{values:.0f}"
                line += f"{r['ns_native']:>8.0f}{values_col:>8}{rest:>6.0f}"
            print(line + f"{tokens_col:>18}{r['ns_read']:>15.0f}{r['bytes_per_token']:>13.0f}", flush=True)


if __name__ == "__main__":
    main()
