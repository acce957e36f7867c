#!/bin/sh
# The building tool's time and peak memory, side by side with yardsticks in
# one run:
#
#   product  200 files (27.6 MB): the example product and 195 generated files
#            of text, binary and mixed data (16 KB to 1.7 MB). The release
#            build (build/release) against the sanitizer build that the
#            tests use (build/tools/mksetup), against gzip -9 over the same
#            bytes, and against makensis (zlib) on the same files;
#   random   one file of 700 MB of random bytes: release against gzip -9 on
#            the same file and against makensis;
#   sparse   one sparse file of 3 GB of zeros: release against gzip -9.
#
# Usage: scripts/bench-mksetup.sh [CASE ...] [-- FARM-BENCH ARGUMENTS]
# (the cases default to all three; for example `scripts/bench-mksetup.sh
# product -- -n 9`). Each pair runs in turn with farm-bench when it is
# installed, else once each under /usr/bin/time. makensis comes from
# Debian's nsis package, which the script installs when it may (as root);
# without it the makensis pairs are left out.
set -eu
cd "$(dirname "$0")/.."
cases=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    case "$1" in
        product|random|sparse) cases="$cases $1" ;;
        *) echo "bench-mksetup: unknown case '$1' (product, random, sparse)" >&2; exit 2 ;;
    esac
    shift
done
[ $# -gt 0 ] && shift
[ -n "$cases" ] || cases="product random sparse"

. scripts/configure.sh
cmake --build "$BUILD" --target setup-tools mksetup >/dev/null
BUILD="$(cd "$BUILD" && pwd)"
release="$BUILD/release/tools/mksetup/mksetup"
tests="$BUILD/tools/mksetup/mksetup"
program="$BUILD/win32/src/wizard/setup.exe"
work="$BUILD/bench-mksetup"

if ! command -v makensis >/dev/null 2>&1 && [ "$(id -u)" = 0 ]; then
    echo "bench-mksetup: installing Debian's nsis for makensis"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q nsis >/dev/null
fi
if command -v makensis >/dev/null 2>&1; then
    echo "makensis: $(makensis -VERSION)"
else
    echo "makensis: not installed (as root the script installs Debian's nsis); its pairs are left out"
fi
echo "machine: $(nproc) processors, $(gzip --version | head -n 1)"
echo "release: $release ($(stat -c %s "$release") bytes)"

# pair LABEL 'COMMAND A' 'COMMAND B' [FARM-BENCH ARGUMENTS]: A against B, in
# the current folder.
pair() {
    label="$1" a="$2" b="$3"
    shift 3
    echo
    echo "== $label"
    echo "A: $a"
    echo "B: $b"
    if command -v farm-bench >/dev/null 2>&1; then
        # shellcheck disable=SC2086
        farm-bench --timeout 3600 "$@" --vs "$b" -- $a
    else
        /usr/bin/time -f "A: %e s, %M KB" sh -c "$a"
        /usr/bin/time -f "B: %e s, %M KB" sh -c "$b"
    fi
}

# nsis_script FOLDER: an installer script that packs every file of FOLDER
# with zlib, as the other common Windows installer does.
nsis_script() {
    printf 'SetCompressor zlib\nOutFile "nsis-out.exe"\nInstallDir "$PROGRAMFILES\\Bench"\n'
    printf 'Section\nSetOutPath $INSTDIR\nFile /r "%s\\*"\nSectionEnd\n' "$1"
}

for case in $cases; do
    case "$case" in
    product)
        tests/wine/build_example.sh "$work" "$PWD" "$release" "$program"
        . tests/wine/generate_files.sh
        mkdir -p "$work/bench"
        i=0
        while [ "$i" -lt 195 ]; do
            case $((i % 5)) in 1) kind=random ;; 2) kind=pattern ;; 3) kind=mixed ;; *) kind=text ;; esac
            size=$(( 20480 + (i * 7919) % 163840 ))
            [ $((i % 40)) -eq 0 ] && size=$((size + 1593000))
            generate "$kind" "$i" "$size" > "$work/bench/file$i"
            printf '\n[File:bench%d]\nSource = bench/file%d\nDestination = Data\\file%d.dat\n' \
                "$i" "$i" "$i" >> "$work/setup.ini"
            i=$((i + 1))
        done
        # The same bytes for the yardsticks: every file the script names.
        mkdir -p "$work/all"
        cp "$work/hello.exe" "$work/uninst.exe" "$work/files/README.txt" "$work/files/LICENSE.txt" \
            "$work/files/manual.txt" "$work/all/"
        cp "$work/bench/"* "$work/all/"
        nsis_script all > "$work/product.nsi"
        echo
        echo "product: $(grep -c '^\[File:' "$work/setup.ini") files, $(du -cb "$work/all" | tail -n 1 | cut -f 1) bytes"
        cd "$work"
        pair "product: release against the tests' build" \
            "$release --quiet setup.ini $program OUT-RELEASE.EXE" \
            "$tests --quiet setup.ini $program OUT-TESTS.EXE" "$@"
        cmp OUT-RELEASE.EXE OUT-TESTS.EXE && echo "both builds wrote the same setup file"
        pair "product: release against gzip -9 over the same bytes" \
            "$release --quiet setup.ini $program OUT-RELEASE.EXE" \
            "sh -c 'cat all/* | gzip -9 >/dev/null'" "$@"
        if command -v makensis >/dev/null 2>&1; then
            pair "product: release against makensis (zlib) on the same files" \
                "$release --quiet setup.ini $program OUT-RELEASE.EXE" \
                "makensis -V1 product.nsi" "$@"
            echo "setup sizes: release $(stat -c %s OUT-RELEASE.EXE) B, makensis $(stat -c %s nsis-out.exe) B"
        fi
        cd - >/dev/null
        ;;
    random|sparse)
        big="$BUILD/bench-mksetup-$case"
        # The example product with the big file added.
        tests/wine/build_example.sh "$big" "$PWD" "$release" "$program"
        mkdir -p "$big/data"
        if [ "$case" = random ]; then
            head -c 700000000 /dev/urandom > "$big/data/big.bin"
            what="one file of 700 MB of random bytes"
        else
            truncate -s 3000000000 "$big/data/big.bin"
            what="one sparse file of 3 GB of zeros"
        fi
        printf '\n[File:big]\nSource = data/big.bin\nDestination = big.bin\n' >> "$big/setup.ini"
        nsis_script data > "$big/big.nsi"
        cd "$big"
        pair "$case: release against gzip -9 on $what" \
            "$release --quiet setup.ini $program OUT.EXE" \
            "sh -c 'gzip -9 <data/big.bin >/dev/null'" "$@"
        if [ "$case" = random ] && command -v makensis >/dev/null 2>&1; then
            pair "$case: release against makensis (zlib) on $what" \
                "$release --quiet setup.ini $program OUT.EXE" \
                "makensis -V1 big.nsi" "$@"
        fi
        cd - >/dev/null
        rm -rf "$big"
        ;;
    esac
done
