#!/bin/sh
# Builds the example product's setup with mksetup around the setup program
# and runs under Wine the finished setup file, a copy of its program part
# alone reading the setup file named on its command line (as the
# removable-disk relaunch does), a multi-volume build, and the bare program,
# which carries no setup data. The program's exit code tells whether it
# loaded its setup data (0) or not (-1).
# Usage: example_setup.sh WINE_ROOT SOURCE_DIR MKSETUP SETUP.exe
set -eu
WINE_ROOT="$1"
SOURCE="$2"
MKSETUP="$3"
PROGRAM="$4"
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

(cd "$work" && "$MKSETUP" --quiet setup.ini "$PROGRAM" SETUP.EXE)
# A volume 5000 bytes short of the whole setup: the rest goes to MULTI.D01.
volume=$(( $(stat -c %s "$work/SETUP.EXE") - 5000 ))
(cd "$work" && "$MKSETUP" --quiet --volume-size "$volume" setup.ini "$PROGRAM" MULTI.EXE)
[ -f "$work/MULTI.D01" ] || { echo "no continuation volume"; exit 1; }

winpath() { echo "Z:$1" | tr / '\\'; }
expect_exit() {  # expected code, description, program and arguments
    want="$1"
    what="$2"
    shift 2
    code=0
    "$here/run.sh" "$WINE_ROOT" "$@" || code=$?
    if [ "$code" != "$want" ]; then
        echo "$what: exit code $code, expected $want"
        exit 1
    fi
}

expect_exit 0 "setup file" "$work/SETUP.EXE"

offset=$(stat -c %s "$PROGRAM")
head -c "$offset" "$work/SETUP.EXE" > "$work/_inst1.exe"
expect_exit 0 "program part with /S" "$work/_inst1.exe" /S "$(winpath "$work/SETUP.EXE")" /DEL

expect_exit 0 "multi-volume setup" "$work/MULTI.EXE"

# -1 as the process's exit code, as the shell sees it.
cp "$PROGRAM" "$work/BARE.EXE"
expect_exit 255 "program without setup data" "$work/BARE.EXE"
echo "example setup loads: own file, program-part copy, multi-volume; bare program refused"
