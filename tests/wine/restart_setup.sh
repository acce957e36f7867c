#!/bin/sh
# The finish page's restart, in a Wine prefix of its own. Under Wine a
# restart (ExitWindowsEx with EWX_REBOOT) starts wineboot, which asks every
# process of the prefix with windows whether the session may end, ends them,
# and then does what a start of Windows does: the replacements scheduled
# for it among them. In the prefix that the other tests share that would
# end them too; so this copies the prepared prefix, gives the copy a
# wineserver of its own, and runs restart_probe.exe there:
#  - NT family, accepted: the shutdown privilege is enabled when the system
#    asks, the session ends, the probe is ended, and the replacement that it
#    scheduled (MoveFileExA) is carried out;
#  - 9x family, accepted: the privilege is left alone, and the replacement
#    scheduled through WININIT.INI is carried out;
#  - an installation whose uninstaller is held open while it runs, as
#    either family, accepted: the uninstaller's replacement, which carries
#    the uninstall log, is in place after the restart;
#  - refused: the session goes on, nothing is replaced, and Next still
#    ends the finish page.
# Before the first restart the example's setup file is started from a
# floppy drive A: of the copy: it relaunches from a copy in a new folder of
# its own (under Wine, where the token's owner is not its user, in the
# Windows directory's Temp; else in the user's temporary directory), which
# shows its wizard until the restart ends it; after the restart neither the
# copy nor its folder is left.
# Usage: restart_setup.sh WINE_ROOT RESTART_PROBE.exe SOURCE_DIR MKSETUP SETUP.exe
set -eu
WINE_ROOT="$1"
PROBE="$2"
SOURCE="$3"
MKSETUP="$4"
PROGRAM="$5"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/common.sh"
. "$WINE_STATE"
export DISPLAY

fail() {
    echo "restart_setup: $*" >&2
    exit 1
}

work="$WINE_ROOT/restart"
rm -rf "$work"
mkdir -p "$work"
[ -z "$wine_user" ] || chown "$wine_user" "$work"
# Other tests use the prefix meanwhile: a scratch file of theirs that is
# gone before it is copied is no loss. Any other error of the copy fails.
if ! as_test_user cp -a "$WINE_PREFIX_DIR" "$work/prefix" 2>"$work/copy.log"; then
    if grep -v "No such file or directory" "$work/copy.log" >&2; then
        fail "the prefix could not be copied"
    fi
