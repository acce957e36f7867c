#!/bin/sh
# Saves shell links under Wine with shortcut_probe.exe (CreateShellLink) and
# reads them back on the Linux side with lnkinfo (liblnk-utils), a parser of
# the shortcut file format independent of Wine: target, working directory,
# arguments and icon of each, and no arguments or icon where none was set.
# Usage: shortcuts_lnkinfo.sh WINE_ROOT PROBE.exe
set -eu
WINE_ROOT="$1"
PROBE="$2"
here="$(cd "$(dirname "$0")" && pwd)"

fail() {
    echo "shortcuts_lnkinfo: $*" >&2
    exit 1
}
command -v lnkinfo >/dev/null || fail "lnkinfo is missing (Debian package liblnk-utils)"

work="$WINE_ROOT/shortcut_links"
rm -rf "$work"
mkdir -p "$work/bin"
printf 'MZ' > "$work/bin/tool.exe"
chmod 777 "$work"  # the probe writes its links here

winpath() { echo "Z:$1" | tr / '\\'; }
dir=$(winpath "$work")
"$here/run.sh" "$WINE_ROOT" "$PROBE" "$dir" || fail "the probe failed"

# The value lnkinfo prints for a field of a link, or "(none)" when it prints
# no such line.
field() {  # link, field name
    lnkinfo "$work/$1" | awk -v name="$2" '
        {
            line = $0
            sub(/^[ \t]+/, "", line)
            if (index(line, name) != 1) next
            rest = substr(line, length(name) + 1)
            if (rest !~ /^[ \t]*: /) next
            sub(/^[ \t]*: /, "", rest)
            print rest
            found = 1
            exit
        }
        END { if (!found) print "(none)" }'
}
expect() {  # link, field name, expected value
    got=$(field "$1" "$2")
    [ "$got" = "$3" ] || { lnkinfo "$work/$1"; fail "$1: $2 is '$got', expected '$3'"; }
}

tool="$dir\\bin\\tool.exe"
expect full.lnk "Local path" "$tool"
expect full.lnk "Working directory" "$dir\\bin"
expect full.lnk "Command line arguments" '/log "C:\a b.txt" -q'
expect full.lnk "Icon location" "$tool"
expect full.lnk "Icon index" 2

expect plain.lnk "Local path" "$tool"
expect plain.lnk "Working directory" "$dir\\bin"
expect plain.lnk "Command line arguments" "(none)"
expect plain.lnk "Icon location" "(none)"
expect plain.lnk "Icon index" 0

expect root.lnk "Local path" 'C:\QUENLAT_PROBE.EXE'
expect root.lnk "Working directory" "C:"
expect root.lnk "Command line arguments" "(none)"
expect root.lnk "Icon location" 'C:\QUENLAT_PROBE.EXE'
expect root.lnk "Icon index" 1
echo "shortcuts_lnkinfo: full.lnk, plain.lnk and root.lnk read back as saved"
