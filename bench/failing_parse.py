#!/usr/bin/env python3
"""What a parse that fails costs beside one that succeeds, on the same text: time (best of
--repeat, clean and failing runs taken in turn) and peak memory (each parse in a fresh process).

Texts:
  - real files: every file of shared/corpus/cvw that parses (with the include folders its README
    gives), the sv-tests files that parse on their own, and UVM's uvm_pkg.sv; each also with an
    error (`assign = ;`) put at its start (after the first `;`), in its middle (after the `;`
    nearest the middle) and at its end (before its last `endmodule`);
  - long texts: cvw's modules repeated to about 1, 4 and 8 MB, with one bad module
    (`module z; assign = ; endmodule`) first, in the middle or last;
  - nested parentheses: statements `assign x = ((...a...));` 50 deep, the last one broken, at
    about 0.1, 0.2 and 1 MB; and one nest of `(` 1,000 and 5,000 deep, never closed.

    python3 bench/failing_parse.py [--build build] [--repeat 3] [--sizes 1,4,8] [--no-memory]
"""
import argparse
import os
import pathlib
import subprocess
import sys
import time

from native_driver import DEFAULT_CORPUS, ROOT

CVW = ROOT.parent / "shared" / "corpus" / "cvw"
UVM = ROOT.parent / "shared" / "corpus" / "uvm" / "src"
BAD = "assign = ;\n"
# Deep enough to cost, shallow enough for the parse stack.
NEST_DEPTHS = (1000, 5000)


def cvw_include_dirs():
    dirs = set()
    for p in CVW.rglob("*"):
        if p.is_file() and p.suffix in (".svh", ".vh"):
            dirs.add(p.parent)
        if p.is_dir() and p.name == "include":
            dirs.add(p)
    # One configuration first, so that its config.vh is the one found.
    first = [CVW / "config" / "rv64gc", CVW / "config" / "shared"]
    return [str(d) for d in first] + sorted(str(d) for d in dirs if d not in first)


def read(path):
    try:
        return path.read_text(encoding="utf-8")
    except (UnicodeDecodeError, OSError):
        return None


