# Shared start of the README's commands; sourced, not run. Installs what is
# missing and configures the build tree $BUILD (build, or BUILD_DIR).
sh scripts/install-deps.sh
BUILD="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
