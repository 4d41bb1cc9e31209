#!/usr/bin/env python3
"""Runs every file of the sv-tests corpus through the whole-file parse of tarv-dump (preprocessor
and parser, natively) and judges each against its header, the way sv-tests judges a parser.

A file is preprocessed with the `:defines:` of its header, the `:incdirs:` of its header and its
own directory on the include path (where an `include of a sibling file is found), and the UVM
sources first on the path when it is tagged `uvm`. Every file is run, so that none may crash,
hang or (under a sanitizer build) report; the verdict counts only the files in parsing mode (the
`:type:` lists parsing; absent, it is "parsing elaboration"): such a file must be rejected exactly
when its header has `:should_fail_because:`.

Outcomes of a run of tarv-dump: exit 0 accepted, 1 rejected (preprocessor or parse error); any
other status, a signal, a sanitizer report on stderr or the timeout is a crash or a hang, which
always fails the run. With --known FILE the misses are compared with a list of known misses
(`path<TAB>verdict<TAB>reason`, paths relative to the corpus, uvm_pkg.sv for UVM's package): a
new miss or a known miss that no longer misses fails the run. Also parses uvm_pkg.sv whole (UVM's src/ on the include path)
when the UVM sources are found.

    scripts/corpus.py [--corpus DIR] [--uvm DIR] [--dump build/tarv-dump] [-j 4] [--timeout S]
                      [--out DIR] [--known scripts/corpus_known_misses.tsv] [--write-known FILE]

The corpus is --corpus, else $TARV_SVTESTS; the UVM sources --uvm, else $TARV_UVM_SRC, else
uvm/src beside the corpus. Without a corpus the script says so and exits with status 77 (skip).
"""
import argparse
import concurrent.futures
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
SKIP = 77
META = re.compile(r"^:([a-z_-]+):\s*(.*?)\s*$", re.M)
# What a sanitizer writes when it finds something (with halt_on_error the status says it too).
SANITIZER_REPORT = re.compile(r"ERROR: (Address|Leak|Memory|Thread)Sanitizer|runtime error:")
HEAD_BYTES = 4096


def read_meta(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    meta = dict(META.findall(text))
    meta.setdefault("type", "parsing elaboration")
    meta["should_fail"] = "should_fail_because" in meta
    return meta


def parsing_mode(meta):
    return "parsing" in meta["type"].split()


def job_of(path, uvm_src):
    """The tarv-dump arguments for one corpus file: include directories and defines first."""
    meta = read_meta(path)
    d = path.parent
    files = [d / f for f in meta.get("files", "").split()] or [path]
    incdirs = [d / i for i in meta.get("incdirs", "").split()] + [d]
    if uvm_src and "uvm" in meta.get("tags", "").split():
        incdirs.insert(0, uvm_src)
    args = []
    for i in incdirs:
        args += ["-I", str(i)]
    for define in meta.get("defines", "").split():
        args += ["-D", define]
    return meta, [(args, f) for f in files]


def run_dump(dump, args, path, timeout):
    """(outcome, detail, seconds) of one tarv-dump run. outcome: accepted, rejected, crash, hang."""
    t0 = time.perf_counter()
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        try:
            p = subprocess.run([dump, *args, str(path)], stdout=out, stderr=err,
                               stdin=subprocess.DEVNULL, timeout=timeout)
            status = p.returncode
        except subprocess.TimeoutExpired:
            return "hang", f"no result after {timeout:g} s", time.perf_counter() - t0
        dt = time.perf_counter() - t0
        out.seek(0)
        head = out.read(HEAD_BYTES).decode("utf-8", "replace")
        err.seek(0)
        errors = err.read().decode("utf-8", "replace")
    first = head.splitlines()[0] if head else ""
    report = SANITIZER_REPORT.search(errors)
    if report or status not in (0, 1):
        why = f"exit status {status}" if status >= 0 else f"signal {-status}"
        line = next((l for l in errors.splitlines() if SANITIZER_REPORT.search(l)), errors.strip()[:300])
        return "crash", f"{why}: {line or first}", dt
    if status == 0:
        return "accepted", "", dt
    return "rejected", first, dt


def miss_class(detail):
    """A coarse class of a rejection, from the first line tarv-dump printed."""
    m = re.match(r"preprocessor error (\w+)", detail)
    if m:
        return f"preprocessor {m.group(1)}"
    if detail.startswith("error "):
        return "parse error"
    if detail.startswith("stack exhausted"):
        return "stack exhausted"
    if detail.startswith("rule stopped"):
        return "stopped early"
    return detail or "?"


def load_known(path):
    known = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) < 3:
                raise SystemExit(f"{path}: want path, verdict and reason, tab-separated: {line!r}")
            known[fields[0]] = (fields[1], fields[2])
    return known


