#!/usr/bin/env bash
# The 32-bit x86 leg of the test command: a minimal Debian i386 root made with debootstrap in
# build-i386/root (git-ignored; made once, reused while its package list is unchanged), the
# checkout and the corpus bind-mounted into it inside a mount namespace of this script's own (so
# every mount goes away with the script, however it ends), and there one build: the native
# tests, the sv-tests corpus among them, and the Python tests against the root's 32-bit Python
# 3.11. The leg is here for what 32 bits change (sizes, offsets, the records); the sanitizers run
# in the 64-bit leg, and without them this build compiles and runs several times faster.
# TARV_JOBS sets the parallelism (default: all cores); TARV_I386_MIRROR the Debian mirror.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = --inside ]; then
  # Run inside the root, in the checkout (/w/src), with a 32-bit personality.
  jobs=$2
  build=/w/build
  corpus=/w/corpus/$3  # the sv-tests corpus (UVM's sources beside it), when it was found
  # re2c >= 4 generates the lexer and CMake >= 3.26 finds the stable ABI (Debian's are older):
  # their 32-bit wheels, fetched outside, installed offline here.
  python3 -m pip install -q --disable-pip-version-check --break-system-packages \
    --root-user-action=ignore --no-index --no-deps build-i386/wheels/*.whl
  test "$(getconf LONG_BIT)" = 32 && test "$(python3 -c 'import struct; print(struct.calcsize("P"))')" = 4
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DTARV_BUILD_TESTS=ON \
    -DTARV_CORPUS_DIR="$corpus" -DPython_EXECUTABLE=/usr/bin/python3 >/dev/null
  cmake --build "$build" -j "$jobs"
  if [ -d "$corpus" ]; then export TARV_SVTESTS=$corpus TARV_CORPUS_DIR=$corpus; fi
  ctest --test-dir "$build" --output-on-failure -j "$jobs"
  PYTHONPATH="$build/tarv-python" python3 -X dev -m pytest -q -p no:cacheprovider
  exit 0
fi

jobs=${TARV_JOBS:-$(nproc)}
mirror=${TARV_I386_MIRROR:-http://deb.debian.org/debian}
packages=g++,ninja-build,python3-dev,python3-pip,python3-pytest,python3-hypothesis,libgtest-dev,tmux
dir=$PWD/build-i386
root=$dir/root
stamp=$root/.tarv-root

if ! command -v debootstrap >/dev/null || ! command -v unshare >/dev/null; then
  apt-get update -qq
  apt-get install -y -qq debootstrap util-linux >/dev/null
fi
if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$packages" ]; then
  # A root left half made by an interrupted run is made again from nothing; never while
  # anything is still mounted inside it.
  if grep -q " $root/" /proc/mounts; then
    echo "something is still mounted under $root; unmount it first" >&2
    exit 1
  fi
  rm -rf "$root"
  mkdir -p "$dir"
  echo "making the i386 root (debootstrap, log in $dir/debootstrap.log)"
  # In a mount namespace of its own too: what debootstrap mounts in the root goes with it.
  unshare --mount --propagation private \
    debootstrap --arch=i386 --variant=minbase --include="$packages" bookworm "$root" "$mirror" \
    >"$dir/debootstrap.log" 2>&1 || { tail -n 30 "$dir/debootstrap.log"; exit 1; }
  echo "$packages" >"$stamp"
fi
# The host's pip knows this network's index and certificates; the root's need not.
if ! ls "$dir"/wheels/re2c-*.whl "$dir"/wheels/cmake-*.whl >/dev/null 2>&1; then
  "${PYTHON:-python3}" -m pip download -q --disable-pip-version-check --no-deps --only-binary=:all: \
    --platform manylinux2014_i686 --python-version 3.11 -d "$dir/wheels" "re2c>=4.0" "cmake>=3.26"
fi

# The corpus as the other legs find it; its parent is mounted, for UVM's sources beside it.
corpus=$(realpath -m "${TARV_SVTESTS:-$PWD/../shared/corpus/sv-tests}")
if [ ! -d "$corpus" ]; then
  echo "warning: no sv-tests corpus at $corpus; the corpus tests will skip" >&2
fi
mkdir -p "$root/w/src" "$root/w/corpus" "$root/w/build"
mkdir -p "$dir/build"

# The mounts live in this namespace only: nothing is left mounted after it ends.
exec unshare --mount --propagation private /bin/bash -euo pipefail -c '
  root=$1; src=$2; corpus=$3; build=$4; jobs=$5
  mount --rbind /dev "$root/dev"
  mount -t proc proc "$root/proc"
  mount -t sysfs sysfs "$root/sys"
  mount --bind "$src" "$root/w/src"
  if [ -d "$corpus" ]; then mount --bind -o ro "$(dirname "$corpus")" "$root/w/corpus"; fi
  mount --bind "$build" "$root/w/build"
  exec setarch i686 chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c "cd /w/src && exec bash scripts/test-i386.sh --inside $jobs $(basename "$corpus")"
' leg "$root" "$PWD" "$corpus" "$dir/build" "$jobs"
