#!/bin/sh
# Extracts under Wine a setup of forty files spread over six volumes or
# more, through the real data stream: mksetup builds it around the volume
# probe, the probe decodes every record into a directory and checks its
# checksum, and each extracted file is compared with its source. The files
# are laid out so that streams end exactly at, one byte before and one byte
# after a volume's end, a short stream is split between two volumes, one
# stream spans three volumes, and one of its 4096-byte reads ends exactly
# where a volume does. A second run starts with a middle volume missing and
# puts it back when the insert-disk prompt comes up.
# Usage: volume_setup.sh WINE_ROOT MKSETUP PROBE.exe
set -eu
WINE_ROOT="$1"
MKSETUP="$2"
PROBE="$3"
here="$(cd "$(dirname "$0")" && pwd)"

work="$WINE_ROOT/volumes"
rm -rf "$work"
mkdir -p "$work/files" "$work/out"
chmod 777 "$work" "$work/out"  # the probe writes here and renames a volume
cd "$work"

fail() {
    echo "volume_setup: $*" >&2
    exit 1
}

. "$here/generate_files.sh"
. "$here/wizard_parts.sh"

# The packed size of random bytes, which mksetup stores: 3 bytes per stored
# block of at most 65535 bytes. unstored gives the content size for a
# packed size.
stored() { echo $(( $1 + 3 * (($1 + 65534) / 65535) )); }
unstored() {
    k=1
    while [ $(( ($1 - 3 * k + 65534) / 65535 )) -ne $k ]; do k=$((k + 1)); done
    echo $(( $1 - 3 * k ))
}

# first.bin and split.bin: 100 random bytes, stored (a smaller file may go
# into a fixed-code block of its own).
small_packed=$(stored 100)
# Volume size: the program part, about 8 KB for the setup data and volume 0's
# first files, and a volume data size V - 4 that is small_packed - 1 more
# than a multiple of 4096 (see span.bin below).
probe_size=$(stat -c %s "$PROBE")
V=$(( ((probe_size + 8192 + 4095) / 4096) * 4096 + 4 + small_packed - 1 ))
D=$(( V - 4 ))  # data bytes of each continuation volume but the last

wizard_templates "$here/../.." dialogs.res
strings="[Setup]
Templates=dialogs.res
DefaultDir=C:\\VolumeTest
[Strings6]
0=Volume Test Setup
28=Please insert disk %d.
$(wizard_messages)
$(wizard_texts)
"
# Lines "name kind seed size" in the order of the file list.
# Group A, before the pad: compressed streams of sizes known only to the
# encoder; words.txt begins in volume 0 and ends in volume 1.
group_a='empty.txt zeros 0 0
one.bin random 1 1
readme.txt text 2 700
words.txt text 3 150000
zeros.bin zeros 0 200000
pattern.dat pattern 4 30000
mixed.bin mixed 5 40000
t10.txt text 6 10
r100.bin random 7 100
r255.bin random 8 255
r256.bin random 9 256
r257.bin random 10 257
t1000.txt text 11 1000
r4095.bin random 12 4095
r4096.bin random 13 4096
r4097.bin random 14 4097
t4096.txt text 15 4096
t4097.txt text 16 4097'
# Group B, after the pad, which ends exactly at volume 1's end: random bytes
# of known packed sizes. first.bin begins volume 2; fill.bin ends one byte
# before volume 2's end, so split.bin's stream has 1 byte there and the rest
# in volume 3; span.bin fills volume 3 (its reads end exactly at volume 3's
# end, as D - small_packed + 1 is a multiple of 4096), all of volume 4, and
# 1 byte of volume 5, reaching it in the middle of its last read.
fill_packed=$(( D - 1 - small_packed ))
span_packed=$(( 2 * D - small_packed + 2 ))
group_b="first.bin random 20 100
fill.bin random 21 $(unstored $fill_packed)
split.bin random 22 100
span.bin random 23 $(unstored $span_packed)"
# Group C, the last volumes: sizes at the stored block's limit, compressed
# streams, a copy of an earlier file, a run of zeros longer than the
# decoder's window and more small ones.
group_c='r65535.bin random 30 65535
r65536.bin random 31 65536
r65537.bin random 32 65537
notes.txt text 33 20000
words2.txt text 3 150000
last1.bin random 34 1
empty2.txt zeros 0 0
mixed2.bin mixed 35 100000
pattern2.dat pattern 36 5000
t3.txt text 37 3
r33.bin random 38 33
long.txt text 39 300000
zeros2.bin zeros 0 70000
t65535.txt text 41 65535
r2.bin random 42 2
r8192.bin random 43 8192
tail.bin random 40 4000'

# Writes the files of a group and appends their sections to a script.
add_files() {  # group, script
    echo "$1" | while read -r name kind seed size; do
        generate "$kind" "$seed" "$size" > "files/$name"
        printf '[File:%s]\nSource=files/%s\n' "$name" "$name" >> "$2"
    done
}
printf '%s' "$strings" > group_a.ini
add_files "$group_a" group_a.ini
cp group_a.ini setup.ini
add_files "pad.bin random 19 0" setup.ini
add_files "$group_b" setup.ini
add_files "$group_c" setup.ini
count=$(grep -c '^\[File:' setup.ini)