def with_error(text, where):
    """The text with BAD put in at `where` (start, middle, end), or None where it has no place."""
    if where == "end":
        i = text.rfind("endmodule")
        return None if i < 0 else text[:i] + BAD + text[i:]
    if where == "start":
        i = text.find(";")
        return None if i < 0 else text[:i + 1] + "\n" + BAD + text[i + 1:]
    i = text.find(";\n", len(text) // 2)
    return None if i < 0 else text[:i + 1] + "\n" + BAD + text[i + 1:]


def best(fn, repeat):
    t = float("inf")
    for _ in range(repeat):
        t0 = time.perf_counter()
        fn()
        t = min(t, time.perf_counter() - t0)
    return t


def time_group(tv, label, jobs, repeat):
    """jobs: (name, clean text, {where: failing text}, include dirs). Prints the sums."""
    wheres = ["start", "middle", "end"]
    clean = {w: 0.0 for w in wheres}
    fail = {w: 0.0 for w in wheres}
    worst = {w: (0.0, "") for w in wheres}
    nbytes = 0
    for name, text, failing, incs in jobs:
        parse = lambda t: tv.parse(t, name, incs, [])  # noqa: E731
        c = best(lambda: parse(text), repeat)
        nbytes += len(text)
        for w in wheres:
            if w not in failing:
                continue
            if not isinstance(parse(failing[w]), tv.ParserResult.ParserErr):
                continue  # put inside a comment, say
            f = best(lambda: parse(failing[w]), repeat)
            clean[w] += c
            fail[w] += f
            if f / c > worst[w][0]:
                worst[w] = (f / c, name)
    print(f"{label}: {len(jobs)} texts, {nbytes / 1e6:.2f} MB")
    for w in wheres:
        if clean[w]:
            print(f"  error at {w:6s}: clean {clean[w] * 1e3:8.1f} ms, failing {fail[w] * 1e3:8.1f} ms, "
                  f"{fail[w] / clean[w]:5.2f}x (worst file {worst[w][0]:.2f}x: {worst[w][1]})")


def real_files(tv, repeat, limit_sv_tests):
    incs = cvw_include_dirs()
    jobs = []
    for p in sorted(CVW.rglob("*")):
        if p.suffix not in (".sv", ".v") or not p.is_file():
            continue
        text = read(p)
        if text is None or not isinstance(tv.parse(text, str(p), incs, []), tv.ParserResult.Ok):
            continue
        failing = {w: t for w in ("start", "middle", "end") if (t := with_error(text, w)) is not None}
        jobs.append((str(p), text, failing, incs))
    time_group(tv, "cvw files", jobs, repeat)
    jobs = []
    corpus = pathlib.Path(os.environ.get("TARV_SVTESTS", DEFAULT_CORPUS))
    for p in sorted(corpus.rglob("*.sv"))[:limit_sv_tests]:
        text = read(p)
        if text is None or "endmodule" not in text:
            continue
        if not isinstance(tv.parse(text, str(p), [], []), tv.ParserResult.Ok):
            continue
        failing = {w: t for w in ("start", "middle", "end") if (t := with_error(text, w)) is not None}
        jobs.append((str(p), text, failing, []))
    time_group(tv, "sv-tests files with a module", jobs, repeat)
    pkg = UVM / "uvm_pkg.sv"
    text = read(pkg) if pkg.exists() else None
    if text is not None and isinstance(tv.parse(text, str(pkg), [str(UVM)], []), tv.ParserResult.Ok):
        i = text.rfind("endpackage")
        failing = {"end": text[:i] + "function f; x = ; endfunction\n" + text[i:]}
        time_group(tv, "uvm_pkg.sv (with UVM's sources)", [(str(pkg), text, failing, [str(UVM)])], repeat)


def long_text(tv, size):
    """cvw's modules that parse without include folders, repeated to about `size` bytes."""
    units = []
    for p in sorted((CVW / "src").rglob("*.sv")):
        text = read(p)
        if text and "`include" not in text and isinstance(tv.parse(text, "u.sv", [], []), tv.ParserResult.Ok):
            units.append(text)
    out, total, i = [], 0, 0
    while total < size:
        out.append(units[i % len(units)])
        total += len(out[-1])
        i += 1
    return out


def long_texts(tv, sizes, repeat):
    bad = "module z; assign = ; endmodule\n"
    for mb in sizes:
        units = long_text(tv, int(mb * 1e6))
        text = "".join(units)
        half = len(units) // 2
        failing = {"start": bad + text, "middle": "".join(units[:half]) + bad + "".join(units[half:]),
                   "end": text + bad}
        time_group(tv, f"cvw modules repeated to {len(text) / 1e6:.1f} MB", [("long.sv", text, failing, [])], repeat)


def nests(size):
    stmt = "  assign x = " + "(" * 50 + "a" + ")" * 50 + ";\n"
    n = max(1, size // len(stmt))
    clean = "module m;\n" + stmt * n + "endmodule\n"
    broken = "module m;\n" + stmt * (n - 1) + stmt.replace("a)", "a +)", 1) + "endmodule\n"
    return clean, broken


def one_nest(depth):
    closed = "module m; assign x = " + "(" * depth + "a" + ")" * depth + "; endmodule\n"
    unclosed = "module m; assign x = " + "(" * depth + "a; endmodule\n"
    return closed, unclosed


def nested(tv, repeat):
    for kb in (100, 200, 1000):
        clean, broken = nests(kb * 1000)
        time_group(tv, f"50-deep statements, {kb} KB, the last one broken",
                   [("nest.sv", clean, {"end": broken}, [])], repeat)
    for depth in NEST_DEPTHS:
        closed, unclosed = one_nest(depth)
        time_group(tv, f"one nest {depth} deep, never closed", [("nest.sv", closed, {"end": unclosed}, [])], repeat)


PEAK = """
import sys
sys.path.insert(0, sys.argv[1])
import tarv_python
def hwm():
    with open("/proc/self/status") as f:
        return next(int(l.split()[1]) for l in f if l.startswith("VmHWM:"))
src = open(sys.argv[2], encoding="utf-8").read()
before = hwm()
try:
    r = type(tarv_python.parse(src, "t.sv", [], [])).__name__
except RecursionError:
    r = "RecursionError"
print(r, hwm() - before)
"""


def peak(build, text):
    path = pathlib.Path("/tmp") / f"failing_parse_{os.getpid()}.sv"
    path.write_text(text, encoding="utf-8")
    try:
        out = subprocess.run([sys.executable, "-c", PEAK, str(build / "tarv-python"), str(path)],
                             check=True, capture_output=True, text=True).stdout.split()
    finally:
        path.unlink()
    return out[0], int(out[1]) / 1024


def memory(tv, build, sizes):
    print("peak memory above the source, MiB (clean / failing):")
    for mb in sizes:
        units = long_text(tv, int(mb * 1e6))
        text = "".join(units)
        bad = "module z; assign = ; endmodule\n"
        c = peak(build, text)
        f = peak(build, text + bad)
        print(f"  cvw modules, {len(text) / 1e6:.1f} MB, error at the end: {c[1]:7.1f} / {f[1]:7.1f} ({f[0]})")
    for kb in (100, 200, 1000):
        clean, broken = nests(kb * 1000)
        c, f = peak(build, clean), peak(build, broken)
        print(f"  50-deep statements, {kb} KB: {c[1]:7.1f} / {f[1]:7.1f} ({f[0]})")
    for depth in NEST_DEPTHS:
        closed, unclosed = one_nest(depth)
        c, f = peak(build, closed), peak(build, unclosed)
        print(f"  one nest {depth} deep: {c[1]:7.1f} ({c[0]}) / {f[1]:7.1f} ({f[0]})")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=str(ROOT / "build"))
    ap.add_argument("--repeat", type=int, default=3)
    ap.add_argument("--sizes", default="1,4,8", help="long texts, in MB")
    ap.add_argument("--sv-tests", type=int, default=100000, help="at most this many sv-tests files")
    ap.add_argument("--no-memory", action="store_true")
    args = ap.parse_args()
    build = pathlib.Path(args.build)
    sys.path.insert(0, str(build / "tarv-python"))
    import tarv_python as tv
    print(f"module: {tv.__file__}")
    sizes = [float(s) for s in args.sizes.split(",") if s]
    real_files(tv, args.repeat, args.sv_tests)
    long_texts(tv, sizes, args.repeat)
    nested(tv, args.repeat)
    if not args.no_memory:
        memory(tv, build, sizes)


if __name__ == "__main__":
    main()
