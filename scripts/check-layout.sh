#!/bin/sh
# The program's folders depend on each other in one direction:
#   wizard -> install -> package -> decompress -> base
# A file under src/<folder> includes only its own folder and those below it.
# Prints every include that goes the wrong way; exits 1 when there is one.
set -eu
cd "$(dirname "$0")/../src"
order="base decompress package install wizard"
rank() {
    i=0
    for f in $order; do
        [ "$f" = "$1" ] && { echo $i; return; }
        i=$((i + 1))
    done
    echo -1
}
bad=0
for folder in $order; do
    own=$(rank "$folder")
    for file in $(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.rc' \)); do
        # Quoted includes with a folder part: "folder/name.h".
        grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]*/' "$file" |
        while IFS= read -r line; do
            target=$(echo "$line" | sed 's/.*include[[:space:]]*"\([^"/]*\)\/.*/\1/')
            r=$(rank "$target")
            if [ "$r" -lt 0 ] || [ "$r" -gt "$own" ]; then
                echo "$file:$line: $folder may not include $target"
            fi
        done
    done
done | { if read -r first; then echo "$first"; cat; exit 1; fi; }
