"""The interface generator refuses broken tables loudly instead of generating a wrong binding."""
import subprocess
import sys

import pytest

from conftest import REPO

GOOD = """module m
  doc D
function f(a: str) -> list[C]
class C final compare
  property p: int as u32 settable
"""


def run(tmp_path, table):
    path = tmp_path / "iface.txt"
    path.write_text(table)
    return subprocess.run([sys.executable, str(REPO / "codegen" / "gen_python.py"), str(path),
                           str(REPO / "tables" / "tokens.tsv"),
                           str(REPO / "tables" / "preprocessor_errors.tsv"), "--dump-records"],
                          capture_output=True, text=True)


def test_good_table(tmp_path):
    r = run(tmp_path, GOOD)
    assert r.returncode == 0, r.stderr
    assert len(r.stdout.splitlines()) == 7  # module, f, C, __eq__, __ne__, getter, setter


@pytest.mark.parametrize("table, message", [
    (GOOD + "class C final\n", "duplicate module members"),
    (GOOD.replace("list[C]", "list[D]"), "unknown type 'D'"),
    (GOOD.replace("int as u32", "int"), "needs its native width"),
    (GOOD.replace("int as u32", "int as u7"), "unknown native width"),
    (GOOD.replace("final compare", "final shiny"), "unknown class flags"),
    (GOOD.replace("class C final compare", "class C compare"), "every class without variants"),
    (GOOD + "class V final\n  variant A\n", "cannot be final"),
    (GOOD + "class V\n  variant A\n  variant A\n", "variants missing or repeated"),
    ("function f() -> str\n", "the module block comes first"),
    (GOOD + "  frobnicate\n", "unexpected 'frobnicate'"),
    (GOOD.replace("-> list[C]", "-> list[C"), "unclosed"),
    (GOOD + "function g(x: str) -> str\n  doc caf\u00e9\n", "ASCII only"),
    # Record classes may hold records declared later, but never each other.
    (GOOD + "class R final record\n  property s: S\nclass S final record\n  property r: R\n",
     "hold each other"),
    (GOOD + "class R final record\n  new(a: str)\n", "a record class is built from its fields"),
    (GOOD + "class R record\n  property a: str\n  variant A\n", "keeps its fields there"),
    (GOOD + "class V\n  variant A\n    field x: str\n    field x: str\n", "duplicate fields"),
    (GOOD + "class V\n  variant A\n    field x: str\n  variant B\n    field x: C\n",
     "changes type"),
])
def test_bad_tables_fail(tmp_path, table, message):
    r = run(tmp_path, table)
    assert r.returncode != 0
    assert message in r.stderr


def test_constructor_and_method_records(tmp_path):
    import json
    table = GOOD + "  new(a: str, b: C | None)\n  method m(x: list[C]) -> None mut\n    doc Does m\n"
    r = run(tmp_path, table)
    assert r.returncode == 0, r.stderr
    recs = {line.split(" ", 2)[1]: json.loads(line.split(" ", 2)[2]) for line in r.stdout.splitlines()}
    cid = recs["C"]["id"]
    assert recs["C.__new__"] == {
        "arguments": {"args": [
            {"annotation": {"type": "attribute", "value": {"type": "name", "id": "builtins"},
                            "attr": "str"}, "name": "a"},
            {"annotation": {"type": "binop", "left": {"type": "id", "id": cid}, "op": "bitor",
                            "right": {"type": "constant", "kind": "none"}}, "name": "b"}],
            "posonlyargs": [{"name": "cls"}]},
        "name": "__new__", "parent": cid, "returns": {"type": "id", "id": cid}, "type": "function"}
    m = recs["C.m"]
    assert m["doc"] == "Does m" and m["arguments"]["posonlyargs"] == [{"name": "self"}]
    assert m["arguments"]["args"][0]["annotation"]["value"] == {
        "type": "attribute", "value": {"type": "name", "id": "collections.abc"}, "attr": "Sequence"}
    assert m["returns"] == {"type": "constant", "kind": "none"}
    # A constructor's doc lines document its record.
    r = run(tmp_path, GOOD + "  new(a: str)\n    doc Makes C\n    doc\n    doc from a\n")
    assert r.returncode == 0, r.stderr
    recs = {line.split(" ", 2)[1]: json.loads(line.split(" ", 2)[2]) for line in r.stdout.splitlines()}
    assert recs["C.__new__"]["doc"] == "Makes C\n\nfrom a" and "doc" not in recs["C"]


