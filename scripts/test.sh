#!/bin/sh
# Installs what is missing, builds the native and the Windows trees, and runs
# every test (native under the sanitizers, Windows under Wine) in one CTest run.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
BUILD="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD"
# The cleanup fixture stops Wine; this makes sure of it also when CTest is
# interrupted.
trap 'tests/wine/stop.sh "$BUILD/wine" >/dev/null 2>&1 || true' EXIT INT TERM
cd "$BUILD"
ctest --output-on-failure -j "$(nproc)" "$@"
