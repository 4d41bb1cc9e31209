"""Shared by the Python benchmarks: where things are, and compiling a small native
driver against the build tree's static libraries to time the native part alone."""
import os
import pathlib
import shutil
import subprocess
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[1]
DEFAULT_BUILD = ROOT / "build"
DEFAULT_CORPUS = ROOT.parent / "shared" / "corpus" / "sv-tests"


def run_driver(build, name, source, args):
    """Compiles `source` as build/<name> and returns its standard output split into words,
    or None when no compiler or no built libraries are at hand."""
    cxx = shutil.which(os.environ.get("CXX", "c++"))
    libs = [build / "tarv-python" / "libtarv_python_values.a",
            build / "tarv-parser" / "libtarv_parser.a",
            build / "tarv-syntax" / "libtarv_syntax.a"]
    libs = [p for p in libs if p.exists()]
    if cxx is None or len(libs) < 2:
        return None
    exe = build / name
    with tempfile.NamedTemporaryFile("w", suffix=".cpp", delete=False) as f:
        f.write(source)
    try:
        cmd = [cxx, "-std=c++20", "-O2", f.name, "-o", str(exe),
               f"-I{ROOT / 'tarv-python' / 'src'}", f"-I{ROOT / 'tarv-parser' / 'include'}",
               f"-I{ROOT / 'tarv-syntax' / 'include'}", f"-I{build / 'gen'}", *map(str, libs)]
        subprocess.run(cmd, check=True)
    finally:
        os.unlink(f.name)
    return subprocess.run([str(exe), *map(str, args)], check=True,
                          capture_output=True, text=True).stdout.split()


def pad_with(parts, total, size, unit):
    """Appends numbered copies of `unit` (a %d template) until `size` bytes are reached."""
    i = 0
    while total < size:
        parts.append(unit % i)
        total += len(parts[-1])
        i += 1
    return "".join(parts)


def native_times(build, name, source, src_path, repeat):
    """(count, seconds, seconds) printed by a driver that times the native work."""
    out = run_driver(build, name, source, [src_path, repeat])
    if out is None:
        return None
    return int(out[0]), float(out[1]), float(out[2])
