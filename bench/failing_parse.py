#!/usr/bin/env python3
"""What a parse that fails costs beside one that succeeds, on the same text, as failing / clean
ratios: time (best of --repeat, clean and failing runs taken in turn) and peak memory (each parse
in a fresh process); and how deep a nest may go before the parse raises RecursionError.

Groups (--only picks some, comma-separated; all by default):
  - real: every file of shared/corpus/cvw that parses (with the include folders its README gives),
    the sv-tests files that parse on their own, and UVM's uvm_pkg.sv; each also with an error
    (`assign = ;`) put at its start (after the first `;`), in its middle (after the `;` nearest the
    middle) and at its end (before its last `endmodule`); time only;
  - long: cvw's modules repeated to about --sizes MB, with one bad module
    (`module z; assign = ; endmodule`) first, in the middle or last (memory: last only);
  - statements: `assign x = ((...a...));` 50 deep, the last one broken (`a +)`), at about 0.1,
    0.2 and 1 MB;
  - chains: `assign x = a + a + ... + a;` of 1,000, 10,000 and 100,000 operands, bare, in
    parentheses `(a + ... + a)` and as a call's argument `f(a + ... + a)`, each failing as
    `... + a +)`; and `if (a0) x = 0; else if (a1) x = 1; ... else x = 2;` of 100 to 50,000
    branches, failing as `else x = ;`;
  - nests: one nest of `(`, `{` or `a[` 100, 1,000 and 5,000 deep, failing with its last closer
    missing or never closed at all;
  - limits: by bisection, for each of `(`, `{` and `a[`, the deepest closed nest that parses and
    the deepest nest never closed that still gives a ParserErr rather than RecursionError; each
    limit is then tried again in this process, in a thread with a 64 KiB stack and in a fresh
    process, to show whether it moves.

    python3 bench/failing_parse.py [--build build] [--repeat 3] [--sizes 1,4,8] [--no-memory]
                                   [--only real,long,statements,chains,nests,limits]
"""
import argparse
import os
import pathlib
import subprocess
import sys
import threading
import time

from native_driver import DEFAULT_CORPUS, ROOT

CVW = ROOT.parent / "shared" / "corpus" / "cvw"
UVM = ROOT.parent / "shared" / "corpus" / "uvm" / "src"
BAD = "assign = ;\n"
GROUPS = ("real", "long", "statements", "chains", "nests", "limits")
# 100 deep a parse stays on the caller's stack; from a few hundred levels (fewer when it fails) it
# moves to a stack of its own, a step of a few ms that hides part of the ratio at 1,000. All three
# are shallow enough for that stack.
NEST_DEPTHS = (100, 1000, 5000)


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


def in_turn(fns, repeat):
    """The best time of each of fns, run one after another `repeat` times, so that a slow spell of
    the shared machine falls on all of them alike."""
    ts = [float("inf")] * len(fns)
    for _ in range(repeat):
        for i, fn in enumerate(fns):
            t0 = time.perf_counter()
            fn()
            ts[i] = min(ts[i], time.perf_counter() - t0)
    return ts


def outcome(tv, text, incs=()):
    """Ok, ParserErr, PreprocessorErr or RecursionError."""
    try:
        return type(tv.parse(text, "t.sv", list(incs), [])).__name__
    except RecursionError:
        return "RecursionError"


