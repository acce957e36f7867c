#!/bin/sh
# Wine draws the caption buttons of every window with the Marlett font: the
# prefix that start.sh prepares must give it to Windows programs, or every
# title bar (and every screenshot) shows the letters "0 1 r" instead. Wine's
# own trace of its font list says which families a program gets.
# Usage: marlett_font.sh BUILD/wine
set -eu
WINE_ROOT="$1"
. "$(dirname "$0")/common.sh"
. "$WINE_STATE"
export DISPLAY
log=$(mktemp)
trap 'rm -f "$log"' EXIT
wine_env env WINEDEBUG=trace+font "$(wine_loader)" cmd /c exit >"$log" 2>&1 </dev/null
if ! grep -q 'Family: L"Marlett"' "$log"; then
    echo "Windows programs of the prefix $WINE_PREFIX_DIR get no font Marlett"
    grep 'Family: ' "$log" | head -20
    exit 1
fi
echo "Windows programs of the prefix get the font Marlett"
