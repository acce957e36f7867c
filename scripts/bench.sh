#!/bin/sh
# Builds the decode benchmark optimised and without sanitizers, then runs it.
# Arguments go to the benchmark: [corpus MB] [rounds].
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Release -DSETUP_SANITIZE=OFF -DSETUP_WINDOWS=OFF >/dev/null
cmake --build build-bench --target decode_bench
build-bench/tools/bench/decode_bench "$@"
