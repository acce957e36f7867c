#!/bin/sh
# Builds the example product's setup with mksetup around the loader probe
# (a program that carries the patch area and reports what it loads), then
# runs under Wine the finished setup file, a copy of its program part alone
# reading the setup file named on its command line (as the removable-disk
# relaunch does), and a multi-volume build.
# Usage: example_setup.sh WINE_ROOT SOURCE_DIR MKSETUP PROBE.exe
set -eu
WINE_ROOT="$1"
SOURCE="$2"
MKSETUP="$3"
PROBE="$4"
here="$(cd "$(dirname "$0")" && pwd)"

work="$WINE_ROOT/example"
rm -rf "$work"
mkdir -p "$work"
chmod 777 "$work"
cp -r "$SOURCE/examples/hello/." "$work/"
i686-w64-mingw32-gcc -Os -s -mwindows -o "$work/hello.exe" "$work/files/hello.c"
cp "$work/hello.exe" "$work/uninst.exe"  # stands in for the separate uninstaller
i686-w64-mingw32-windres -O res -I "$SOURCE/src/wizard/resources" \
    "$SOURCE/src/wizard/resources/default_dialogs.rc" "$work/default_dialogs.res"

(cd "$work" && "$MKSETUP" --quiet setup.ini "$PROBE" SETUP.EXE)
# A volume 5000 bytes short of the whole setup: the rest goes to MULTI.D01.
volume=$(( $(stat -c %s "$work/SETUP.EXE") - 5000 ))
(cd "$work" && "$MKSETUP" --quiet --volume-size "$volume" setup.ini "$PROBE" MULTI.EXE)
[ -f "$work/MULTI.D01" ] || { echo "no continuation volume"; exit 1; }

winpath() { echo "Z:$1" | tr / '\\'; }
check() {  # name, expected text in the report
    if ! grep -q "$2" "$work/$1"; then
        echo "report $1 lacks: $2"
        cat "$work/$1"
        exit 1
    fi
}

"$here/run.sh" "$WINE_ROOT" "$work/SETUP.EXE" - "$(winpath "$work/own.txt")"
check own.txt '^result=1$'
check own.txt '^title=Hello Example 1.0 Setup$'

offset=$(stat -c %s "$PROBE")
head -c "$offset" "$work/SETUP.EXE" > "$work/_inst1.exe"
"$here/run.sh" "$WINE_ROOT" "$work/_inst1.exe" "$(winpath "$work/SETUP.EXE")" \
    "$(winpath "$work/copy.txt")"
check copy.txt '^result=1$'

"$here/run.sh" "$WINE_ROOT" "$work/MULTI.EXE" - "$(winpath "$work/multi.txt")"
check multi.txt '^result=1$'
echo "example setup loads: own file, program-part copy, multi-volume"
