#!/usr/bin/env python3
"""Speed and memory of tarv_python.parse on real code, beside pyslang's SyntaxTree.fromText in the
same process (when pyslang is installed; it is optional, and only a benchmark's dependency).

Real code: every file of shared/corpus/cvw (a RISC-V design; with the include folders its README
gives), the sv-tests files, UVM's uvm_pkg.sv (with UVM's sources on the include path), and cvw's
modules repeated to larger texts. Each text is timed best of --repeat, tarv and pyslang taken in
turn; only texts both accept count. Printed: what a fresh process pays to import the module and
parse a file of about 2 KB; MB/s by file-size class and over the whole of cvw, for the sv-tests
files and UVM, and at each --sizes MB; then the peak memory above the source (each parse in a
fresh process), in bytes per source byte.

    python3 bench/real_code.py [--build build-release] [--repeat 3] [--sizes 1,4,16] [--no-memory]
"""
import argparse
import os
import pathlib
import subprocess
import sys

from failing_parse import CVW, UVM, best, cvw_include_dirs, long_text, read
from native_driver import DEFAULT_CORPUS, ROOT

CLASSES = [(0, 1 << 10), (1 << 10, 2 << 10), (2 << 10, 4 << 10), (4 << 10, 16 << 10), (16 << 10, 64 << 10),
           (64 << 10, 1 << 30)]


def load_pyslang():
    try:
        import pyslang
    except ImportError:
        return None
    return pyslang


def slang_parse(pyslang, text, name, incs):
    # A source manager per call, as tarv makes its state per call.
    sm = pyslang.SourceManager()
    for d in incs:
        sm.addUserDirectories(d)
    tree = pyslang.syntax.SyntaxTree.fromText(text, sm, name)
    return tree


def slang_ok(pyslang, text, name, incs):
    tree = slang_parse(pyslang, text, name, incs)
    return not any(d.isError() for d in tree.diagnostics)


def timed(tv, pyslang, jobs, repeat):
    """(bytes, tarv seconds, pyslang seconds) over the jobs both accept; jobs: (name, text, incs)."""
    n = t_ours = t_theirs = 0
    for name, text, incs in jobs:
        if not isinstance(tv.parse(text, name, incs, []), tv.ParserResult.Ok):
            continue
        if pyslang and not slang_ok(pyslang, text, name, incs):
            continue
        ours = theirs = float("inf")
        for _ in range(repeat):  # in turn, so that the machine's mood hits both alike
            ours = min(ours, best(lambda: tv.parse(text, name, incs, []), 1))
            if pyslang:
                theirs = min(theirs, best(lambda: slang_parse(pyslang, text, name, incs), 1))
        n += len(text.encode())
        t_ours += ours
        t_theirs += theirs if pyslang else 0
    return n, t_ours, t_theirs


def line(label, n, ours, theirs, pyslang):
    if n == 0:
        print(f"  {label}: nothing both accept")
        return
    s = f"  {label:28s} {n / 1e6:7.2f} MB  tarv {n / ours / 1e6:7.1f} MB/s"
    if pyslang:
        s += f"  pyslang {n / theirs / 1e6:7.1f} MB/s  ratio {theirs / ours:5.2f}x"
    print(s)


def real_files(tv, pyslang, repeat, sv_tests):
    incs = cvw_include_dirs()
    jobs = []
    for p in sorted(CVW.rglob("*")):
        if p.suffix in (".sv", ".v") and p.is_file() and (text := read(p)) is not None:
            jobs.append((str(p), text, incs))
    print("cvw, by file size:")
    for lo, hi in CLASSES:
        sel = [j for j in jobs if lo <= len(j[1].encode()) < hi]
        line(f"{lo >> 10}-{hi >> 10 if hi < (1 << 30) else 'inf'} KB ({len(sel)} files)", *timed(tv, pyslang, sel, repeat), pyslang)
    line("whole cvw", *timed(tv, pyslang, jobs, repeat), pyslang)
    corpus = pathlib.Path(os.environ.get("TARV_SVTESTS", DEFAULT_CORPUS))
    files = [(str(p), t, []) for p in sorted(corpus.rglob("*.sv"))[:sv_tests] if (t := read(p)) is not None]
    line("sv-tests files", *timed(tv, pyslang, files, repeat), pyslang)
    pkg = UVM / "uvm_pkg.sv"
    if pkg.exists():
        line("uvm_pkg.sv", *timed(tv, pyslang, [(str(pkg), read(pkg), [str(UVM)])], repeat), pyslang)