def time_group(tv, label, jobs, repeat):
    """jobs: (name, clean text, {where: failing text}, include dirs). Prints the sums."""
    wheres = ["start", "middle", "end"]
    clean = {w: 0.0 for w in wheres}
    fail = {w: 0.0 for w in wheres}
    worst = {w: (0.0, "") for w in wheres}
    nbytes = 0
    for name, text, failing, incs in jobs:
        parse = lambda t: tv.parse(t, name, incs, [])  # noqa: E731
        nbytes += len(text)
        # An error put inside a comment, say, leaves the text clean: such a place is left out.
        ws = [w for w in wheres if w in failing and isinstance(parse(failing[w]), tv.ParserResult.ParserErr)]
        ts = in_turn([lambda: parse(text)] + [lambda w=w: parse(failing[w]) for w in ws], repeat)
        c = ts[0]
        for w, f in zip(ws, ts[1:]):
            clean[w] += c
            fail[w] += f
            if f / c > worst[w][0]:
                worst[w] = (f / c, name)
    print(f"{label}: {len(jobs)} texts, {nbytes / 1e6:.2f} MB")
    for w in wheres:
        if clean[w]:
            print(f"  error at {w:6s}: clean {clean[w] * 1e3:8.1f} ms, failing {fail[w] * 1e3:8.1f} ms, "
                  f"{fail[w] / clean[w]:5.2f}x (worst file {worst[w][0]:.2f}x: {worst[w][1]})")
    ratios = [fail[w] / clean[w] for w in wheres if clean[w]]
    if len(ratios) > 1:
        print(f"  worst of the places: {max(ratios):.2f}x")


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


def long_texts(tv, build, sizes, repeat, mem):
    bad = "module z; assign = ; endmodule\n"
    peaks = []
    for mb in sizes:
        units = long_text(tv, int(mb * 1e6))
        text = "".join(units)
        half = len(units) // 2
        failing = {"start": bad + text, "middle": "".join(units[:half]) + bad + "".join(units[half:]),
                   "end": text + bad}
        time_group(tv, f"cvw modules repeated to {len(text) / 1e6:.1f} MB", [("long.sv", text, failing, [])], repeat)
        if mem:
            peaks.append((len(text), peak(build, text), peak(build, failing["end"])))
    if peaks:
        print("  peak memory above the source, MiB (clean / failing), error at the end:")
        for n, c, f in peaks:
            print(f"    {n / 1e6:.1f} MB: {c[1]:7.1f} / {f[1]:7.1f}, {f[1] / c[1]:.2f}x ({c[0]} / {f[0]})")