# Numbers from mksetup's summary: the packed size of all streams, and the
# program part with the setup data (everything before the file-data block).
summary() {  # field (packed or head), summary file
    case "$1" in
        packed) sed -n 's/.* bytes packed to \([0-9]*\);.*/\1/p' "$2" ;;
        head) sed -n 's/.*program part \([0-9]*\) bytes, setup data \([0-9]*\).*/\1 + \2/p' \
                  "$2" ;;
    esac
}
"$MKSETUP" group_a.ini "$PROBE" GROUP_A.EXE > group_a.txt
packed_a=$(summary packed group_a.txt)
[ -n "$packed_a" ] || fail "no packed size in mksetup's summary: $(cat group_a.txt)"

# Volume 0 holds V - head - 12 data bytes, so the pad's size that ends its
# stream at volume 1's end depends on the size of the setup data, and that
# (its file list is compressed) on the pad's record. Pads of other contents
# are tried until one gives the setup data the size its own size was
# computed for.
build() {
    rm -f SETUP.*
    "$MKSETUP" --volume-size "$V" setup.ini "$PROBE" SETUP.EXE > setup.txt
    sum=$(summary head setup.txt)
    [ -n "$sum" ] || fail "no sizes in mksetup's summary: $(cat setup.txt)"
    echo $(( $sum ))
}
head=$(build)
seed=100
while :; do
    pad_size=$(unstored $(( V - head - 12 + D - packed_a )))
    generate random "$seed" "$pad_size" > files/pad.bin
    built=$(build)
    [ "$built" -ne "$head" ] || break
    head=$built
    seed=$((seed + 1))
    [ $seed -lt 150 ] || fail "no pad gives the setup data the size it was made for"
done
last=$(ls SETUP.D* | wc -l)
[ "$last" -ge 5 ] || fail "only $last continuation volumes"
[ -f "SETUP.D0$last" ] || fail "SETUP.D0$last missing"
last_data=$(( $(stat -c %s "SETUP.D0$last") - 4 ))

winpath() { echo "Z:$1" | tr / '\\'; }

report() {  # a line the report must have (a basic regular expression)
    grep -qx "$1" report.txt || { cat report.txt; fail "report lacks: $1"; }
}

# The record's line: name, packed size, and the volume and its data bytes
# left when the record's stream has been read.
placed() {
    report "file=$1 decoded=1 checksum=ok packed=$2 volume=$3 left=$4"
}

# Runs the probe (extra arguments: a volume to put back at the prompt) and
# checks its report: every file decoded with its checksum and equal to its
# source, the layout above, the last volume reached and used up, and the
# message boxes given.
extract() {  # boxes expected, [away volume]
    boxes="$1"
    shift
    rm -f out/* report.txt
    status=0
    "$here/run.sh" "$WINE_ROOT" "$work/SETUP.EXE" "$(winpath "$work/out")" \
        "$(winpath "$work/report.txt")" "$@" || status=$?
    [ -f report.txt ] || fail "the probe wrote no report (exit $status)"
    report 'loaded=1'
    report 'opened=1'
    report "files=$count"
    grep '^\[File:' setup.ini | sed 's/^\[File:\(.*\)\]$/\1/' | while read -r name; do
        report "file=$name decoded=1 checksum=ok .*"
        cmp "files/$name" "out/$name" || fail "out/$name differs from its source"
    done
    any='[0-9]*'
    placed readme.txt "$any" 0 "$any"
    placed words.txt "$any" 1 "$any"
    placed pad.bin "$any" 1 0
    placed first.bin "$small_packed" 2 $((D - small_packed))
    placed fill.bin "$fill_packed" 2 1
    placed split.bin "$small_packed" 3 $((D - small_packed + 1))
    placed span.bin "$span_packed" 5 $(((last == 5 ? last_data : D) - 1))
    report "volume=$last"
    report 'left=0'
    seen=$(grep -c '^box=' report.txt || true)
    [ "$seen" -eq "$boxes" ] ||
        { cat report.txt; fail "$seen message boxes, expected $boxes"; }
    [ "$status" -eq 0 ] || { cat report.txt; fail "the probe ended with $status"; }
}

extract 0
echo "$count files over $((last + 1)) volumes of $V bytes extracted ($((seed - 99)) pads tried)"

# Volume 3 is missing until the prompt for it comes up; split.bin's stream
# asks for it after its first byte.
mv SETUP.D03 SETUP.D03.away
extract 1 "$(winpath "$work/SETUP.D03.away")" "$(winpath "$work/SETUP.D03")"
grep -qx 'box=1 \[Volume Test Setup\] Please insert disk 4\.' report.txt ||
    { cat report.txt; fail "no insert-disk prompt answered OK"; }
[ -f SETUP.D03 ] || fail "SETUP.D03 was not put back"
echo "missing volume 3 put back at the prompt"
