#!/usr/bin/env python3
"""Speed and memory of tarv_python.parse on real code, beside pyslang in the same process (when
pyslang is installed; it is optional, and only a benchmark's dependency).

Each tool is used as its users use it. tarv: `parse(text, name, include_dirs, [])`, whose
per-call state is the module's own cost. pyslang: one `SourceManager` per design, holding that
design's include folders, reused for every file of it; `SyntaxTree.fromText(text)` (its default
source manager) for texts that need no include folder.

Real code: every file of each design (shared/corpus/cvw by default, with the include folders its
README gives; `--design DIR` adds any other, its include folders found as below), the sv-tests
files, UVM's uvm_pkg.sv (with UVM's sources on the include path), and cvw's modules repeated to
larger texts. Each text is timed best of --repeat, tarv and pyslang taken in turn; only texts both
accept count. Printed: what a fresh process pays to import the module and parse a file of about
2 KB; MB/s by file-size class and over each whole design, for the sv-tests files and UVM, and at
each --sizes MB; then memory, each parse in a fresh process.

Memory: the baseline is the resident size after the import and after reading the text (the
high-water mark is reset there, where the kernel allows it, since reading the text already raised
it). Printed per tool: the peak above it in bytes per source byte, split into the library's code
pages that the parse maps in (the rise of RssFile, a fixed cost) and the parse's own memory (the
rest); then the parse's own bytes per source byte between the two largest sizes, which no fixed
cost enters.

    python3 bench/real_code.py [--build build-release] [--repeat 3] [--sizes 1,4,16] [--no-memory]
                               [--design DIR]... [--no-cvw] [--sv-tests N]
"""
import argparse
import os
import pathlib
import re
import subprocess
import sys

from failing_parse import CVW, UVM, best, cvw_include_dirs, long_text, read
from native_driver import DEFAULT_CORPUS, ROOT

CLASSES = [(0, 1 << 10), (1 << 10, 2 << 10), (2 << 10, 4 << 10), (4 << 10, 16 << 10), (16 << 10, 64 << 10),
           (64 << 10, 256 << 10), (256 << 10, 1 << 30)]
SOURCES = (".sv", ".v")
INCLUDE = re.compile(r'^\s*`include\s+"([^"]+)"', re.M)


def load_pyslang():
    try:
        import pyslang
    except ImportError:
        return None
    return pyslang


class Slang:
    """pyslang as a user runs it over designs: one source manager per set of include folders,
    made once and reused for every file; the default one where no folder is needed."""

    def __init__(self, pyslang):
        self.pyslang = pyslang
        self.managers = {}

    def parse(self, text, name, incs):
        fromText = self.pyslang.syntax.SyntaxTree.fromText
        if not incs:
            return fromText(text)
        key = tuple(incs)
        sm = self.managers.get(key)
        if sm is None:
            sm = self.managers[key] = self.pyslang.SourceManager()
            for d in incs:
                sm.addUserDirectories(d)
        return fromText(text, sm, name)

    def ok(self, text, name, incs):
        return not any(d.isError() for d in self.parse(text, name, incs).diagnostics)


def design_include_dirs(root):
    """The folders a design's `include lines need: each folder that holds a header (.svh, .vh) or
    is named include, and each that holds a file some `include names (found by its name and, for
    a name with folders in it, by the folders too)."""
    root = pathlib.Path(root)
    files = [p for p in root.rglob("*") if p.is_file()]
    dirs = {p.parent for p in files if p.suffix in (".svh", ".vh")}
    dirs |= {p for p in root.rglob("*") if p.is_dir() and p.name == "include"}
    named = set()
    for p in files:
        if p.suffix in SOURCES + (".svh", ".vh") and (text := read(p)) is not None:
            named.update(INCLUDE.findall(text))
    for name in named:
        parts = pathlib.PurePosixPath(name).parts
        for p in files:
            if p.parts[-len(parts):] == parts:
                dirs.add(p.parents[len(parts) - 1])
    return sorted(str(d) for d in dirs)


