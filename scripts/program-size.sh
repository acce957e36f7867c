#!/bin/sh
# Prints the size of the program part (the setup program without setup
# data, stripped) as the product tree builds it, its sections, and whether
# it is within 48 KB (49,152 bytes). Builds the product tree first (the
# top-level tree's target win32 in BUILD_DIR, default build; configured with
# the defaults if it is not yet). Exits 1 when the program part is larger.
set -eu
cd "$(dirname "$0")/.."
BUILD="${BUILD_DIR:-build}"
limit=49152
[ -f "$BUILD/CMakeCache.txt" ] || cmake -S . -B "$BUILD" -G Ninja >/dev/null
cmake --build "$BUILD" --target win32 >/dev/null
program="$BUILD/win32/src/wizard/setup.exe"

# Linked with -s: a symbol table left in would count as code it is not.
if i686-w64-mingw32-nm "$program" 2>&1 | grep -qv 'no symbols'; then
    echo "$program carries symbols: not the stripped program part" >&2
    exit 1
fi
size=$(stat -c %s "$program")
echo "program part: $program"
echo "sections (bytes in memory; in the file each is rounded up to 512):"
i686-w64-mingw32-objdump -h "$program" | awk '/^ *[0-9]+ \./ { print $2, $3 }' |
    while read -r name hex; do printf '  %-8s %6d\n' "$name" "$((0x$hex))"; done
if [ "$size" -le "$limit" ]; then
    echo "size: $size bytes, within $limit (48 KB) by $((limit - size)) bytes"
else
    echo "size: $size bytes, over $limit (48 KB) by $((size - limit)) bytes"
    exit 1
fi
