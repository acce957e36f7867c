# Shared settings of the Wine test scripts; sourced, not run.
# $WINE_ROOT (build/wine) holds the prefix, the test user's home and state.env.

case "$WINE_ROOT" in
    /*) ;;
    *) WINE_ROOT="$PWD/$WINE_ROOT" ;;
esac

WINE_TEST_USER=setuptest
WINE_PREFIX_DIR="$WINE_ROOT/prefix"
WINE_HOME_DIR="$WINE_ROOT/home"
WINE_STATE="$WINE_ROOT/state.env"

# Tests run as an unprivileged user when the run is root's: root ignores
# Unix permissions, so Wine would let a read-only file be opened for writing.
if [ "$(id -u)" = 0 ]; then
    wine_user="$WINE_TEST_USER"
else
    wine_user=""
fi

# The 32-bit Wine loader: the tests run the genuine i686 build.
wine_loader() {
    echo /usr/lib/wine/wine
}

as_test_user() {
    if [ -n "$wine_user" ]; then
        runuser -u "$wine_user" -- "$@"
    else
        "$@"
    fi
}

wine_env() {
    as_test_user env HOME="$WINE_HOME_DIR" WINEPREFIX="$WINE_PREFIX_DIR" \
        SETUP_WINE_ROOT="$WINE_ROOT" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d" \
        DISPLAY="${DISPLAY:-}" ${SETUP_TEST_LOCALE:+LC_ALL="$SETUP_TEST_LOCALE"} "$@"
}