def timed(tv, slang, jobs, repeat):
    """(bytes, tarv seconds, pyslang seconds, texts) over the jobs both accept; jobs: (name, text,
    incs)."""
    n = t_ours = t_theirs = count = 0
    for name, text, incs in jobs:
        if not isinstance(tv.parse(text, name, incs, []), tv.ParserResult.Ok):
            continue
        if slang and not slang.ok(text, name, incs):
            continue
        ours = theirs = float("inf")
        for _ in range(repeat):  # in turn, so that the machine's mood hits both alike
            ours = min(ours, best(lambda: tv.parse(text, name, incs, []), 1))
            if slang:
                theirs = min(theirs, best(lambda: slang.parse(text, name, incs), 1))
        n += len(text.encode())
        count += 1
        t_ours += ours
        t_theirs += theirs if slang else 0
    return n, t_ours, t_theirs, count


def line(label, n, ours, theirs, count, slang):
    if n == 0:
        print(f"  {label}: nothing both accept")
        return
    s = f"  {label:28s} {count:5d} texts {n / 1e6:7.2f} MB  tarv {n / ours / 1e6:7.1f} MB/s"
    if slang:
        s += f"  pyslang {n / theirs / 1e6:7.1f} MB/s  ratio {theirs / ours:5.2f}x"
    print(s)


def design(tv, slang, repeat, label, root, incs):
    jobs = []
    for p in sorted(pathlib.Path(root).rglob("*")):
        if p.suffix in SOURCES and p.is_file() and (text := read(p)) is not None:
            jobs.append((str(p), text, incs))
    print(f"{label}, by file size ({len(jobs)} files, {len(incs)} include folders):")
    for lo, hi in CLASSES:
        sel = [j for j in jobs if lo <= len(j[1].encode()) < hi]
        if sel:
            line(f"{lo >> 10}-{hi >> 10 if hi < (1 << 30) else 'inf'} KB", *timed(tv, slang, sel, repeat), slang)
    line(f"whole {label}", *timed(tv, slang, jobs, repeat), slang)


def other_files(tv, slang, repeat, sv_tests):
    print("other real code:")
    corpus = pathlib.Path(os.environ.get("TARV_SVTESTS", DEFAULT_CORPUS))
    files = [(str(p), t, []) for p in sorted(corpus.rglob("*.sv"))[:sv_tests] if (t := read(p)) is not None]
    line("sv-tests files", *timed(tv, slang, files, repeat), slang)
    pkg = UVM / "uvm_pkg.sv"
    if pkg.exists():
        line("uvm_pkg.sv", *timed(tv, slang, [(str(pkg), read(pkg), [str(UVM)])], repeat), slang)


def long_texts(tv, slang, sizes, repeat):
    print("cvw's modules repeated:")
    for mb in sizes:
        text = "".join(long_text(tv, int(mb * 1e6)))
        line(f"{len(text) / 1e6:.1f} MB", *timed(tv, slang, [("long.sv", text, [])], repeat), slang)


