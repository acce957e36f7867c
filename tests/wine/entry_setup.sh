#!/bin/sh
# Runs entry_tests.exe, which drives the setup program from outside, on the
# example product's setup file: the file itself, its program part alone,
# the bare program, a copy in a folder with a blank, and a copy in a folder
# that the tests make a floppy drive A: (a dosdevices link and the drive's
# type in HKLM\Software\Wine\Drives, made through Wine's mount manager).
# Usage: entry_setup.sh WINE_ROOT SOURCE_DIR MKSETUP SETUP.exe ENTRY_TESTS.exe
set -eu
WINE_ROOT="$1"
SOURCE="$2"
MKSETUP="$3"
PROGRAM="$4"
TESTS="$5"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/common.sh"
. "$WINE_STATE"
export DISPLAY

work="$WINE_ROOT/entry"
"$here/build_example.sh" "$work" "$SOURCE" "$MKSETUP" "$PROGRAM"
head -c "$(stat -c %s "$PROGRAM")" "$work/SETUP.EXE" > "$work/PART.EXE"
cp "$PROGRAM" "$work/BARE.EXE"
mkdir -p "$work/with blank" "$work/floppy"
cp "$work/SETUP.EXE" "$work/with blank/SETUP.EXE"
cp "$work/SETUP.EXE" "$work/floppy/SETUP.EXE"
chmod -R a+rwX "$work"

# The tests make A: a floppy drive on "$work/floppy" through Wine's mount
# manager and remove it again; a run that broke off may leave it behind.
drive="$WINE_PREFIX_DIR/dosdevices/a:"
if [ -e "$drive" ] || [ -L "$drive" ]; then
    echo "entry_setup: drive A: exists in the prefix already" >&2
    exit 1
fi
cleanup() {
    rm -f "$drive"
    wine_env "$(wine_loader)" reg delete 'HKLM\Software\Wine\Drives' /v 'a:' /f >/dev/null 2>&1 || true
}
trap cleanup EXIT

log=$(mktemp)
status=0
wine_env env SETUP_ENTRY_DIR="Z:$(echo "$work" | tr / '\\')" SETUP_ENTRY_FLOPPY="$work/floppy" \
    "$(wine_loader)" "$TESTS" >"$log" 2>&1 </dev/null || status=$?
cat "$log"
rm -f "$log"
exit "$status"
