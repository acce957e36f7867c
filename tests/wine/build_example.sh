#!/bin/sh
# Builds the example product's setup file SETUP.EXE with mksetup around a
# setup program, in a fresh work directory that the test user may write.
# Usage: build_example.sh WORK SOURCE_DIR MKSETUP SETUP.exe
set -eu
work="$1"
SOURCE="$2"
MKSETUP="$3"
PROGRAM="$4"

rm -rf "$work"
mkdir -p "$work"
chmod 777 "$work"
cp -r "$SOURCE/examples/hello/." "$work/"
i686-w64-mingw32-gcc -Os -s -mwindows -o "$work/hello.exe" "$work/files/hello.c"
cp "$work/hello.exe" "$work/uninst.exe"  # stands in for the separate uninstaller
i686-w64-mingw32-windres -O res -I "$SOURCE/src/wizard/resources" \
    "$SOURCE/src/wizard/resources/default_dialogs.rc" "$work/default_dialogs.res"
(cd "$work" && "$MKSETUP" --quiet setup.ini "$PROGRAM" SETUP.EXE)
