#!/usr/bin/env python3
"""Times tarv_python.preprocess on about 1 MB of SystemVerilog and splits the time into the
native preprocessor, the conversion of its output into owned values (both inside the call, which
makes no Python object but the result), and building the Python objects when `tokens` is read.

The native part is timed by the driver tarv_bench_preprocess_native, a CMake target of the
build tree (default build/, the test command's), built on demand. The source is made of sv-tests files that preprocess cleanly on their own,
so the result is Ok and every token reaches Python.

    python3 bench/preprocess_python.py [--build build/dev] [--corpus DIR] [--size BYTES] [--repeat N]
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



def make_source(tarv_python, corpus, size):
    parts, total = [], 0
    files = sorted(pathlib.Path(corpus).rglob("*.sv")) if corpus and os.path.isdir(corpus) else []
    for f in files:
        try:
            text = f.read_text(encoding="utf-8")
        except (UnicodeDecodeError, OSError):
            continue
        if not isinstance(tarv_python.preprocess(text, "bench.sv", [], []),
                          tarv_python.PreprocessorResult.Ok):
            continue
        parts.append(text + "\n")
        total += len(parts[-1].encode())
        if total >= size:
            break
    if total < size:  # no corpus: a synthetic module body with macros
        parts.append("`define W 8\n`define INC(x, n=1) x + n\n")
        unit = ("module m_%d (input logic clk, input logic [`W-1:0] a, output logic [`W-1:0] y);\n"
                "  always_ff @(posedge clk) begin\n    y <= `INC(a); // step\n  end\n"
                "endmodule\n")
        return pad_with(parts, total, size, unit)
    return "".join(parts)


def native_time(build, src_path, repeat):
    return native_times_of(build, "tarv_bench_preprocess_native", src_path, repeat)


def best_and_median(fn, repeat):
    times = []
    gc.disable()  # nothing built here is cyclic garbage; collection passes only add noise
    for _ in range(repeat):
        t0 = time.perf_counter()
        kept = fn()
        times.append(time.perf_counter() - t0)
        del kept  # freeing the result is not part of making it
    gc.enable()
    return min(times), statistics.median(times)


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

    src = make_source(tarv_python, args.corpus, args.size)
    nbytes = len(src.encode())
    result = tarv_python.preprocess(src, "bench.sv", [], [])
    if not isinstance(result, tarv_python.PreprocessorResult.Ok):
        sys.exit(f"the benchmark source does not preprocess cleanly: {len(result.errors)} errors")
    ntok = len(result.tokens)
    call, call_med = best_and_median(lambda: tarv_python.preprocess(src, "bench.sv", [], []),
                                     args.repeat)
    read, read_med = best_and_median(lambda: result.tokens, args.repeat)
    total = call + read
    print(f"module: {tarv_python.__file__}")
    print(f"input: {nbytes} bytes, {ntok} output tokens")
    print(f"preprocess call: best {call * 1e3:.1f} ms, median {call_med * 1e3:.1f} ms "
          f"({nbytes / call / 1e6:.1f} MB/s); reading tokens: best {read * 1e3:.1f} ms, "
          f"median {read_med * 1e3:.1f} ms")
    with tempfile.NamedTemporaryFile("w", suffix=".sv", delete=False, encoding="utf-8") as f:
        f.write(src)
    try:
        native = native_time(build, f.name, args.repeat)
    finally:
        os.unlink(f.name)
    if native is None:
        print("native split: unavailable (the build tree cannot build its native driver)")
        return
    count, native_s, values_s = native
    if count != ntok:
        print(f"warning: the native driver produced {count} tokens, Python {ntok}")
    rest = max(call - native_s - values_s, 0.0)
    print(f"  native preprocessing:      {native_s * 1e3:8.1f} ms ({native_s / total:5.1%})")
    print(f"  owned values:              {values_s * 1e3:8.1f} ms ({values_s / total:5.1%})")
    print(f"  rest of the call:          {rest * 1e3:8.1f} ms ({rest / total:5.1%}) "
          "(arguments, result object, allocator)")
    print(f"  Python objects and list:   {read * 1e3:8.1f} ms ({read / total:5.1%}), "
          f"{read / max(ntok, 1) * 1e9:.0f} ns per token")


if __name__ == "__main__":
    main()
