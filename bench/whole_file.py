#!/usr/bin/env python3
"""Whole-file parse throughput, natively (preprocessor and parser, as tarv-dump FILE runs them):
MB/s on the sv-tests corpus (every file, with the include directories and defines of its header,
as scripts/corpus.py runs it; then only the files that parse), on uvm_pkg.sv, and on a generated
design of about 10 MB (bench/gen_design.py). MB/s counts each file's own bytes, and also its bytes
with the files it includes (the UVM macros a tagged test includes are large, and mostly skipped
definitions). Each file's time is its best of --repeat; compare figures within one run.

The timing driver is tarv_bench_whole_file, a CMake target of the build tree (default build/),
built on demand.

    python3 bench/whole_file.py [--build build] [--corpus DIR] [--uvm DIR] [--size BYTES] [--repeat N]
"""
import argparse
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "scripts"))
sys.path.insert(0, str(HERE))
import corpus as corpus_runner  # noqa: E402
import gen_design  # noqa: E402

TARGET = "tarv_bench_whole_file"


def driver(build):
    exe = build / "bench" / TARGET
    if not exe.exists():
        cmake = shutil.which("cmake")
        if cmake is None or not (build / "CMakeCache.txt").exists():
            raise SystemExit(f"{exe} is missing and {build} cannot build it")
        subprocess.run([cmake, "--build", str(build), "--target", TARGET], check=True)
    return exe


def run(exe, jobs, repeat):
    """[(status, own bytes, bytes read, preprocess s, parse s, path)] for (path, args) jobs."""
    with tempfile.NamedTemporaryFile("w", suffix=".tsv", delete=False) as m:
        for path, args in jobs:
            m.write("\t".join([str(path), *args]) + "\n")
    try:
        out = subprocess.run([str(exe), str(repeat), m.name], check=True, capture_output=True, text=True).stdout
    finally:
        os.unlink(m.name)
    rows = []
    for line in out.splitlines():
        status, own, read, pp_s, parse_s, path = line.split(" ", 5)
        rows.append((status, int(own), int(read), float(pp_s), float(parse_s), path))
    return rows


def report(label, rows):
    own = sum(r[1] for r in rows)
    read = sum(r[2] for r in rows)
    pp_s = sum(r[3] for r in rows)
    parse_s = sum(r[4] for r in rows)
    total = pp_s + parse_s
    if not rows or total <= 0:
        print(f"  {label}: nothing timed")
        return
    print(f"  {label}: {len(rows)} files, {own / 1e6:.2f} MB ({read / 1e6:.2f} MB with includes), "
          f"{total * 1e3:.1f} ms: {own / total / 1e6:.1f} MB/s ({read / total / 1e6:.1f} MB/s with includes); "
          f"preprocess {pp_s / total:.0%}, parse {parse_s / total:.0%}")


def corpus_args(args):
    """Arguments of tarv-dump (-I DIR, -D X) as the driver's joined form (-IDIR, -DX)."""
    return [args[k] + args[k + 1] for k in range(0, len(args), 2)]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=str(HERE.parent / "build"))
    ap.add_argument("--corpus")
    ap.add_argument("--uvm")
    ap.add_argument("--size", type=int, default=10 << 20)
    ap.add_argument("--repeat", type=int, default=3)
    a = ap.parse_args()
    exe = driver(pathlib.Path(a.build))
    corpus = corpus_runner.locate(a.corpus, "TARV_SVTESTS", str(HERE.parents[1] / "shared" / "corpus" / "sv-tests"))
    uvm_src = corpus_runner.locate(a.uvm, "TARV_UVM_SRC",
                                   str(corpus.parent / "uvm" / "src") if corpus else None)
    print(f"driver: {exe}")
    if corpus:
        jobs = []
        for path in sorted(p for p in corpus.rglob("*") if p.suffix in (".sv", ".v") and p.is_file()):
            _, runs = corpus_runner.job_of(path, uvm_src)
            jobs += [(f, corpus_args(args)) for args, f in runs]
        rows = run(exe, jobs, a.repeat)
        print(f"sv-tests corpus ({corpus}):")
        report("all files", rows)
        report("files that parse", [r for r in rows if r[0] == "ok"])
        uvm = {str(f) for f, args in jobs if uvm_src and "-I" + str(uvm_src) in args}
        report("files that parse, not tagged uvm", [r for r in rows if r[0] == "ok" and r[5] not in uvm])
    else:
        print("sv-tests corpus: not found (give --corpus or set TARV_SVTESTS); skipped")
    if uvm_src and (uvm_src / "uvm_pkg.sv").is_file():
        rows = run(exe, [(uvm_src / "uvm_pkg.sv", ["-I" + str(uvm_src)])], a.repeat)
        print(f"uvm_pkg.sv ({rows[0][0]}):")
        report("uvm_pkg.sv and its includes", rows)
    with tempfile.TemporaryDirectory() as d:
        path = pathlib.Path(d) / "design.sv"
        path.write_text(gen_design.design(a.size), encoding="utf-8")
        rows = run(exe, [(path, [])], a.repeat)
        print(f"generated design ({rows[0][0]}):")
        report("design", rows)


if __name__ == "__main__":
    main()