def statements(size):
    stmt = "  assign x = " + "(" * 50 + "a" + ")" * 50 + ";\n"
    n = max(1, size // len(stmt))
    clean = "module m;\n" + stmt * n + "endmodule\n"
    broken = "module m;\n" + stmt * (n - 1) + stmt.replace("a)", "a +)", 1) + "endmodule\n"
    return clean, broken


def statement_nests(tv, build, repeat, mem):
    for kb in (100, 200, 1000):
        clean, broken = statements(kb * 1000)
        time_group(tv, f"50-deep statements, {kb} KB, the last one broken",
                   [("nest.sv", clean, {"end": broken}, [])], repeat)
        if mem:
            c, f = peak(build, clean), peak(build, broken)
            print(f"  peak memory above the source: {c[1]:.1f} / {f[1]:.1f} MiB, {f[1] / c[1]:.2f}x ({f[0]})")


def chain(before, after):
    """`assign x = {before}a + ... + a{after};` of `n` operands; failing, `+)` stands for `after`."""
    def make(n, failing):
        operands = " + ".join(["a"] * n)
        return f"module m;\n  assign x = {before}{operands}{' +)' if failing else after};\nendmodule\n"
    return make


# Where a chain stands: bare, in parentheses, as a call's argument.
CHAIN_SHAPES = (("", ""), ("(", ")"), ("f(", ")"))


def else_if(n, failing):
    """`n` branches: one `if`, n - 2 `else if` and one `else`, that last one broken when failing."""
    middle = "".join(f"\n    else if (a{i}) x = {i};" for i in range(1, n - 1))
    last = "else x = ;" if failing else "else x = 2;"
    return f"module m;\n  always_comb\n    if (a0) x = 0;{middle}\n    {last}\nendmodule\n"


# opener: (opener, innermost operand, closer)
NESTERS = {"(": ("(", "a", ")"), "{": ("{", "a", "}"), "a[": ("a[", "i", "]")}


def nest(opener, depth, closers):
    """One nest `depth` deep in an assign, with only `closers` of its closers written."""
    o, inner, c = NESTERS[opener]
    return "module m; assign x = " + o * depth + inner + c * closers + "; endmodule\n"


def open_nest(opener, never_closed):
    def make(depth, failing):
        return nest(opener, depth, depth if not failing else 0 if never_closed else depth - 1)
    return make


# (group, what, sizes, text(size, failing)): the failing text is the clean one broken once.
CASES = [
    ("chains", f"`{b}a + ... + a{a}` operands, ending `+ a +)`", (1000, 10000, 100000), chain(b, a))
    for b, a in CHAIN_SHAPES
] + [
    ("chains", "if / else-if / else branches, the last broken", (100, 1000, 10000, 50000), else_if),
] + [
    ("nests", f"`{o}` deep, {'never closed' if never else 'last closer missing'}", NEST_DEPTHS, open_nest(o, never))
    for o in NESTERS for never in (False, True)
]


def cases(tv, build, group, repeat, mem):
    print(f"{group}: failing / clean; time best of {repeat} in turn"
          + ("; peak memory above the source, each in a fresh process" if mem else ""))
    for g, what, sizes, make in CASES:
        if g != group:
            continue
        tr, mr = [], []
        for n in sizes:
            clean, failing = make(n, False), make(n, True)
            rc, rf = outcome(tv, clean), outcome(tv, failing)
            tc, tf = in_turn([lambda: outcome(tv, clean), lambda: outcome(tv, failing)], repeat)
            tr.append(tf / tc)
            line = f"  {what}, {n:>7,}: {tc * 1e3:8.2f} / {tf * 1e3:8.2f} ms, {tf / tc:5.2f}x"
            if mem:
                (_, mc), (_, mf) = peak(build, clean), peak(build, failing)
                mr.append(mf / mc)
                line += f"; {mc:6.1f} / {mf:6.1f} MiB, {mf / mc:5.2f}x"
            line += f" ({rc} / {rf})"
            if (rc, rf) != ("Ok", "ParserErr"):
                line += "  <- not Ok / ParserErr"
            print(line)
        print(f"    time {min(tr):.2f} to {max(tr):.2f}x" + (f", memory {min(mr):.2f} to {max(mr):.2f}x" if mr else ""))


def no_recursion_error(tv, opener, depth, closed):
    return outcome(tv, nest(opener, depth, depth if closed else 0)) != "RecursionError"


def deepest(tv, opener, closed):
    """The largest depth with no RecursionError, taking the depths that raise to be all those past
    some threshold; and how many parses finding it took."""
    lo, hi, probes = 0, 1000, 0
    while hi < 1 << 22:
        probes += 1
        if not no_recursion_error(tv, opener, hi, closed):
            break
        lo, hi = hi, hi * 2
    while hi - lo > 1:
        mid = (lo + hi) // 2
        probes += 1
        if no_recursion_error(tv, opener, mid, closed):
            lo = mid
        else:
            hi = mid
    return lo, probes


PROBE = """
import sys
sys.path[:0] = [sys.argv[1], sys.argv[2]]
import tarv_python
from failing_parse import nest, outcome
for arg in sys.argv[3:]:
    opener, depth, closers = arg.split(",")
    print(int(outcome(tarv_python, nest(opener, int(depth), int(closers))) != "RecursionError"))
"""


def limits(tv, build):
    """A limit holds where its depth parses and one more raises; the same two parses then tried
    again here, on a thread whose own stack is small, and in a fresh process."""
    print("limits: the deepest nest with no RecursionError (one deeper raises), by bisection")
    found = []
    for opener in NESTERS:
        t0 = time.perf_counter()
        (c, pc), (u, pu) = deepest(tv, opener, True), deepest(tv, opener, False)
        kinds = (outcome(tv, nest(opener, c, c)), outcome(tv, nest(opener, u, 0)))
        print(f"  `{opener}` closed {c:>7,} ({kinds[0]}), never closed {u:>7,} ({kinds[1]}); "
              f"closed / never closed {c / u:.2f}x; {pc + pu} parses, {time.perf_counter() - t0:.1f} s")
        found += [(opener, c, True), (opener, u, False)]
    # Each limit gives two parses, at it (True: parses) and one past it (False: raises).
    tries = [(o, d + k, closed) for o, d, closed in found for k in (0, 1)]
    want = [k == 0 for _ in found for k in (0, 1)]
    here = [no_recursion_error(tv, *t) for t in tries]
    small = []
    threading.stack_size(64 << 10)
    try:
        th = threading.Thread(target=lambda: small.extend(no_recursion_error(tv, *t) for t in tries))
        th.start()
        th.join()
    finally:
        threading.stack_size(0)
    args = [f"{o},{d},{d if closed else 0}" for o, d, closed in tries]
    out = subprocess.run([sys.executable, "-c", PROBE, str(build / "tarv-python"), str(ROOT / "bench")] + args,
                         check=True, capture_output=True, text=True).stdout.split()
    fresh = [s == "1" for s in out]
    for label, got in (("again in this process", here), ("in a thread with a 64 KiB stack", small),
                       ("in a fresh process", fresh)):
        moved = [f"`{o}` {'closed' if closed else 'never closed'} at {d:,}"
                 for (o, d, closed), g, w in zip(tries, got, want) if g != w]
        print(f"  {label}: " + ("the same" if not moved else "moved: " + ", ".join(moved)))


PEAK = """
import sys
sys.path.insert(0, sys.argv[1])
import tarv_python
def hwm():
    with open("/proc/self/status") as f:
        return next(int(l.split()[1]) for l in f if l.startswith("VmHWM:"))
src = open(sys.argv[2], encoding="utf-8").read()
try:
    with open("/proc/self/clear_refs", "w") as f:
        f.write("5")  # the high-water mark starts again from the resident size
except OSError:
    pass
before = hwm()
try:
    r = type(tarv_python.parse(src, "t.sv", [], [])).__name__
except RecursionError:
    r = "RecursionError"
print(r, hwm() - before)
"""


def peak(build, text):
    """The parse's outcome and its peak memory above the source, MiB, in a fresh process."""
    path = pathlib.Path("/tmp") / f"failing_parse_{os.getpid()}.sv"
    path.write_text(text, encoding="utf-8")
    try:
        out = subprocess.run([sys.executable, "-c", PEAK, str(build / "tarv-python"), str(path)],
                             check=True, capture_output=True, text=True).stdout.split()
    finally:
        path.unlink()
    return out[0], int(out[1]) / 1024


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=str(ROOT / "build"))
    ap.add_argument("--repeat", type=int, default=3)
    ap.add_argument("--sizes", default="1,4,8", help="long texts, in MB")
    ap.add_argument("--sv-tests", type=int, default=100000, help="at most this many sv-tests files")
    ap.add_argument("--no-memory", action="store_true")
    ap.add_argument("--only", default=",".join(GROUPS), help="groups to run, comma-separated: " + ", ".join(GROUPS))
    args = ap.parse_args()
    only = [g for g in args.only.split(",") if g]
    if unknown := [g for g in only if g not in GROUPS]:
        ap.error(f"unknown group {', '.join(unknown)}; the groups are {', '.join(GROUPS)}")
    build = pathlib.Path(args.build).resolve()
    sys.path.insert(0, str(build / "tarv-python"))
    import tarv_python as tv
    print(f"module: {tv.__file__}")
    mem = not args.no_memory
    sizes = [float(s) for s in args.sizes.split(",") if s]
    for group in GROUPS:
        if group not in only:
            continue
        if group == "real":
            real_files(tv, args.repeat, args.sv_tests)
        elif group == "long":
            long_texts(tv, build, sizes, args.repeat, mem)
        elif group == "statements":
            statement_nests(tv, build, args.repeat, mem)
        elif group == "limits":
            limits(tv, build)
        else:
            cases(tv, build, group, args.repeat, mem)


if __name__ == "__main__":
    main()
