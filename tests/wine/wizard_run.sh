#!/bin/sh
# Runs a Windows test executable that builds setup files and drives the
# setup program from outside (tests/support/setup_driver.h). It hands the
# test the building tool, the bare setup program and the default dialog
# templates (compiled here with windres) as Unix paths.
# Usage: wizard_run.sh WINE_ROOT SOURCE_DIR MKSETUP SETUP.exe TESTS.exe [arguments]
set -eu
WINE_ROOT="$1"
SOURCE="$2"
MKSETUP="$3"
PROGRAM="$4"
shift 4
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/common.sh"

work="$WINE_ROOT/wizard"
mkdir -p "$work"
chmod 755 "$work"
res=$(mktemp -p "$work" templates.XXXXXX)
trap 'rm -f "$res"' EXIT
i686-w64-mingw32-windres -O res -I "$SOURCE/src/wizard/resources" \
    "$SOURCE/src/wizard/resources/default_dialogs.rc" "$res"
chmod 644 "$res"
SETUP_MKSETUP="$MKSETUP" SETUP_PROGRAM="$PROGRAM" SETUP_TEMPLATES="$res" \
    "$here/run.sh" "$WINE_ROOT" "$@"
