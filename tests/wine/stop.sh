#!/bin/sh
# Ends what start.sh started: the wineserver, our own Xvfb and the small
# file system of the full-disk tests. Safe to run more than once and when
# nothing is running.
# Usage: stop.sh BUILD/wine
WINE_ROOT="$1"
. "$(dirname "$0")/common.sh"
if mountpoint -q "$WINE_ROOT/fixtures/full" 2>/dev/null; then
    umount "$WINE_ROOT/fixtures/full" || true
fi
[ -f "$WINE_STATE" ] || exit 0
. "$WINE_STATE"
if [ -d "$WINE_PREFIX_DIR" ]; then
    wine_env wineserver -k >/dev/null 2>&1 || true
fi
if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
fi
rm -f "$WINE_STATE"
exit 0