fi
# From here on every Wine command goes to the copy.
WINE_PREFIX_DIR="$work/prefix"
cleanup() {
    wine_env wineserver -k >/dev/null 2>&1 || true
    wine_env wineserver -w >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
wine_env wineserver -p >"$work/wineserver.log" 2>&1

winpath() { echo "Z:$1" | tr / '\\'; }

# Waits up to 60 s for the command to succeed; false when it never does.
wait_until() {
    i=0
    until "$@"; do
        i=$((i + 1))
        [ "$i" -le 600 ] || return 1
        sleep 0.1
    done
}

# Waits up to 60 s for a file to hold the text.
wait_for_text() {
    wait_until grep -qxF "$2" "$1" 2>/dev/null
}

# Runs the probe: mode, family and the record's name; the staged file
# replaces the target at the restart.
run_probe() {
    mode="$1"
    family="$2"
    name="$3"
    as_test_user sh -c "printf 'new %s\n' '$name' > '$work/$name.staged'; \
                        printf 'old %s\n' '$name' > '$work/$name.target'"
    status=0
    wine_env "$(wine_loader)" "$PROBE" "$(winpath "$work/$name.record")" "$mode" "$family" \
        "$(winpath "$work/$name.staged")" "$(winpath "$work/$name.target")" \
        >"$work/$name.log" 2>&1 </dev/null || status=$?
}

expect_record() {  # name, lines expected in this order
    name="$1"
    shift
    expected=$(printf '%s\n' "$@")
    actual=$(cat "$work/$name.record" 2>/dev/null || true)
    [ "$actual" = "$expected" ] ||
        fail "$name: the record is
$actual
expected
$expected
(probe exit status $status; its output: $(cat "$work/$name.log"))"
}

# The relaunch folders in the Windows directory's Temp and in the users'
# temporary directories of the copy (windows/temp/_inst...,
# users/NAME/Temp/_inst...). Deeper ones belong to the scratch folders of
# other tests that ran in the shared prefix while it was copied.
relaunch_folders() {
    {
        find "$WINE_PREFIX_DIR/drive_c/windows" -mindepth 2 -maxdepth 2 -type d -ipath '*/temp/*'
        find "$WINE_PREFIX_DIR/drive_c/users" -mindepth 3 -maxdepth 3 -type d
    } 2>/dev/null | grep -E '/_inst[0-9A-F]{8}$' || true
}
"$here/build_example.sh" "$work/example" "$SOURCE" "$MKSETUP" "$PROGRAM" >/dev/null
mkdir -p "$work/floppy"
cp "$work/example/SETUP.EXE" "$work/floppy/SETUP.EXE"
chmod -R a+rwX "$work/floppy"
# The shared prefix may have had a drive A: of the entry tests when it was
# copied.
rm -f "$WINE_PREFIX_DIR/dosdevices/a:"
as_test_user ln -s "$work/floppy" "$WINE_PREFIX_DIR/dosdevices/a:"
wine_env "$(wine_loader)" reg add 'HKLM\Software\Wine\Drives' /v 'a:' /d floppy /f >/dev/null 2>&1
# Those of the other tests, whose relaunches ran in the shared prefix while
# it was copied, are not this one's.
relaunch_folders >"$work/relaunch-before"
new_relaunch_folders() { relaunch_folders | grep -vxF -f "$work/relaunch-before" || true; }
status=0
wine_env "$(wine_loader)" 'A:\SETUP.EXE' >"$work/relaunch.log" 2>&1 </dev/null || status=$?
[ "$status" = 0 ] || fail "the relaunch ended with $status: $(cat "$work/relaunch.log")"
relaunch_copy_made() {
    [ -n "$(new_relaunch_folders)" ] && [ -f "$(new_relaunch_folders | head -n 1)/_inst0.exe" ]
}
wait_until relaunch_copy_made || fail "no relaunch copy in a folder of its own"
relaunch_folder=$(new_relaunch_folders)
[ "$(echo "$relaunch_folder" | wc -l)" = 1 ] || fail "more than one relaunch folder: $relaunch_folder"
case "$relaunch_folder" in
"$WINE_PREFIX_DIR"/drive_c/windows/temp/*) ;;
*) fail "the relaunch folder is not in the Windows directory's Temp: $relaunch_folder" ;;
esac

for family in nt 9x; do
    name="accepted-$family"
    run_probe accept "$family" "$name"
    # The probe was ended from outside; wineboot goes on with the start.
    wait_for_text "$work/$name.target" "new $name" ||
        fail "$name: the scheduled replacement was not carried out: $(cat "$work/$name.target")"
    [ ! -e "$work/$name.staged" ] || fail "$name: the staged file is still there"
    if [ "$family" = nt ]; then privilege=1; else privilege=0; fi
    expect_record "$name" "before privilege=0" "query lparam=0 privilege=$privilege" "end wparam=1"
    echo "restart_setup: $name: restarted, replacement done, privilege $privilege when asked"
    if [ "$family" = nt ]; then
        [ ! -e "$relaunch_folder" ] ||
            fail "the relaunch folder is left after the restart: $(ls -la "$relaunch_folder")"
        echo "restart_setup: the relaunch copy and its folder are gone after the restart"
    fi
done

# An installation whose uninstaller is held open while it runs: the
# replacement that waits for the restart carries the uninstall log, and
# after the restart the uninstaller in place is that file.
uninstaller="$WINE_PREFIX_DIR/drive_c/windows/quenlat-restart/uninst.exe"
for family in nt 9x; do
    name="uninstaller-$family"
    folder="$work/$name"
    as_test_user mkdir "$folder"
    status=0
    wine_env "$(wine_loader)" "$PROBE" "$(winpath "$work/$name.record")" accept "$family" \
        --install "$(winpath "$folder")" >"$work/$name.log" 2>&1 </dev/null || status=$?
    [ -f "$folder/expected.bin" ] ||
        fail "$name: no installation (probe exit status $status): $(cat "$work/$name.log")"
    wait_until cmp -s "$uninstaller" "$folder/expected.bin" ||
        fail "$name: the uninstaller was not replaced by the one with the log"
    [ ! -e "${uninstaller%.exe}.\$\$A" ] || fail "$name: the replacement is still there"
    stored=$(stat -c %s "$folder/new.bin")
    [ "$(stat -c %s "$uninstaller")" -gt "$stored" ] || fail "$name: the uninstaller has no log"
    cmp -s -n $((stored - 8)) "$folder/new.bin" "$uninstaller" ||
        fail "$name: the uninstaller's own bytes changed"
    [ "$(tail -c 8 "$uninstaller" | od -An -tx1 | tr -d ' \n')" = 7f7f000000000000 ] ||
        fail "$name: the log does not end with its end block"
    grep -aq readme.txt "$uninstaller" || fail "$name: the log does not name readme.txt"
    if [ "$family" = nt ]; then privilege=1; else privilege=0; fi
    expect_record "$name" "before privilege=0" "installed results=2 reboot=1 error=0" \
        "query lparam=0 privilege=$privilege" "end wparam=1"
    echo "restart_setup: $name: restarted, the uninstaller in place carries the log"
done

name="refused-nt"
run_probe refuse nt "$name"
[ "$status" = 0 ] || fail "$name: probe exit status $status: $(cat "$work/$name.log")"
expect_record "$name" "before privilege=0" "query lparam=0 privilege=1" "end wparam=0" \
    "page ended result=2"
grep -qxF "old $name" "$work/$name.target" || fail "$name: the target changed"
echo "restart_setup: $name: the session went on, Next ended the page"
echo "restart_setup: 6 passed, 0 failed"
