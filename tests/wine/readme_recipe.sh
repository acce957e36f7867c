#!/bin/sh
# Follows a README's recipe for an example setup as a newcomer does after
# scripts/build.sh in a clean clone: the README's own commands, run as they
# are written in a copy of the examples (the files git keeps) that stands
# beside the sources and this build tree. Then mksetup must have built the
# setup file, with every [File:] of the script around the program part.
# When the recipe's section also shows an ```ini script, it must be the
# example's setup.ini.
# Usage: readme_recipe.sh WORK SOURCE_DIR BUILD_DIR README HEADING EXAMPLE OUTPUT [START]
#   README and EXAMPLE (the folder of the example's setup.ini) are relative
#   to SOURCE_DIR; the recipe is the first block of lines indented by four
#   blanks in the section of README that begins with the line HEADING;
#   OUTPUT is the setup file that it makes in EXAMPLE. The commands run in
#   START (relative to the copy's root; EXAMPLE when not given), and a
#   first command scripts/build.sh is left out: this build tree is what it
#   makes.
set -eu
work="$1"
SOURCE="$2"
BUILD="$(cd "$3" && pwd)"
readme="$SOURCE/$4"
heading="$5"
example="$6"
output="$7"
start="${8:-$example}"

rm -rf "$work"
mkdir -p "$work"
if git -C "$SOURCE" ls-files --error-unmatch examples >/dev/null 2>&1; then
    (cd "$SOURCE" && git ls-files -z examples | xargs -0 cp --parents -t "$work")
else
    cp -r "$SOURCE/examples" "$work/"
fi
ln -s "$SOURCE/src" "$work/src"
ln -s "$BUILD" "$work/build"

# The section's lines up to the next heading.
section() {
    awk -v heading="$heading" '
        $0 == heading { inside = 1; next }
        inside && /^#/ { exit }
        inside { print }' "$readme"
}
recipe=$(section | awk '/^    / { block = 1; print substr($0, 5); next } block { exit }')
recipe=$(echo "$recipe" | sed '1{/^scripts\/build\.sh$/d}')
if [ -z "$recipe" ]; then
    echo "no recipe (lines indented by four blanks) under '$heading' in $readme"
    exit 1
fi
script=$(section | awk '/^```ini$/ { inside = 1; next } /^```$/ { inside = 0 } inside')
if [ -n "$script" ] && [ "$script" != "$(cat "$work/$example/setup.ini")" ]; then
    echo "the script under '$heading' in $readme differs from $example/setup.ini"
    exit 1
fi

echo "The recipe, run in $work/$start:"
echo "$recipe"
log="$work/recipe.log"
code=0
(cd "$work/$start" && sh -eux -c "$recipe") >"$log" 2>&1 || code=$?
cat "$log"
if [ "$code" != 0 ]; then
    echo "the recipe failed with exit code $code"
    exit 1
fi

# mksetup's summary: "OUTPUT: N files, ...; program part P bytes, setup data ..."
files=$(grep -c '^\[File:' "$work/$example/setup.ini")
program=$(stat -c %s "$BUILD/win32/src/wizard/setup.exe")
[ -f "$work/$example/$output" ] || { echo "no $output"; exit 1; }
grep -q "^$output: $files files, .*; program part $program bytes, setup data [0-9]* bytes\$" "$log" ||
    { echo "mksetup's summary does not name $output with $files files and the program part of $program bytes"; exit 1; }
size=$(stat -c %s "$work/$example/$output")
[ "$size" -gt "$program" ] || { echo "$output holds no setup data"; exit 1; }
echo "the recipe of $4 built $output: $files files, $size bytes"
