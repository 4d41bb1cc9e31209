#!/usr/bin/env python3
"""Checks the module's code layout: the linked module has the section of the functions a parse
runs and the section of the first-set analysis, every function listed in the table that the
module defines lies in the first, and (where the table's names can match: 64-bit builds) enough
of the listed ones are still found, else the table is stale and bench/hot_code.py makes it again.

    hot_code_layout.py MODULE TABLE MIN_FOUND
"""
import subprocess
import sys


def sections(module):
    """{name: (start, end)} of the module's sections."""
    out = subprocess.run(["readelf", "-SW", module], check=True, capture_output=True, text=True).stdout
    found = {}
    for line in out.splitlines():
        line = line.split("]", 1)[-1].split()
        if len(line) >= 5 and line[0].startswith("."):
            found[line[0]] = (int(line[2], 16), int(line[2], 16) + int(line[4], 16))
    return found


def functions(module):
    out = subprocess.run(["nm", "--defined-only", module], check=True, capture_output=True, text=True).stdout
    return {p[2]: int(p[0], 16) for p in (line.split() for line in out.splitlines()) if len(p) == 3 and p[1] in "tTwW"}


def main(module, table, min_found):
    listed = [line.strip() for line in open(table, encoding="utf-8") if line.strip() and not line.startswith("#")]
    secs = sections(module)
    for name in (".text.tarv_hot", ".text.tarv_analysis"):
        if name not in secs:
            sys.exit(f"{module} has no section {name}: the layout was not applied")
    start, end = secs[".text.tarv_hot"]
    addr = functions(module)
    found = [n for n in listed if n in addr]
    misplaced = [n for n in found if not start <= addr[n] < end]
    if misplaced:
        sys.exit(f"{len(misplaced)} listed functions lie outside the hot section, e.g. {misplaced[0]}")
    share = len(found) / max(1, len(listed))
    print(f"{len(found)} of {len(listed)} listed functions found ({share:.0%}), all in the hot section")
    if share < min_found:
        sys.exit(f"fewer than {min_found:.0%} of the listed functions exist: the table is stale; "
                 "make it again with bench/hot_code.py")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], float(sys.argv[3]))
