#!/usr/bin/env python3
"""Times tarv_python.lex on about 1 MB of SystemVerilog and splits the time into native lexing,
conversion into owned values, and building the Python objects.

The native parts are timed by a small driver compiled against the build tree's static libraries
(default build/, the test command's); the Python part is the rest of the time of one lex call.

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

from native_driver import DEFAULT_BUILD, DEFAULT_CORPUS, ROOT, pad_with
from native_driver import native_times as native_times_of

DRIVER = r"""
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>
#include "node.hpp"
#include "token.hpp"
#include "tarv_parser/lexer/lexer.hpp"
using namespace tarv_python;
using Clock = std::chrono::steady_clock;
int main(int argc, char** argv) {
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream ss; ss << in.rdbuf();
  std::string src = ss.str();
  int repeat = std::atoi(argv[2]);
  double best_lex = 1e9, best_values = 1e9;
  std::size_t count = 0;
  for (int r = 0; r < repeat; ++r) {
    auto t0 = Clock::now();
    std::size_t n = 0;
    {
      tarv_parser::lexer::SpannedTokens lexing(src, "bench.sv");
      tarv_parser::SpannedToken t;
      while (lexing.next(t)) ++n;
    }
    auto t1 = Clock::now();
    // What lex() does before the first Python object: owned values with one shared file name.
    SharedText file("bench.sv");
    std::vector<std::vector<SpannedTokenValue>> chunks;
    tarv_parser::lexer::SpannedTokens it(src, "bench.sv");
    tarv_parser::SpannedToken t;
    while (it.next(t)) {
      if (chunks.empty() || chunks.back().size() == 8192) chunks.emplace_back().reserve(8192);
      TokenValue v{t.token.number(), {}};
      if (t.token.has_text()) v.text.assign(t.token.text());
      chunks.back().push_back({std::move(v), span_value(t.span, file)});
    }
    auto t2 = Clock::now();
    count = n;
    best_lex = std::min(best_lex, std::chrono::duration<double>(t1 - t0).count());
    best_values = std::min(best_values, std::chrono::duration<double>(t2 - t1).count());
  }
  std::printf("%zu %.6f %.6f\n", count, best_lex, best_values);
}
"""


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
    return native_times_of(build, "bench_lex_native", DRIVER, src_path, repeat)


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
        print("native split: unavailable (needs a C++ compiler and the build tree's libraries)")
        return
    count, lex_s, values_s = native
    objects_s = max(total - values_s, 0.0)
    print(f"  native lexing:             {lex_s * 1e3:8.1f} ms ({lex_s / total:5.1%})")
    print(f"  lexing + owned values:     {values_s * 1e3:8.1f} ms ({values_s / total:5.1%})")
    print(f"  Python objects and list:   {objects_s * 1e3:8.1f} ms ({objects_s / total:5.1%}), "
          f"{objects_s / max(count, 1) * 1e9:.0f} ns per token")


if __name__ == "__main__":
    main()
