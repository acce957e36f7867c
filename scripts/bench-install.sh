#!/bin/sh
# The installing step's own cost: installs a setup of many small files and a
# few large ones call after call (without the progress page's timer) and
# decodes the same packed streams into files with the decoder alone, in one
# process under Wine, the two in turn; prints the time of each and their
# ratio per round, and the median. Argument: [rounds], default 15.
set -eu
cd "$(dirname "$0")/.."
rounds="${1:-15}"
sh scripts/install-deps.sh
BUILD="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --target win32-tests mksetup >/dev/null
root="$PWD/$BUILD/bench-wine"
tests/wine/start.sh "$root" >/dev/null
trap 'tests/wine/stop.sh "$root" >/dev/null 2>&1 || true' EXIT INT TERM

. tests/wine/generate_files.sh
. tests/wine/wizard_parts.sh
work="$root/install-bench"
rm -rf "$work"
mkdir -p "$work/files" "$work/out"
chmod 777 "$work" "$work/out"
wizard_templates "$PWD" "$work/dialogs.res"
{
    printf '[Setup]\nDefaultDir=C:\\Bench\nTemplates=dialogs.res\n\n[Strings6]\n0=Bench\n'
    wizard_messages
    wizard_texts
} > "$work/setup.ini"
add() {  # name kind seed size
    generate "$2" "$3" "$4" > "$work/files/$1"
    printf '[File:%s]\nSource=files/%s\nDestination=%s\n' "$1" "$1" "$1" >> "$work/setup.ini"
}
i=0
while [ "$i" -lt 400 ]; do  # many small files of 1 to 8 KB
    case $((i % 3)) in 0) kind=text ;; 1) kind=random ;; *) kind=pattern ;; esac
    add "small$i" "$kind" "$i" $(( 1024 + (i * 2654435761) % 7168 ))
    i=$((i + 1))
done
add large1 text 1001 4194304
add large2 random 1002 4194304
add large3 mixed 1003 4194304
(cd "$work" && "$OLDPWD/$BUILD/tools/mksetup/mksetup" --quiet setup.ini \
    "$OLDPWD/$BUILD/win32-tests/tests/windows/install_probe.exe" SETUP.EXE)
winpath() { echo "Z:$1" | tr / '\\'; }
tests/wine/run.sh "$root" "$work/SETUP.EXE" "$(winpath "$work/out")" \
    "$(winpath "$work/report.txt")" bench "$rounds"
cat "$work/report.txt"
