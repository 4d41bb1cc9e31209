#!/usr/bin/env python3
"""Times tarv_python.lex on about 1 MB of SystemVerilog and splits the time into native lexing
and the rest (token values and Python objects, made together as tokens come).

The native parts are timed by the driver tarv_bench_lex_native, a CMake target of the build tree
(default build/, the test command's), built on demand; the Python part is the rest of the time
of one lex call.

    python3 bench/lex_python.py [--build build/dev] [--corpus DIR] [--size BYTES] [--repeat N]
"""
import argparse
import gc
import os
import pathlib
import statistics
import sys
import tempfile
import time

from native_driver import DEFAULT_BUILD, DEFAULT_CORPUS, pad_with
from native_driver import native_times as native_times_of



def make_source(corpus, size):
    parts, total = [], 0
    files = sorted(pathlib.Path(corpus).rglob("*.sv")) if corpus and os.path.isdir(corpus) else []
    for f in files:
        try:
            text = f.read_text(encoding="utf-8")
        except (UnicodeDecodeError, OSError):
            continue
        parts.append(text)
        total += len(text.encode())
        if total >= size:
            break
    if total < size:  # no corpus: a synthetic module body
        unit = ("module m_%d (input logic clk, input logic [7:0] a, output logic [7:0] y);\n"
                "  always_ff @(posedge clk) begin\n    y <= a + 8'd1; // step\n  end\n"
                "endmodule\n")
        return pad_with(parts, total, size, unit)
    return "".join(parts)


def native_times(build, src_path, repeat):
    return native_times_of(build, "tarv_bench_lex_native", src_path, repeat)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--build", default=str(DEFAULT_BUILD))
    ap.add_argument("--corpus", default=str(DEFAULT_CORPUS))
    ap.add_argument("--size", type=int, default=1 << 20)
    ap.add_argument("--repeat", type=int, default=7)
    args = ap.parse_args()
    build = pathlib.Path(args.build)
    sys.path.insert(0, str(build / "tarv-python"))
    import tarv_python

    src = make_source(args.corpus, args.size)
    nbytes = len(src.encode())
    times = []
    gc.disable()  # the result list is not cyclic garbage; collection passes only add noise
    for _ in range(args.repeat):
        t0 = time.perf_counter()
        toks = tarv_python.lex(src, "bench.sv")
        times.append(time.perf_counter() - t0)
        del toks
    gc.enable()
    total = min(times)
    ntok = len(tarv_python.lex(src, "bench.sv"))
    print(f"module: {tarv_python.__file__}")
    print(f"input: {nbytes} bytes, {ntok} tokens")
    print(f"lex total: best {total * 1e3:.1f} ms, median {statistics.median(times) * 1e3:.1f} ms "
          f"({nbytes / total / 1e6:.1f} MB/s)")
    with tempfile.NamedTemporaryFile("w", suffix=".sv", delete=False, encoding="utf-8") as f:
        f.write(src)
    try:
        native = native_times(build, f.name, args.repeat)
    finally:
        os.unlink(f.name)
    if native is None:
        print("native split: unavailable (the build tree cannot build its native driver)")
        return
    count, lex_s, _values_s = native
    # lex() makes each object as soon as its token is lexed, so the rest is one figure.
    rest = max(total - lex_s, 0.0)
    print(f"  native lexing:             {lex_s * 1e3:8.1f} ms ({lex_s / total:5.1%})")
    print(f"  values and Python objects: {rest * 1e3:8.1f} ms ({rest / total:5.1%}), "
          f"{rest / max(count, 1) * 1e9:.0f} ns per token")

if __name__ == "__main__":
    main()
