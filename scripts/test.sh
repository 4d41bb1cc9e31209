#!/usr/bin/env bash
# Installs what the tests need, builds the module once with the native tests, then runs
# the GoogleTest suite through CTest and the Python suite through pytest.
set -euo pipefail
export PIP_ROOT_USER_ACTION=ignore
cd "$(dirname "$0")/.."

if [ ! -f /usr/include/gtest/gtest.h ] || ! command -v ccache >/dev/null 2>&1; then
  apt-get update -qq
  apt-get install -y -qq libgtest-dev ccache >/dev/null
fi
python3 -m pip install -q --disable-pip-version-check \
  "scikit-build-core>=0.10" "re2c>=4.0" "cmake>=3.20" ninja pytest hypothesis

build_dir=build
python3 -m pip install -q --disable-pip-version-check --no-build-isolation . \
  -Cbuild-dir="$build_dir" -Ccmake.define.TARV_BUILD_TESTS=ON -Ccmake.build-type=RelWithDebInfo
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
python3 -m pytest -q