def locate(arg, env, fallback=None):
    for p in (arg, os.environ.get(env), fallback):
        if p and os.path.isdir(p):
            return pathlib.Path(p).resolve()
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--corpus", help="the sv-tests directory (default $TARV_SVTESTS)")
    ap.add_argument("--uvm", help="UVM's src directory (default $TARV_UVM_SRC, or uvm/src beside the corpus)")
    ap.add_argument("--dump", default=str(ROOT / "build" / "tarv-dump"), help="the tarv-dump to run")
    ap.add_argument("-j", "--jobs", type=int, default=4)
    ap.add_argument("--timeout", type=float, default=60.0, help="seconds per file; longer is a hang")
    ap.add_argument("--out", help="directory for summary.txt and misses.tsv")
    ap.add_argument("--known", help="known misses to compare with; a difference fails the run")
    ap.add_argument("--write-known", help="write this run's misses as a known-misses list (reasons to fill in)")
    ap.add_argument("--no-uvm-pkg", action="store_true", help="leave out the parse of uvm_pkg.sv")
    ap.add_argument("--check-passes", action="store_true",
                    help="have tarv-dump also parse with error detail from the start and fail (a crash) "
                         "where the two parses differ")
    a = ap.parse_args()

    corpus = locate(a.corpus, "TARV_SVTESTS")
    if corpus is None:
        print("corpus: no sv-tests directory (give --corpus or set TARV_SVTESTS); skipped")
        return SKIP
    uvm_src = locate(a.uvm, "TARV_UVM_SRC", str(corpus.parent / "uvm" / "src"))
    if not os.access(a.dump, os.X_OK):
        print(f"corpus: {a.dump} is not an executable tarv-dump", file=sys.stderr)
        return 2
    # Sanitizer builds stop at the first report, so that it shows in the exit status too.
    os.environ.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1")
    os.environ.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")

    files = sorted(p for p in corpus.rglob("*") if p.suffix in (".sv", ".v") and p.is_file())
    tasks = []  # (relative path, meta, args, file)
    for path in files:
        meta, runs = job_of(path, uvm_src)
        for args, f in runs:
            tasks.append((str(path.relative_to(corpus)), meta, args, f))
    uvm_pkg = None
    if uvm_src and not a.no_uvm_pkg and (uvm_src / "uvm_pkg.sv").is_file():
        uvm_pkg = ("uvm_pkg.sv", None, ["-I", str(uvm_src)], uvm_src / "uvm_pkg.sv")
        tasks.append(uvm_pkg)

    t0 = time.perf_counter()
    results = {}  # relative path -> list of (outcome, detail, seconds)
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(a.jobs, 1)) as pool:
        extra = ["--check-passes"] if a.check_passes else []
        futures = {pool.submit(run_dump, a.dump, [*extra, *args], f, a.timeout): rel for rel, _, args, f in tasks}
        for fut in concurrent.futures.as_completed(futures):
            results.setdefault(futures[fut], []).append(fut.result())
    wall = time.perf_counter() - t0

    metas = {rel: meta for rel, meta, _, _ in tasks if meta is not None}
    crashes, misses = [], []
    counted = matched = 0
    for rel in sorted(metas):
        meta, outs = metas[rel], results[rel]
        bad = [o for o in outs if o[0] in ("crash", "hang")]
        if not parsing_mode(meta):
            if bad:
                crashes.append((rel, bad[0][0], bad[0][1]))
            continue
        counted += 1
        if bad:  # no verdict: it never matches
            crashes.append((rel, bad[0][0], bad[0][1]))
            continue
        rejected = [o for o in outs if o[0] == "rejected"]
        if bool(rejected) == meta["should_fail"]:
            matched += 1
        elif rejected:
            misses.append((rel, "rejected", rejected[0][1]))
        else:
            misses.append((rel, "accepted", "should fail: " + meta["should_fail_because"]))
    total_s = sum(o[2] for rel in metas for o in results[rel])

    lines = [f"corpus: {corpus}",
             f"tarv-dump: {a.dump}",
             f"files run: {len(metas)}, in parsing mode: {counted}",
             f"verdicts matching the header: {matched} of {counted}",
             f"misses: {len(misses)} ({sum(m[1] == 'rejected' for m in misses)} rejected that should parse, "
             f"{sum(m[1] == 'accepted' for m in misses)} accepted that should fail)",
             f"crashes and hangs: {len(crashes)}"]
    classes = {}
    for rel, verdict, detail in misses:
        key = f"{verdict}: {miss_class(detail)}" if verdict == "rejected" else "accepted"
        classes[key] = classes.get(key, 0) + 1
    for key, n in sorted(classes.items(), key=lambda kv: -kv[1]):
        lines.append(f"  {n:4d}  {key}")
    for rel, what, detail in crashes:
        lines.append(f"  {what}: {rel}: {detail}")
    checked = list(misses)  # what the known misses cover: the corpus's misses and uvm_pkg.sv's
    if uvm_pkg:
        outcome, detail, dt = results["uvm_pkg.sv"][0]
        lines.append(f"uvm_pkg.sv: {outcome}{': ' + detail if detail else ''} ({dt:.2f} s)")
        if outcome in ("crash", "hang"):
            crashes.append(("uvm_pkg.sv", outcome, detail))
        elif outcome == "rejected":
            checked.append(("uvm_pkg.sv", outcome, detail))
    slowest = sorted(((o[2], rel) for rel in metas for o in results[rel]), reverse=True)[:3]
    lines.append(f"time: {wall:.1f} s wall with {a.jobs} jobs, {total_s:.1f} s summed over files; slowest: "
                 + ", ".join(f"{rel} {s:.2f} s" for s, rel in slowest))

    failed = bool(crashes)
    if a.known:
        known = load_known(a.known)
        now = {rel: verdict for rel, verdict, _ in checked}
        new = sorted(rel for rel in now if known.get(rel, (None,))[0] != now[rel])
        ran = set(metas) | ({"uvm_pkg.sv"} if uvm_pkg else set())
        gone = sorted(rel for rel in known if rel not in now and rel in ran)
        for rel in new:
            lines.append(f"new miss ({now[rel]}): {rel}")
        for rel in gone:
            lines.append(f"known miss now matches its header (drop it from {a.known}): {rel}")
        lines.append(f"against the known misses: {len(new)} new, {len(gone)} no longer missing")
        failed = failed or bool(new or gone)

    text = "\n".join(lines) + "\n"
    print(text, end="")
    if a.out:
        out = pathlib.Path(a.out)
        out.mkdir(parents=True, exist_ok=True)
        (out / "summary.txt").write_text(text, encoding="utf-8")
        (out / "misses.tsv").write_text("".join(f"{r}\t{v}\t{d}\n" for r, v, d in checked), encoding="utf-8")
        (out / "crashes.tsv").write_text("".join(f"{r}\t{w}\t{d}\n" for r, w, d in crashes), encoding="utf-8")
    if a.write_known:
        old = load_known(a.write_known) if os.path.exists(a.write_known) else {}
        with open(a.write_known, "w", encoding="utf-8") as f:
            f.write("# sv-tests files whose verdict misses their header: path (relative to the corpus),\n"
                    "# verdict (rejected: should parse; accepted: should fail), reason class.\n")
            for rel, verdict, detail in checked:
                reason = old[rel][1] if rel in old and old[rel][0] == verdict else "? " + miss_class(detail)
                f.write(f"{rel}\t{verdict}\t{reason}\n")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
