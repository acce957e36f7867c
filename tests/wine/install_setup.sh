#!/bin/sh
# Installs a setup of some hundreds of files, several of them in nested
# folders, across continuation volumes, call after call as the progress page
# does, and compares every installed file with its source.
# Usage: install_setup.sh WINE_ROOT MKSETUP PROBE.exe
set -eu
WINE_ROOT="$1"
MKSETUP="$2"
PROBE="$3"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/generate_files.sh"
. "$here/wizard_parts.sh"

work="$WINE_ROOT/install_setup"
rm -rf "$work"
mkdir -p "$work/files" "$work/installed"
chmod 777 "$work" "$work/installed"
cd "$work"

fail() {
    echo "install_setup: $*" >&2
    exit 1
}

count=300
wizard_templates "$here/../.." dialogs.res
{
    printf '[Setup]\nDefaultDir=C:\\Quenlat\nTemplates=dialogs.res\n\n[Strings6]\n0=Install Setup\n'
    printf '28=Please insert disk %%d.\n'
    wizard_messages
    wizard_texts
} > setup.ini
i=0
while [ "$i" -lt "$count" ]; do
    case $((i % 5)) in
        0) kind=text ;; 1) kind=random ;; 2) kind=pattern ;; 3) kind=mixed ;; *) kind=zeros ;;
    esac
    size=$(( (i * 7919) % 20000 ))
    [ $((i % 61)) -eq 0 ] && size=$(( 300000 + i * 1000 ))  # a few larger ones
    case $((i % 4)) in
        0) dest="file$i.txt" ;;
        1) dest="data/file$i.bin" ;;
        2) dest="data/deep/er/file$i.dat" ;;
        *) dest="other/file$i" ;;
    esac
    generate "$kind" "$i" "$size" > "files/$i"
    printf '[File:f%d]\nSource=files/%d\nDestination=%s\n' "$i" "$i" "$dest" >> setup.ini
    echo "$i $dest" >> destinations.txt
    i=$((i + 1))
done

"$MKSETUP" --quiet --volume-size 700000 setup.ini "$PROBE" SETUP.EXE
volumes=$(ls SETUP.D* 2>/dev/null | wc -l)
[ "$volumes" -ge 2 ] || fail "expected continuation volumes, found $volumes"

winpath() { echo "Z:$1" | tr / '\\'; }
code=0
"$here/run.sh" "$WINE_ROOT" "$work/SETUP.EXE" "$(winpath "$work/installed")" \
    "$(winpath "$work/report.txt")" || code=$?
[ -f report.txt ] || fail "no report (exit code $code)"
grep -q "^calls=$count\$" report.txt || fail "not every file installed: $(head -3 report.txt)"
grep -q '^error=0$' report.txt || fail "installation failed: $(head -3 report.txt)"
! grep -q '^box=' report.txt || fail "unexpected message box: $(grep '^box=' report.txt)"
[ "$code" = 0 ] || fail "exit code $code"

while read -r i dest; do
    installed="installed/$(echo "$dest" | tr '\\' /)"
    cmp -s "files/$i" "$installed" || fail "$dest differs from its source"
    grep -q "^status $(echo "$dest" | sed 's/\//\\\\/g')=25\$" report.txt ||
        fail "$dest: status is not 'created'"
done < destinations.txt
echo "install_setup: $count files over $((volumes + 1)) volumes installed and equal to their sources"
