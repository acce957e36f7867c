#!/bin/sh
# Prepares the Wine side of a test run: the unprivileged test user (when run
# as root), a private prefix inside the build tree (created once, without
# waiting for Mono or Gecko downloads), a virtual X display when none is
# given, and one wineserver kept alive until stop.sh.
# Usage: start.sh BUILD/wine
set -eu
WINE_ROOT="$1"
. "$(dirname "$0")/common.sh"

"$(dirname "$0")/stop.sh" "$WINE_ROOT" >/dev/null 2>&1 || true
mkdir -p "$WINE_ROOT"

if [ -n "$wine_user" ]; then
    if ! id -u "$wine_user" >/dev/null 2>&1; then
        useradd --system --no-create-home --shell /usr/sbin/nologin "$wine_user"
    fi
    chown "$wine_user" "$WINE_ROOT"
    # The test user must be able to pass through the directories above the
    # build tree (a clone under /root, say): grant them search permission.
    dir="$WINE_ROOT"
    while [ "$dir" != "/" ]; do
        dir="$(dirname "$dir")"
        if ! as_test_user test -x "$dir"; then
            echo "start.sh: letting $wine_user pass through $dir (o+x)" >&2
            chmod o+x "$dir"
        fi
    done
    if ! as_test_user test -w "$WINE_ROOT"; then
        echo "start.sh: user $wine_user cannot reach $WINE_ROOT" >&2
        exit 1
    fi
fi
as_test_user mkdir -p "$WINE_HOME_DIR" "$WINE_PREFIX_DIR"

# A read-only file that the test user cannot make writable, since another
# user owns it: the tests of access errors use it (tests see its folder's
# Unix path in SETUP_WINE_ROOT). Only a root run can make it.
if [ -n "$wine_user" ]; then
    mkdir -p "$WINE_ROOT/fixtures"
    chmod 755 "$WINE_ROOT/fixtures"
    printf 'read-only\n' >"$WINE_ROOT/fixtures/readonly.txt"
    chmod 444 "$WINE_ROOT/fixtures/readonly.txt"
    # A small file system of the test user's that runs full (the tests of a
    # destination drive without room; they skip when it is missing). Only
    # root can mount it; stop.sh unmounts it.
    mkdir -p "$WINE_ROOT/fixtures/full"
    if ! mount -t tmpfs -o "size=256k,mode=0755,uid=$(id -u "$wine_user")" tmpfs \
        "$WINE_ROOT/fixtures/full" 2>/dev/null; then
        rmdir "$WINE_ROOT/fixtures/full"
        echo "start.sh: no small file system for the full-disk tests" >&2
    fi
fi

xvfb_pid=""
display="${DISPLAY:-}"
if [ -z "$display" ]; then
    n=90
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do
        n=$((n + 1))
    done
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$WINE_ROOT/xvfb.log" 2>&1 &
    xvfb_pid=$!
    display=":$n"
    i=0
    while [ ! -e "/tmp/.X11-unix/X$n" ]; do
        i=$((i + 1))
        if [ $i -gt 100 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
            echo "start.sh: Xvfb did not start" >&2
            cat "$WINE_ROOT/xvfb.log" >&2
            exit 1
        fi
        sleep 0.1
    done
fi
DISPLAY="$display"
export DISPLAY

{
    echo "DISPLAY='$display'"
    echo "XVFB_PID='$xvfb_pid'"
} >"$WINE_STATE"

# One persistent wineserver for the whole run, so each test starts fast.
wine_env wineserver -p >"$WINE_ROOT/wineserver.log" 2>&1
if [ ! -f "$WINE_PREFIX_DIR/system.reg" ]; then
    wine_env "$(wine_loader)" wineboot -i >"$WINE_ROOT/wineboot.log" 2>&1
    # All windows on one virtual desktop: without a window manager, each
    # top-level window (every message box) would otherwise wait for X to map
    # and focus it.
    wine_env "$(wine_loader)" reg add 'HKCU\Software\Wine\Explorer' \
        /v Desktop /d Default /f >>"$WINE_ROOT/wineboot.log" 2>&1
    wine_env "$(wine_loader)" reg add 'HKCU\Software\Wine\Explorer\Desktops' \
        /v Default /d 1024x768 /f >>"$WINE_ROOT/wineboot.log" 2>&1
    # The desktop that wineboot started has no virtual desktop yet: restart.
    wine_env wineserver -k >/dev/null 2>&1 || true
    wine_env wineserver -w >/dev/null 2>&1 || true
    wine_env wineserver -p >>"$WINE_ROOT/wineserver.log" 2>&1
fi
# Wine draws the caption buttons with the Marlett font (of fonts-wine).
# This Wine looks for its own fonts under a path that it cannot open
# ("Z:\usr\share\wine\../fonts"), and title bars would show the letters
# "0 1 r" instead; it does read the fonts of the Windows folder's Fonts.
marlett=/usr/share/wine/fonts/marlett.ttf
fonts="$WINE_PREFIX_DIR/drive_c/windows/Fonts"
if [ -f "$marlett" ] && [ -d "$fonts" ] && [ ! -f "$fonts/marlett.ttf" ]; then
    as_test_user cp "$marlett" "$fonts/marlett.ttf"
fi
echo "Wine ready: prefix $WINE_PREFIX_DIR, display $display, user ${wine_user:-$(id -un)}"
