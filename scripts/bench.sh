#!/bin/sh
# Builds the decode benchmark natively with GCC at -O2 (the usual level; the
# program part itself is built for size, docs/performance.md), without
# sanitizers, then runs it. Arguments go to the benchmark:
# [corpus MB] [rounds]. CC and CXX choose another compiler, for example
# CC=clang CXX=clang++.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cc=${CC:-gcc}
cxx=${CXX:-g++}
dir=build-bench-$(basename "$cxx")
cmake -S . -B "$dir" -G Ninja -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DSETUP_SANITIZE=OFF -DSETUP_WINDOWS=OFF >/dev/null
cmake --build "$dir" --target decode_bench
"$dir"/tools/bench/decode_bench "$@"
