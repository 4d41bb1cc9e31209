#!/usr/bin/env bash
# The test command.
#
#   bash scripts/test.sh          the quick run: the module built once with the native tests in
#                                 build/ (incremental when run again), the GoogleTest suite through
#                                 CTest, the Python suite through pytest against that build
#                                 (development mode, warnings as errors), and the sv-tests verdicts
#                                 when the corpus is there;
#   bash scripts/test.sh --full   the same, then two more legs (what CI runs):
#                                 2. AddressSanitizer and UndefinedBehaviorSanitizer over both
#                                    suites, in build-san/, failing on any report;
#                                 3. 32-bit x86: both suites built and run in a Debian i386 root
#                                    (scripts/test-i386.sh), for sizes, offsets and the records on
#                                    32 bits.
#
# No leg installs the module: each tests the one it built, in its own build directory, so a module
# installed with `pip install .` is left as it was. PYTHON picks the interpreter (default python3;
# the build and test tools are installed into it from PyPI when missing),
# TARV_JOBS the parallelism (default: all cores the process may use), TARV_SKIP_SANITIZERS=1
# leaves leg 2 out of a full run and TARV_SKIP_I386=1 leg 3.
#
# Test builds carry line tables only (-g1), enough for sanitizer stack traces: full debug
# information doubled the compile time. The sanitizer leg compiles at -O1, which finds the same
# faults at a third of the compile time of -O2.
set -euo pipefail
export PIP_ROOT_USER_ACTION=ignore
cd "$(dirname "$0")/.."

full=0
for arg in "$@"; do
  case "$arg" in
    --full) full=1 ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown argument: $arg (see --help)" >&2; exit 2 ;;
  esac
done

py=${PYTHON:-python3}
jobs=${TARV_JOBS:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs

# tmux runs the check that a printed report lines up in a real terminal.
if [ ! -f /usr/include/gtest/gtest.h ] || ! command -v ccache >/dev/null 2>&1 \
    || ! command -v tmux >/dev/null 2>&1; then
  apt-get update -qq
  apt-get install -y -qq libgtest-dev ccache tmux >/dev/null
fi
"$py" -m pip install -q --disable-pip-version-check \
  "scikit-build-core>=0.10" "re2c>=4.0" "cmake>=3.20" ninja pytest hypothesis

# The tools pip installed (re2c, cmake, ninja) sit beside the interpreter, which need not be on
# PATH (a virtual environment that is not activated).
py_exe=$(command -v "$py")
PATH="$("$py" -c 'import sysconfig; print(sysconfig.get_path("scripts"))'):$PATH"
export PATH

# Runs the interpreter with the module of build directory $1 first on the import path, after
# checking that this is the module it imports.
run_pytest() {
  local mod="$PWD/$1/tarv-python"
  shift
  PYTHONPATH="$mod${PYTHONPATH:+:$PYTHONPATH}" "$py" -c '
import pathlib, sys, tarv_python
if pathlib.Path(tarv_python.__file__).resolve().parent != pathlib.Path(sys.argv[1]).resolve():
    sys.exit(f"tests would import {tarv_python.__file__}, not the module built in {sys.argv[1]}")' "$mod"
  PYTHONPATH="$mod${PYTHONPATH:+:$PYTHONPATH}" "$py" "$@"
}

# The sv-tests corpus, when it lies beside the checkout (or TARV_SVTESTS names it), is parsed
# whole by every leg and compared with the known misses.
if [ -z "${TARV_SVTESTS:-}" ] && [ -d ../shared/corpus/sv-tests ]; then
  TARV_SVTESTS=$(cd ../shared/corpus/sv-tests && pwd)
  export TARV_SVTESTS
fi

leg() { printf '\n==== %s\n' "$1"; leg_start=$SECONDS; }
leg_done() { printf '==== %s: %d s\n' "$1" $((SECONDS - leg_start)); }

leg "leg 1: build, native tests, Python tests"
# Built and tested in the build tree, never installed: a module the user installed with
# `pip install .` stays the one they installed.
build_dir=build
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DTARV_BUILD_TESTS=ON -DTARV_PGO=OFF \
  -DPython_EXECUTABLE="$py_exe" >/dev/null
cmake --build "$build_dir" -j "$jobs"
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
run_pytest "$build_dir" -X dev -m pytest -q
leg_done "leg 1"

if [ "$full" = 1 ] && [ "${TARV_SKIP_SANITIZERS:-0}" != 1 ]; then
  leg "leg 2: sanitizers (address, undefined)"
  san_dir=build-san
  cmake -S . -B "$san_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" -DTARV_BUILD_TESTS=ON \
    -DTARV_SANITIZE=address,undefined -DPython_EXECUTABLE="$py_exe" >/dev/null
  cmake --build "$san_dir" -j "$jobs"
  # In a subshell: the sanitizer settings stay out of leg 3.
  (
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_init_order=1 \
      ctest --test-dir "$san_dir" --output-on-failure -j "$jobs"
    # The interpreter is not instrumented: the runtime is preloaded for the module, objects come
    # from malloc so that the module's reads and writes past them are seen, and the
    # interpreter's own memory kept at exit is not reported as leaks. The C++ runtime is
    # preloaded with it: the sanitizer finds the exception machinery it wraps only in libraries
    # loaded before it starts, and without it the first exception the module throws aborts the
    # interpreter.
    asan_rt=$(${CXX:-c++} -print-file-name=libasan.so)
    cxx_rt=$(${CXX:-c++} -print-file-name=libstdc++.so)
    LD_PRELOAD="$asan_rt $cxx_rt" PYTHONMALLOC=malloc ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
      run_pytest "$san_dir" -X dev -m pytest -q -p no:cacheprovider
  )
  leg_done "leg 2"
fi

if [ "$full" = 1 ] && [ "${TARV_SKIP_I386:-0}" != 1 ]; then
  leg "leg 3: 32-bit x86"
  TARV_JOBS=$jobs PYTHON=$py bash scripts/test-i386.sh
  leg_done "leg 3"
fi
