#!/bin/sh
# The main job: builds the example product of examples/hello into a setup
# file with the building tool and runs the genuine i686 setup program under
# Wine, in a fresh prefix of its own (build/main-job/wine).
#
# With a display (DISPLAY set) the wizard appears for a person to click
# through; afterwards the job prints what was installed. Without one it
# runs on a virtual display, is taken through every page by the test
# driver, saves a PNG screenshot of each page in build/main-job/screenshots
# and prints what was installed: files, desktop shortcuts, the uninstall
# entry, the installation-directory value and the uninstall log's entries.
set -eu
cd "$(dirname "$0")/.."
. scripts/configure.sh
log=$(mktemp)
if ! cmake --build "$BUILD" >"$log" 2>&1; then
    cat "$log"
    rm -f "$log"
    exit 1
fi
rm -f "$log"

BUILD="$(cd "$BUILD" && pwd)"
job="$BUILD/main-job"
WINE_ROOT="$job/wine"
tests/wine/stop.sh "$WINE_ROOT" >/dev/null 2>&1 || true
rm -rf "$job"
mkdir -p "$job/screenshots"
chmod 777 "$job" "$job/screenshots"

tests/wine/build_example.sh "$job/example" "$PWD" "$BUILD/tools/mksetup/mksetup" \
    "$BUILD/win32/src/wizard/setup.exe"
uninstaller_size=$(stat -c %s "$job/example/uninst.exe")
echo "Built $job/example/SETUP.EXE ($(stat -c %s "$job/example/SETUP.EXE") bytes)"

person="${DISPLAY:-}"
tests/wine/start.sh "$WINE_ROOT" >/dev/null
trap 'tests/wine/stop.sh "$WINE_ROOT" >/dev/null 2>&1 || true' EXIT INT TERM

winpath() { echo "Z:$1" | tr / '\\'; }
tour="$BUILD/win32-tests/tests/windows/wizard_tour.exe"
setup="$(winpath "$job/example/SETUP.EXE")"
shots="$(winpath "$job/screenshots")"
# Where the example records its installation directory ([InstallDir]).
dir_key='Software\Example Ltd\Hello Example'
if [ -n "$person" ]; then
    echo "The setup wizard is shown on $person; it is yours to click through."
    tests/wine/run.sh "$WINE_ROOT" "$setup" || true
    tests/wine/run.sh "$WINE_ROOT" "$tour" --report "$setup" "$shots" "$uninstaller_size" "$dir_key"
else
    status=0
    tests/wine/run.sh "$WINE_ROOT" "$tour" "$setup" "$shots" "$uninstaller_size" "$dir_key" || status=$?
    for bmp in "$job"/screenshots/*.bmp; do
        [ -e "$bmp" ] || continue
        convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
    done
    echo "Screenshots: $job/screenshots"
    ls "$job/screenshots"
    exit "$status"
fi
