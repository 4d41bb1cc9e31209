"""Shared by the Python benchmarks: where things are, and running the native drivers (CMake
targets of bench/python/) that time the native part alone."""
import pathlib
import shutil
import subprocess

ROOT = pathlib.Path(__file__).resolve().parents[1]
DEFAULT_BUILD = ROOT / "build"
DEFAULT_CORPUS = ROOT.parent / "shared" / "corpus" / "sv-tests"


def run_driver(build, target, args):
    """Runs the native driver `target` (a CMake target of bench/python/, built on demand in the
    build tree) and returns its standard output split into words, or None when it cannot be
    built there."""
    exe = build / "bench" / "python" / target
    if not exe.exists():
        cmake = shutil.which("cmake")
        if cmake is None or not (build / "CMakeCache.txt").exists():
            return None
        built = subprocess.run([cmake, "--build", str(build), "--target", target],
                               capture_output=True, text=True)
        if built.returncode != 0 or not exe.exists():
            return None
    return subprocess.run([str(exe), *map(str, args)], check=True,
                          capture_output=True, text=True).stdout.split()


def native_times(build, target, src_path, repeat):
    """(count, seconds, seconds) printed by a driver that times the native work."""
    out = run_driver(build, target, [src_path, repeat])
    if out is None:
        return None
    return int(out[0]), float(out[1]), float(out[2])
