#!/bin/sh
# Installs every tool the build and the tests need, if missing.
# Quick when everything is present: it only checks for commands and files.
set -eu

need=""
have_cmd() { command -v "$1" >/dev/null 2>&1; }
have_file() { [ -e "$1" ]; }

have_cmd cmake || need="$need cmake"
have_cmd i686-w64-mingw32-g++-posix || need="$need g++-mingw-w64-i686-posix"
have_cmd i686-w64-mingw32-windres || need="$need binutils-mingw-w64-i686"
# The 64-bit cross compiler and Wine build the test executables for machines
# that cannot run 32-bit x86 code (see docs/testing.md).
have_cmd x86_64-w64-mingw32-g++-posix || need="$need g++-mingw-w64-x86-64-posix"
have_cmd Xvfb || need="$need xvfb"
have_cmd clang++ || need="$need clang"
# The benchmark is built with the native GCC, as the program is.
have_cmd g++ || need="$need g++"
have_file /usr/src/googletest/CMakeLists.txt || need="$need googletest"
have_file /usr/include/gtest/gtest.h || need="$need libgtest-dev"
have_file /usr/include/zlib.h || need="$need zlib1g-dev"
# libFuzzer and the sanitizer runtimes come with clang's runtime package.
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 \
    || need="$need libclang-rt-dev"
have_cmd runuser || need="$need util-linux"
have_cmd ninja || need="$need ninja-build"

wine_ok=1
have_cmd wine || wine_ok=0
have_file /usr/lib/wine/wine || wine_ok=0
have_file /usr/lib/wine/wine64 || wine_ok=0
if [ "$wine_ok" = 0 ]; then
    need="$need wine wine32:i386 wine64"
fi

if [ -z "$need" ]; then
    exit 0
fi

if [ "$(id -u)" != 0 ]; then
    SUDO=sudo
else
    SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
case " $(dpkg --print-foreign-architectures) " in
    *" i386 "*) ;;
    *) $SUDO dpkg --add-architecture i386 ;;
esac
echo "install-deps: installing$need" >&2
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $need >/dev/null