def long_texts(tv, pyslang, sizes, repeat):
    print("cvw's modules repeated:")
    for mb in sizes:
        text = "".join(long_text(tv, int(mb * 1e6)))
        line(f"{len(text) / 1e6:.1f} MB", *timed(tv, pyslang, [("long.sv", text, [])], repeat), pyslang)


PEAK = """
import sys
sys.path.insert(0, sys.argv[1])
def status(key):
    with open("/proc/self/status") as f:
        return next(int(l.split()[1]) for l in f if l.startswith(key + ":"))
src = open(sys.argv[3], encoding="utf-8").read()
if sys.argv[2] == "tarv":
    import tarv_python
    before, code = status("VmHWM"), status("RssFile")
    r = tarv_python.parse(src, "t.sv", [], [])
else:
    import pyslang
    before, code = status("VmHWM"), status("RssFile")
    r = pyslang.syntax.SyntaxTree.fromText(src)
print(status("VmHWM") - before, status("RssFile") - code)
"""


FIRST = """
import sys, time
sys.path.insert(0, sys.argv[1])
src = open(sys.argv[3], encoding="utf-8").read()
t0 = time.perf_counter()
if sys.argv[2] == "tarv":
    import tarv_python
    t1 = time.perf_counter()
    tarv_python.parse(src, "t.sv", [], [])
else:
    import pyslang
    t1 = time.perf_counter()
    pyslang.syntax.SyntaxTree.fromText(src)
t2 = time.perf_counter()
print(t1 - t0, t2 - t1)
"""


def first_parse(build, pyslang, repeat):
    """What a process that parses one small file pays: the import, then the first parse (for
    tarv, with the first-set analysis), best of `repeat` fresh processes."""
    path = sorted((CVW / "src").rglob("*.sv"), key=lambda p: abs(p.stat().st_size - 2000))[0]
    out = []
    for who in ["tarv"] + (["pyslang"] if pyslang else []):
        imp = first = float("inf")
        for _ in range(repeat):
            a, b = map(float, subprocess.run([sys.executable, "-c", FIRST, str(build / "tarv-python"), who, str(path)],
                                             check=True, capture_output=True, text=True).stdout.split())
            imp, first = min(imp, a), min(first, b)
        out.append(f"{who} import {imp * 1e3:.1f} ms, first parse {first * 1e3:.1f} ms")
    print(f"a fresh process, {path.name} ({path.stat().st_size} bytes): " + "; ".join(out))


def memory(tv, build, pyslang, sizes):
    # The peak counts the library's code pages that a first parse maps in (shared and backed by
    # the file, a fixed cost that weighs on small texts): shown apart, in MB.
    print("peak memory above the source, bytes per source byte (of it, code pages mapped in):")
    for mb in sizes:
        text = "".join(long_text(tv, int(mb * 1e6)))
        path = pathlib.Path("/tmp") / f"real_code_{os.getpid()}.sv"
        path.write_text(text, encoding="utf-8")
        try:
            out = []
            for who in ["tarv"] + (["pyslang"] if pyslang else []):
                kib, code = map(int, subprocess.run([sys.executable, "-c", PEAK, str(build / "tarv-python"), who,
                                                     str(path)], check=True, capture_output=True, text=True).stdout.split())
                out.append(f"{who} {kib * 1024 / len(text):5.1f} ({code / 1024:.1f} MB)")
            print(f"  {len(text) / 1e6:5.1f} MB: " + ", ".join(out))
        finally:
            path.unlink()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=str(ROOT / "build-release"))
    ap.add_argument("--repeat", type=int, default=3)
    ap.add_argument("--sizes", default="1,4,16", help="repeated texts, in MB")
    ap.add_argument("--sv-tests", type=int, default=100000, help="at most this many sv-tests files")
    ap.add_argument("--no-memory", action="store_true")
    args = ap.parse_args()
    build = pathlib.Path(args.build)
    sys.path.insert(0, str(build / "tarv-python"))
    import tarv_python as tv
    pyslang = load_pyslang()
    print(f"module: {tv.__file__}; pyslang: {'yes' if pyslang else 'not installed'}")
    sizes = [float(s) for s in args.sizes.split(",") if s]
    first_parse(build, pyslang, args.repeat)
    real_files(tv, pyslang, args.repeat, args.sv_tests)
    long_texts(tv, pyslang, sizes, args.repeat)
    if not args.no_memory:
        memory(tv, build, pyslang, sizes)


if __name__ == "__main__":
    main()
