#!/usr/bin/env python3
"""Checks the case driver on case files of its own: expectations filled in and
rewritten by TARV_UPDATE_CASES=1 with everything else kept byte for byte, a
case waiting on a stub skipped, a wrong expectation failing, the check kinds
and a deep case.  Usage: check_case_driver.py <tarv_parser_cases binary>"""
import os
import subprocess
import sys
import tempfile

# The waiting case needs a rule that stays a stub: the expression loop builds
# inside expressions itself, so that rule never gets a body of its own.
CASES = """# a comment that stays
=== fills an empty expectation
rule: identifier
source: a
expect:

=== rewrites a wrong one
rule: number
source:
| 1
expect:
Wrong 0..1
end 1

# between cases
=== keeps a right one
rule: identifier
source: b
expect:
Identifier.SimpleIdentifier 0..1
end 1

=== waits for a stub
rule: inside_expression
source: a inside {1}
waits: inside_expression
expect:
Nothing 0..0

=== own failure
rule: concatenation
source: {a
check: failure
expect:

=== noted
rule: tf_call
source: f(.x(1), b)
check: noted
expect:

=== deep nesting ends cleanly
rule: expression
deep: 100000
open: (
middle: a
close: )
expect: stack exhausted
"""

UPDATED = CASES.replace("""source: a
expect:
""", """source: a
expect:
Identifier.SimpleIdentifier 0..1
end 1
""").replace("""expect:
Wrong 0..1
end 1
""", """expect:
Number.IntegralNumber 0..1
  IntegralNumber.DecimalNumber 0..1
    DecimalNumber.UnsignedNumber 0..1
      UnsignedNumber 0..1
end 1
""").replace("""check: failure
expect:
""", """check: failure
expect:
error <eoi> 2..2
  `}`
""").replace("""check: noted
expect:
""", """check: noted
expect:
error identifier 'b' 9..10
  `.`
""")


def run(binary, directory, update):
    env = dict(os.environ, TARV_CASES_DIR=directory)
    env.pop("TARV_UPDATE_CASES", None)
    if update:
        env["TARV_UPDATE_CASES"] = "1"
    return subprocess.run([binary], env=env, capture_output=True, text=True)


def main():
    binary = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "x.cases")
        with open(path, "w", encoding="utf-8") as f:
            f.write(CASES)
        if run(binary, d, False).returncode == 0:
            failures.append("wrong and missing expectations did not fail")
        r = run(binary, d, True)
        if r.returncode != 0:
            failures.append("the update run failed:\n" + r.stdout[-3000:])
        got = open(path, encoding="utf-8").read()
        if got != UPDATED:
            failures.append("the updated file differs from the expected one:\n" + got)
        r = run(binary, d, False)
        if r.returncode != 0:
            failures.append("the updated cases do not pass:\n" + r.stdout[-3000:])
        if "waits on: inside_expression" not in r.stdout:
            failures.append("the waiting case was not skipped:\n" + r.stdout[-3000:])
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
