"""Module initialisation: registration order, __all__, class identity across module objects."""
import importlib.util
import subprocess
import sys

import pytest

import tarv_python
from conftest import KINDS

# The full registration order; names not built yet are simply absent from the module.
ORDER = ["lex", "Bytes", "Expectation", "Node", "NodeIterator", "Report", "ReportKind", "Span",
         "SpannedToken", "Token", "VerboseError", "Define", "define_empty", "define_text",
         "ParserResult", "parse", "parse_from_preprocess", "PreprocessorError",
         "PreprocessorResult", "preprocess", "preprocess_from_lex"]
BUILT = ["lex", "Bytes", "Expectation", "Node", "NodeIterator", "Report", "ReportKind", "Span",
         "SpannedToken", "Token", "VerboseError", "Define", "define_empty", "define_text",
         "ParserResult", "parse", "parse_from_preprocess", "PreprocessorError",
         "PreprocessorResult", "preprocess", "preprocess_from_lex"]


def fresh_module(prepare=None):
    spec = importlib.util.find_spec("tarv_python")
    mod = importlib.util.module_from_spec(spec)
    if prepare:
        prepare(mod)
    spec.loader.exec_module(mod)
    return mod


def test_all_is_registration_order():
    assert tarv_python.__all__ == BUILT
    assert [n for n in ORDER if n in BUILT] == BUILT
    for name in BUILT:
        assert getattr(tarv_python, name) is not None


def test_module_facts():
    assert tarv_python.__doc__ == "The top-level Python module"
    assert tarv_python.lex.__module__ == "tarv_python"
    assert tarv_python.Token.__module__ == "tarv_python"
    assert tarv_python.Token.Always.__bases__ == (tarv_python.Token,)
    assert not hasattr(tarv_python, "Always")


def test_token_dict_holds_variants_in_kind_order():
    names = [k for k, v in vars(tarv_python.Token).items()
             if isinstance(v, type) and issubclass(v, tarv_python.Token)]
    assert names == [row[1] for row in KINDS]
    assert names[0] == "Error" and names[-1] == "Newline"


def test_second_module_object_shares_classes_not_functions():
    mod = fresh_module()
    assert mod is not tarv_python
    assert mod.__all__ == BUILT
    for name in ("Bytes", "Span", "SpannedToken", "Token"):
        assert getattr(mod, name) is getattr(tarv_python, name)
    assert mod.Token.Always is tarv_python.Token.Always
    assert mod.lex is not tarv_python.lex
    assert mod.lex("a", "f") == tarv_python.lex("a", "f")


def test_import_again_after_removal_from_sys_modules():
    # In a child process, so that the interpreter's exit is checked too.
    code = """if True:
        import gc, sys
        import tarv_python as first
        tokens = first.lex("module m; endmodule", "f.sv")
        del sys.modules["tarv_python"]
        import tarv_python as second
        assert second is not first and second.Token is first.Token
        assert second.lex("module m; endmodule", "f.sv") == tokens
        assert isinstance(second.preprocess("`endif", "f.sv", [], []),
                          first.PreprocessorResult.Err)
        del first, sys.modules["tarv_python"]
        gc.collect()
        assert str(tokens[0]) == "module" and str(second.Token.Always()) == "always"
        print("ok")
    """
    done = subprocess.run([sys.executable, "-X", "dev", "-c", code], capture_output=True,
                          text=True, timeout=120)
    assert (done.returncode, done.stdout) == (0, "ok\n"), done.stderr


@pytest.mark.parametrize("value, qualname", [((), "tuple"), (None, "NoneType"), (5, "int")])
def test_all_that_is_not_a_list_fails_the_import(value, qualname):
    def prepare(mod):
        mod.__all__ = value
    with pytest.raises(TypeError) as e:
        fresh_module(prepare)
    if value is None:
        assert str(e.value) == "'None' is not an instance of 'list'"
    else:
        assert str(e.value) == f"'{qualname}' object is not an instance of 'list'"


def test_existing_all_list_is_extended():
    mod = fresh_module(lambda m: setattr(m, "__all__", ["before"]))
    assert mod.__all__ == ["before"] + BUILT


@pytest.mark.parametrize("name", ["Token", "SpannedToken", "Span", "Bytes"])
def test_classes_without_constructor(name):
    cls = getattr(tarv_python, name)
    with pytest.raises(TypeError, match=rf"^cannot create 'tarv_python\.{name}' instances$"):
        cls()


# ---------------------------------------------------------------- class objects stay as made

SIBLINGS = [
    (lambda: tarv_python.preprocess("`endif", "f.sv", [], []).errors[0], "PreprocessorError",
     "Include", "include_path"),
    (lambda: tarv_python.PreprocessorResult.Ok([]), "PreprocessorResult", "Err", "errors"),
    (lambda: tarv_python.Expectation.EOI(), "Expectation", "Token", "token"),
    (lambda: tarv_python.Token.Always(), "Token", "SimpleIdentifier", "text"),
]


@pytest.mark.parametrize("make, base, sibling, field", SIBLINGS)
def test_an_object_cannot_change_to_a_sibling_variant(make, base, sibling, field):
    obj = make()
    made_as = type(obj)
    other = getattr(getattr(tarv_python, base), sibling)
    for assign in (lambda: setattr(obj, "__class__", other),
                   lambda: object.__setattr__(obj, "__class__", other)):
        with pytest.raises(TypeError):
            assign()
    assert type(obj) is made_as and obj.__class__ is made_as
    # The sibling's getter refuses an object of another class.
    with pytest.raises(TypeError):
        vars(other)[field].__get__(obj)


@pytest.mark.parametrize("name", [n for n in BUILT if isinstance(getattr(tarv_python, n), type)])
def test_class_attributes_cannot_be_replaced_or_deleted(name):
    cls = getattr(tarv_python, name)
    eq = vars(cls).get("__eq__")
    with pytest.raises(TypeError):
        cls.__eq__ = lambda self, other: True
    with pytest.raises(TypeError):
        del cls.__eq__
    with pytest.raises(TypeError):
        cls.added = 1
    assert vars(cls).get("__eq__") is eq and not hasattr(cls, "added")
    if name == "Token":
        with pytest.raises(TypeError):
            cls.Always = cls.Newline
        assert cls.Always.__name__ == "Always"


def every_class():
    """Every class reachable from the module: its classes and, depth first, their variants."""
    found, todo = [], [getattr(tarv_python, n) for n in BUILT]
    while todo:
        obj = todo.pop()
        if not isinstance(obj, type) or obj in found:
            continue
        found.append(obj)
        todo += [v for v in vars(obj).values() if isinstance(v, type) and issubclass(v, obj)]
    return found


def test_every_class_is_immutable():
    classes = every_class()
    # 14 classes and their variants: 398 token kinds, 25 preprocessor errors, 3 expectations,
    # 3 parser and 2 preprocessor results, 4 report kinds.
    assert len(classes) == 449
    mutable = []
    for cls in classes:
        try:
            cls.added = 1
        except TypeError as e:
            assert str(e) == f"cannot set 'added' attribute of immutable type '{cls.__module__}.{cls.__name__}'"
        else:
            mutable.append(cls.__qualname__)
    assert mutable == []
    assert not any("added" in vars(cls) for cls in classes)
    # What is set while a variant class is made stays as made.
    assert tarv_python.Token.Always.__qualname__ == "Token.Always"
    assert tarv_python.Token.SimpleIdentifier.__match_args__ == ("text",)
    with pytest.raises(TypeError):
        tarv_python.Expectation.Token.__qualname__ = "X"
