#!/bin/sh
# A setup program started from a folder where others can drop files must
# load no DLL placed there. Plants planted_dll.dll, whose entry point leaves
# a file "<its path>.ran", beside the example's setup file under the name of
# every DLL the program imports and of DLLs that programs load by name at
# run time, and runs with WINEDLLOVERRIDES preferring a native DLL of those
# names, as Windows would load one found first in the program's folder:
#   1. dll_search_probe loads them by bare name with the system's own
#      search: every planted DLL must run (the planting works);
#   2. the same after RestrictDllSearch: all load, from the system
#      directory, none of the planted ones runs;
#   3. the preloaded DLLs (the probe's list) and those that system DLLs
#      load for the program's own calls (by_own_calls) by bare name, first
#      with the system's own search (every planted one runs), then after
#      RestrictDllSearch has taken the path of the systems without
#      SetDefaultDllDirectories (the probe makes its lookup fail): the
#      preloaded modules are found, none of the planted ones runs;
#   4. in both cases a DLL loaded by full path as the self-registration
#      loads modules still finds the DLL it imports beside it;
#   5. the setup file itself shows its wizard, is closed from outside by
#      setup_runner.exe and ends with 0: none of the planted DLLs ran.
#      Native first for every planted name but those below.
# The DLLs the program imports must be ones that Windows takes from its
# system directory whatever lies beside the program (known DLLs, see
# docs/testing.md). Wine has no such rule, so the setup file's run gives
# Wine's own DLLs the first place for the program's imports, and no native
# order to what Wine's own DLLs load by name before WinMain runs:
# version.dll (Wine's user32 imports it), imm32.dll and uxtheme.dll (Wine's
# user32 and comctl32 load them in their start-up), comctl32.dll (Wine's
# comdlg32 imports it).
# Usage: planted_dlls.sh WINE_ROOT SOURCE_DIR MKSETUP SETUP.exe SETUP_RUNNER.exe
#                        DLL_SEARCH_PROBE.exe PLANTED.dll DEPENDENT.dll
set -eu
WINE_ROOT="$1"
SOURCE="$2"
MKSETUP="$3"
PROGRAM="$4"
RUNNER="$5"
PROBE="$6"
PLANTED="$7"
DEPENDENT="$8"
here="$(cd "$(dirname "$0")" && pwd)"

# Loaded by name after start-up, by the program or by system DLLs for it.
run_time="version shfolder riched20 riched32 uxtheme comctl32 comdlg32 oleaut32"
# Loaded by bare name by system DLLs for the program's own calls on systems
# without the loader update (saving shortcuts, the old-style file dialog,
# the shell on Windows 7, the security support providers): the preloading
# must keep planted copies of these out too, whether the list holds them or
# not. Wine lacks linkinfo, ntshrui and cscapi: they are passed over there.
by_own_calls="linkinfo mpr ntshrui cscapi srvcli secur32 sspicli"
# The DLLs that the program may import (docs/testing.md).
system_only="kernel32 user32 gdi32 advapi32 shell32 ole32 comdlg32"

static=$(i686-w64-mingw32-objdump -p "$PROGRAM" |
    awk '/DLL Name:/ { sub(/\.[dD][lL][lL]$/, "", $3); print tolower($3) }' | tr '\n' ' ')
for name in $static; do
    case " $system_only " in
        *" $name "*) ;;
        *) echo "the setup program imports $name.dll, which Windows may load from beside"
           echo "the setup file: load it at run time by its full path instead"
           exit 1 ;;
    esac
done
wine_start_up="version imm32 uxtheme comctl32"

. "$here/common.sh"
. "$WINE_STATE"
export DISPLAY

work="$WINE_ROOT/planted"
"$here/build_example.sh" "$work" "$SOURCE" "$MKSETUP" "$PROGRAM"
cp "$PROBE" "$work/probe.exe"
chmod -R a+rwX "$work"
# The DLLs that the program preloads where SetDefaultDllDirectories is
# missing, from the probe, which links the program's list.
preloaded=$(wine_env "$(wine_loader)" "$work/probe.exe" list </dev/null 2>/dev/null | tr -d '\r' |
    tr '\n' ' ')
