"""The module imports and describes itself."""
import tarv_python


def test_module_doc():
    assert tarv_python.__doc__ == "The top-level Python module"