# Run in a fresh process per tool and text: prints the baseline's code pages, the peak above the
# baseline and the code pages' rise, in KiB.
PEAK = """
import sys
sys.path.insert(0, sys.argv[1])
def status():
    with open("/proc/self/status") as f:
        return {l.split(":")[0]: int(l.split()[1]) for l in f if l.startswith(("VmRSS", "VmHWM", "RssFile"))}
if sys.argv[2] == "tarv":
    import tarv_python
    parse = lambda src: tarv_python.parse(src, "t.sv", [], [])
else:
    import pyslang
    parse = pyslang.syntax.SyntaxTree.fromText
src = open(sys.argv[3], encoding="utf-8").read()
try:
    with open("/proc/self/clear_refs", "w") as f:
        f.write("5")  # the high-water mark starts again from the resident size
except OSError:
    pass
before = status()
r = parse(src)
after = status()
print(max(after["VmHWM"], after["VmRSS"]) - before["VmRSS"], after["RssFile"] - before["RssFile"])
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


def tools(slang):
    return ["tarv"] + (["pyslang"] if slang else [])


def first_parse(build, slang, repeat):
    """What a process that parses one small file pays: the import, then the first parse (for
    tarv, with the first-set analysis), best of `repeat` fresh processes."""
    path = sorted((CVW / "src").rglob("*.sv"), key=lambda p: abs(p.stat().st_size - 2000))[0]
    out = []
    for who in tools(slang):
        imp = first = float("inf")
        for _ in range(repeat):
            a, b = map(float, subprocess.run([sys.executable, "-c", FIRST, str(build / "tarv-python"), who, str(path)],
                                             check=True, capture_output=True, text=True).stdout.split())
            imp, first = min(imp, a), min(first, b)
        out.append(f"{who} import {imp * 1e3:.1f} ms, first parse {first * 1e3:.1f} ms")
    print(f"a fresh process, {path.name} ({path.stat().st_size} bytes): " + "; ".join(out))


def memory(tv, build, slang, sizes):
    print("memory above the source's baseline, each parse in a fresh process, in bytes per source byte:")
    print("  peak = the library's code pages mapped in (MB) + the parse's own")
    own = {who: [] for who in tools(slang)}
    for mb in sizes:
        text = "".join(long_text(tv, int(mb * 1e6)))
        path = pathlib.Path("/tmp") / f"real_code_{os.getpid()}.sv"
        path.write_text(text, encoding="utf-8")
        n = len(text.encode())
        try:
            out = []
            for who in tools(slang):
                kib, code = map(int, subprocess.run([sys.executable, "-c", PEAK, str(build / "tarv-python"), who,
                                                     str(path)], check=True, capture_output=True, text=True).stdout.split())
                peak, code = kib * 1024, max(code, 0) * 1024
                own[who].append((n, peak - code))
                out.append(f"{who} {peak / n:5.2f} = {code / 1e6:4.2f} MB + {(peak - code) / n:5.2f}")
            print(f"  {n / 1e6:5.1f} MB: " + ";  ".join(out))
        finally:
            path.unlink()
    if len(sizes) >= 2:
        print(f"  the parse's own, from {sizes[-2]:g} to {sizes[-1]:g} MB, per added source byte: " + ", ".join(
            f"{who} {(v[-1][1] - v[-2][1]) / (v[-1][0] - v[-2][0]):5.2f}" for who, v in own.items()))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=str(ROOT / "build-release"))
    ap.add_argument("--repeat", type=int, default=3)
    ap.add_argument("--sizes", default="1,4,16", help="repeated texts, in MB")
    ap.add_argument("--sv-tests", type=int, default=100000, help="at most this many sv-tests files")
    ap.add_argument("--design", action="append", default=[], metavar="DIR",
                    help="also time every .sv/.v file below DIR, as one design (may repeat)")
    ap.add_argument("--no-cvw", action="store_true", help="leave cvw, the sv-tests files and UVM out")
    ap.add_argument("--no-memory", action="store_true")
    args = ap.parse_args()
    build = pathlib.Path(args.build)
    sys.path.insert(0, str(build / "tarv-python"))
    import tarv_python as tv
    pyslang = load_pyslang()
    slang = Slang(pyslang) if pyslang else None
    print(f"module: {tv.__file__}; pyslang: {pyslang.__version__ if pyslang else 'not installed'}")
    sizes = sorted(float(s) for s in args.sizes.split(",") if s)
    first_parse(build, slang, args.repeat)
    if not args.no_cvw:
        design(tv, slang, args.repeat, "cvw", CVW, cvw_include_dirs())
    for d in args.design:
        design(tv, slang, args.repeat, pathlib.Path(d).name, d, design_include_dirs(d))
    if not args.no_cvw:
        other_files(tv, slang, args.repeat, args.sv_tests)
    long_texts(tv, slang, sizes, args.repeat)
    if not args.no_memory:
        memory(tv, build, slang, sizes)


if __name__ == "__main__":
    main()
