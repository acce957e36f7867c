#!/bin/sh
# Installs what is missing, builds the native and the Windows trees, and runs
# every test (native under the sanitizers, Windows under Wine) in one CTest run.
set -eu
cd "$(dirname "$0")/.."
. scripts/configure.sh
cmake --build "$BUILD"
# The cleanup fixture stops Wine; this makes sure of it also when CTest is
# interrupted.
trap 'tests/wine/stop.sh "$BUILD/wine" >/dev/null 2>&1 || true' EXIT INT TERM
cd "$BUILD"
ctest --output-on-failure -j "$(nproc)" "$@"
