#!/bin/sh
# Builds the example product's setup with mksetup around the setup program
# and runs under Wine the finished setup file, a copy of its program part
# alone reading the setup file named on its command line (as the
# removable-disk relaunch does), a multi-volume build, and the bare program,
# which carries no setup data. A program that loaded its setup data shows its
# main window, which setup_runner.exe closes from outside: exit code 0; one
# that did not ends at once with -1.
# Usage: example_setup.sh WINE_ROOT SOURCE_DIR MKSETUP SETUP.exe SETUP_RUNNER.exe
set -eu
WINE_ROOT="$1"
SOURCE="$2"
MKSETUP="$3"
PROGRAM="$4"
RUNNER="$5"
here="$(cd "$(dirname "$0")" && pwd)"

work="$WINE_ROOT/example"
"$here/build_example.sh" "$work" "$SOURCE" "$MKSETUP" "$PROGRAM"
# A volume 5000 bytes short of the whole setup: the rest goes to MULTI.D01.
volume=$(( $(stat -c %s "$work/SETUP.EXE") - 5000 ))
(cd "$work" && "$MKSETUP" --quiet --volume-size "$volume" setup.ini "$PROGRAM" MULTI.EXE)
[ -f "$work/MULTI.D01" ] || { echo "no continuation volume"; exit 1; }

winpath() { echo "Z:$1" | tr / '\\'; }
expect_exit() {  # expected code, description, program and arguments
    want="$1"
    what="$2"
    program="$(winpath "$3")"
    shift 3
    code=0
    "$here/run.sh" "$WINE_ROOT" "$RUNNER" "$program" "$@" || code=$?
    if [ "$code" != "$want" ]; then
        echo "$what: exit code $code, expected $want"
        exit 1
    fi
}

expect_exit 0 "setup file" "$work/SETUP.EXE"

offset=$(stat -c %s "$PROGRAM")
head -c "$offset" "$work/SETUP.EXE" > "$work/_inst1.exe"
expect_exit 0 "program part with /S" "$work/_inst1.exe" /S "$(winpath "$work/SETUP.EXE")"

expect_exit 0 "multi-volume setup" "$work/MULTI.EXE"

# -1 as the process's exit code, as the shell sees it.
cp "$PROGRAM" "$work/BARE.EXE"
expect_exit 255 "program without setup data" "$work/BARE.EXE"
echo "example setup loads: own file, program-part copy, multi-volume; bare program refused"