[ -n "$preloaded" ] || { echo "the probe lists no preloaded DLLs"; exit 1; }
# The preloaded names and those loaded for the program's own calls, once each.
preload_checked="$preloaded"
for name in $by_own_calls; do
    case " $preload_checked " in
        *" $name "*) ;;
        *) preload_checked="$preload_checked $name" ;;
    esac
done
for name in $static $run_time $wine_start_up $preload_checked; do
    cp "$PLANTED" "$work/$name.dll"
done
# Native first for the setup file: every name planted but those that Wine's
# own DLLs load before WinMain and the program's imports.
setup_native=""
for name in $run_time $preload_checked; do
    case " $wine_start_up $static $setup_native " in
        *" $name "*) ;;
        *) setup_native="$setup_native $name" ;;
    esac
done
mkdir -p "$work/module"
cp "$DEPENDENT" "$PLANTED" "$work/module/"
chmod -R a+rwX "$work"

winpath() { echo "Z:$1" | tr / '\\'; }
# Runs a program in the prepared prefix with Wine's own DLL first for the
# names in $1 and a native DLL first for those in $2; its exit code in
# $code. The output goes through a file, as in run.sh: Wine services that
# outlive the program keep it open.
run() {
    order="mscoree,mshtml=;winedbg.exe=d"
    [ -z "$1" ] || order="$order;$(echo $1 | tr ' ' ',')=b,n"
    [ -z "$2" ] || order="$order;$(echo $2 | tr ' ' ',')=n,b"
    shift 2
    code=0
    wine_env env WINEDLLOVERRIDES="$order" "$(wine_loader)" "$@" >"$log" 2>&1 </dev/null ||
        code=$?
    cat "$log"
}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The planted DLLs that ran since the last call, sorted, and their markers
# removed.
ran() {
    (cd "$work" && ls *.ran 2>/dev/null | sort | tr '\n' ' ')
    rm -f "$work"/*.ran
}

# Fails, naming the check $1, unless the last run ended with 0 and exactly
# the planted DLLs named in $2 ran (none when $2 is empty).
expect_ran() {
    expected=$(for name in $2; do echo "$name.dll.ran"; done | sort | tr '\n' ' ')
    found=$(ran)
    if [ "$code" != 0 ] || [ "$found" != "$expected" ]; then
        echo "$1: exit code $code, ran: $found; expected 0 and ${expected:-none}"
        exit 1
    fi
}

run "" "$run_time" "$work/probe.exe" open $run_time
expect_ran "the probe's own search" "$run_time"

run "" "$run_time" "$work/probe.exe" restricted $run_time
expect_ran "restricted search" ""

run "" "$preload_checked" "$work/probe.exe" open $preload_checked
expect_ran "the probe's own search, preloaded names" "$preload_checked"

run "" "$preload_checked" "$work/probe.exe" preloaded $preload_checked
expect_ran "without SetDefaultDllDirectories" ""

for mode in neighbour neighbour-preloaded; do
    run "" "$run_time" "$work/probe.exe" "$mode" "$(winpath "$work/module/dependent_dll.dll")"
    if [ "$code" != 0 ]; then
        echo "a module with its DLL beside it, $mode: exit code $code"
        exit 1
    fi
done
rm -f "$work"/module/*.ran

run "$static" "$setup_native" "$RUNNER" "$(winpath "$work/SETUP.EXE")"
expect_ran "setup file beside planted DLLs" ""
echo "no planted DLL ran: imports $(echo $static); native first for the probe: $run_time;"
echo "preloaded without SetDefaultDllDirectories: $preloaded;"
echo "checked there too: $by_own_calls;"
echo "for the setup file:$setup_native"
