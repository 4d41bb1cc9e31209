"""What the generators share: reading the rows of a tab-separated table, and writing a generated
file only when its text changes, so that the build does not redo what depends on it."""
import pathlib


class TableError(Exception):
    """A table that a generator refuses; the message begins with the place of the fault."""


def rows(path):
    """(place "path:line", columns) of each row of a tab-separated table; blank lines and lines
    that start with '#' are no rows."""
    for lineno, line in enumerate(pathlib.Path(path).read_text(encoding="utf-8").split("\n"), 1):
        if line and not line.startswith("#"):
            yield f"{path}:{lineno}", line.split("\t")


def rows_of(path, ncols):
    """The rows of a table whose every row has ncols columns (TableError at the first that has
    not)."""
    for where, cols in rows(path):
        if len(cols) != ncols:
            raise TableError(f"{where}: expected {ncols} tab-separated columns, found {len(cols)}")
        yield where, cols


def write_if_changed(path, text):
    out = pathlib.Path(path)
    out.parent.mkdir(parents=True, exist_ok=True)
    if not out.exists() or out.read_text(encoding="utf-8") != text:
        out.write_text(text, encoding="utf-8")
