#!/usr/bin/env python3
"""Makes tables/hot_code.txt: the module's functions that a parse of real code runs, which the
link lays out together (codegen/gen_hot_code.py), so that a parse maps in few of the library's
code pages instead of touching pages spread over all of it.

Runs the module of --build under valgrind's callgrind while it parses every file of
shared/corpus/cvw that parses (with the include folders its README gives) and a few of its
modules as one text, and keeps every function of the module that ran, busiest first, but those
of the first-set analysis (laid out apart by pattern). Profile the build `pip install .` makes
(Release): the names of functions the optimiser splits or clones depend on it. Run it again
after changes that rename or add many functions; names that no longer exist are ignored by the
linker, and the native test hot_code_layout fails once too few of the listed ones are found.

    python3 bench/hot_code.py [--build build-release] [--out tables/hot_code.txt]
"""
import argparse
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

from failing_parse import CVW, cvw_include_dirs
from native_driver import ROOT

sys.path.insert(0, str(ROOT / "codegen"))
from gen_hot_code import is_analysis  # noqa: E402

# Run under callgrind: parses the files listed in argv[2] (with the include folders after it),
# then the units among them that need no include folder as one text.
TRAIN = """
import pathlib, sys
sys.path.insert(0, sys.argv[1])
import tarv_python as tv
incs = sys.argv[3:]
units = []
for name in pathlib.Path(sys.argv[2]).read_text(encoding="utf-8").splitlines():
    text = pathlib.Path(name).read_text(encoding="utf-8")
    tv.parse(text, name, incs, [])
    if "`include" not in text and len(units) < 40:
        units.append(text)
tv.parse("".join(units), "long.sv", [], [])
"""


def training_files(module_dir, incs):
    """cvw's files that parse: the pass that explains an error is no part of a parse of real code."""
    sys.path.insert(0, str(module_dir))
    import tarv_python as tv
    files = []
    for p in sorted(CVW.rglob("*")):
        if p.suffix not in (".sv", ".svh", ".v", ".vh"):
            continue
        try:
            text = p.read_text(encoding="utf-8")
        except (UnicodeDecodeError, OSError):
            continue
        if isinstance(tv.parse(text, str(p), incs, []), tv.ParserResult.Ok):
            files.append(str(p))
    return files


HEADER = """\
# The functions of the module that a parse of real code runs (mangled names, one per line, in
# the order the link lays them out): a parse then maps in few of the library's code pages.
# Made by bench/hot_code.py from a profile of the Release module parsing shared/corpus/cvw;
# make it again after changes that rename or add many functions (names that no longer exist are
# ignored; the native test hot_code_layout says when too few are found).
"""


def executed(profile):
    """The instructions each function ran, by its name, from a callgrind profile (names not
    demangled): its own, not those of the functions it called."""
    names, cost = {}, {}
    fn, after_call = None, False
    for line in profile.read_text(encoding="utf-8", errors="replace").splitlines():
        if line.startswith(("fn=", "cfn=")):
            key, rest = line.split("=", 1)
            m = re.match(r"\((\d+)\)(?: (.*))?", rest)
            if m is None:
                name = rest
            elif m.group(2):
                name = names[m.group(1)] = m.group(2)
            else:
                name = names[m.group(1)]
            if key == "fn":
                fn = re.sub(r"'\d+$", "", name)  # recursion levels
                cost.setdefault(fn, 0)
        elif line.startswith("calls="):
            after_call = True  # the next line is the call's inclusive cost
        elif line[:1].isdigit() or line[:1] in "+-*":
            if after_call:
                after_call = False
            elif fn is not None:
                parts = line.split()
                if len(parts) > 1:
                    cost[fn] += int(parts[1])
    return cost


def defined_functions(module):
    """The address of each function the module defines, by its name."""
    out = subprocess.run(["nm", "--defined-only", str(module)], check=True, capture_output=True,
                         text=True).stdout
    return {p[2]: int(p[0], 16) for p in (line.split() for line in out.splitlines())
            if len(p) == 3 and p[1] in "tTwW"}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=str(ROOT / "build-release"))
    ap.add_argument("--out", default=str(ROOT / "tables" / "hot_code.txt"))
    args = ap.parse_args()
    if shutil.which("valgrind") is None:
        sys.exit("valgrind is needed (Debian: valgrind)")
    module_dir = pathlib.Path(args.build) / "tarv-python"
    modules = sorted(module_dir.glob("tarv_python*.so"))
    if not modules:
        sys.exit(f"no module in {module_dir}")
    incs = cvw_include_dirs()
    with tempfile.TemporaryDirectory() as tmp:
        listing = pathlib.Path(tmp) / "files.txt"
        listing.write_text("\n".join(training_files(module_dir, incs)), encoding="utf-8")
        profile = pathlib.Path(tmp) / "callgrind.out"
        subprocess.run(["valgrind", "--tool=callgrind", "--demangle=no", f"--callgrind-out-file={profile}",
                        sys.executable, "-c", TRAIN, str(module_dir), str(listing), *incs],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        ran = executed(profile)
    defined = defined_functions(modules[0])
    cost = {}
    for name, ir in ran.items():
        # Static constructors run when the module loads, from a section of their own.
        if name not in defined or is_analysis(name) or name.startswith("_GLOBAL__sub_I_"):
            continue
        # A complete-object constructor or destructor that is the base-object one under a second
        # name lies in the section named after the latter.
        for one, two in (("C1E", "C2E"), ("D1E", "D2E")):
            if one in name and defined.get(name) == defined.get(name.replace(one, two, 1)):
                name = name.replace(one, two, 1)
        cost[name] = cost.get(name, 0) + ir
    # The busiest first: a short parse touches the pages of those it runs most.
    hot = sorted(cost, key=lambda n: (-cost[n], n))
    pathlib.Path(args.out).write_text(HEADER + "".join(n + "\n" for n in hot), encoding="utf-8")
    print(f"{len(hot)} functions written to {args.out}")


if __name__ == "__main__":
    main()
