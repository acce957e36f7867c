#!/bin/sh
# Builds what a setup author needs and nothing of the tests: the setup
# program's program part (build/win32/src/wizard/setup.exe) and the building
# tool, optimised and without sanitizers (build/release/tools/mksetup/mksetup).
# Installs what is missing first, and ends with the two files' sizes.
# Further arguments are more targets of the top-level tree to build in the
# same run (the main job adds win32-tour).
set -eu
cd "$(dirname "$0")/.."
. scripts/configure.sh
echo "build: the program part and the building tool${1:+ (and: $*)}"
cmake --build "$BUILD" --target setup-tools "$@"
built() {  # label file
    echo "$1 $2 ($(stat -c %s "$2") bytes)"
}
built "Program part: " "$BUILD/win32/src/wizard/setup.exe"
built "Building tool:" "$BUILD/release/tools/mksetup/mksetup"