def test_record_variants_with_docs(tmp_path):
    import json
    table = GOOD + ("class V compare frozen record\n  doc Base\n  variant A\n    doc The A\n"
                    "    field x: str\n      doc The x\n  variant B\n    field x: C\n"
                    "  variant U\n")
    r = run(tmp_path, table)
    assert r.returncode == 0, r.stderr
    recs = {line.split(" ", 2)[1]: json.loads(line.split(" ", 2)[2]) for line in r.stdout.splitlines()}
    assert recs["V.A"]["doc"] == "The A" and "doc" not in recs["V.B"]
    assert recs["V.A.x#get"]["doc"] == "The x" and "doc" not in recs["V.B.x#get"]
    # A field name may have another type in another variant of a record class.
    assert recs["V.B.x#get"]["returns"] == {"type": "id", "id": recs["C"]["id"]}
    assert "V.U.__len__" in recs and "V.U.__getitem__" in recs


# ---------------------------------------------------------------- the error kind table

ERRORS_GOOD = ("0\tA\terror\tx\tSpan\tThe x\n1\tB\twarning\ty\tstr\tThe y\\nmore\n"
               "1\tB\twarning\tt\tTimescale\t-\n2\tC\tinternal\tz\tSpan\t-\n")


def run_errors(tmp_path, table):
    path = tmp_path / "errors.tsv"
    path.write_text(table)
    return subprocess.run([sys.executable, str(REPO / "codegen" / "gen_errors.py"), str(path),
                           "--enum", str(tmp_path / "enum.inc"),
                           "--structs", str(tmp_path / "structs.inc"),
                           "--test-printer", str(tmp_path / "printer.inc")],
                          capture_output=True, text=True)


def test_good_error_table(tmp_path):
    r = run_errors(tmp_path, ERRORS_GOOD)
    assert r.returncode == 0, r.stderr
    enum = (tmp_path / "enum.inc").read_text()
    assert "kPublicPreprocessorErrorKindCount = 2;" in enum
    assert "true,  // B" in enum and "false,  // C" in enum
    structs = (tmp_path / "structs.inc").read_text()
    assert "struct B { std::string y; Timescale t; };" in structs
    assert "using Value = std::variant<A, B, C>;" in structs
    # The tests' printer has every kind, internal ones included, and leaves out what it cannot
    # print (a timescale).
    printer = [l for l in (tmp_path / "printer.inc").read_text().splitlines() if l.startswith("inline")]
    assert printer == [
        'inline std::string fields_of(const PE::A& v) { return std::string() + "@" + range(v.x); }',
        'inline std::string fields_of(const PE::B& v) { return std::string() + " " + v.y; }',
        'inline std::string fields_of(const PE::C& v) { return std::string() + "@" + range(v.z); }']


@pytest.mark.parametrize("table, message", [
    (ERRORS_GOOD.replace("1\tB\twarning\ty", "2\tB\twarning\ty"), "must be number 1"),
    (ERRORS_GOOD + "3\tD\terror\tw\tSpan\tThe w\n", "internal kinds come last"),
    (ERRORS_GOOD.replace("The x", "-"), "a field Python shows has a doc"),
    (ERRORS_GOOD.replace("\tSpan\tThe x", "\tFloat\tThe x"), "bad number, role or type"),
    (ERRORS_GOOD + "2\tC\tinternal\tz\tSpan\t-\n", "C.z repeated"),
    (ERRORS_GOOD.replace("1\tB\twarning\tt", "1\tB\terror\tt"), "disagree on number or role"),
])
def test_bad_error_tables_fail(tmp_path, table, message):
    r = run_errors(tmp_path, table)
    assert r.returncode != 0
    assert message in r.stderr


def run_hot_code(tmp_path, table):
    path, out = tmp_path / "hot.txt", tmp_path / "hot.ld"
    path.write_text(table)
    r = subprocess.run([sys.executable, str(REPO / "codegen" / "gen_hot_code.py"), str(path), str(out)],
                       capture_output=True, text=True)
    return r, out


def test_hot_code_script(tmp_path):
    r, out = run_hot_code(tmp_path, "# comment\n_ZN1a1bEv\n_Z1fv.part.0\n")
    assert r.returncode == 0, r.stderr
    script = out.read_text()
    # Listed functions in their order, then the analysis by pattern, after the rest of the code.
    assert script.index("*(.text._ZN1a1bEv)") < script.index("*(.text._Z1fv.part.0)") < script.index("FirstCx")
    assert script.rstrip().endswith("INSERT AFTER .text;")


@pytest.mark.parametrize("name", ["_Z1f*", "a b", "_Z1f)", "_ZN1a\t1bEv"])
def test_hot_code_refuses_what_is_no_function_name(tmp_path, name):
    r, out = run_hot_code(tmp_path, f"_ZN1a1bEv\n{name}\n")
    assert r.returncode != 0 and "hot.txt:2: expected one mangled function name" in r.stderr
    assert not out.exists()
