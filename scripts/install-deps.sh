#!/bin/sh
# Installs every tool the build and the tests need, if missing.
# Quick when everything is present: it only checks for commands and files.
set -eu

need=""
have_cmd() { command -v "$1" >/dev/null 2>&1; }
have_file() { [ -e "$1" ]; }

have_cmd cmake || need="$need cmake"
# The product is built without a thread runtime (win32), the Windows test
# executables with the posix variant (GoogleTest needs std::mutex).
have_cmd i686-w64-mingw32-g++-win32 || need="$need g++-mingw-w64-i686-win32"
have_cmd i686-w64-mingw32-g++-posix || need="$need g++-mingw-w64-i686-posix"
have_cmd i686-w64-mingw32-windres || need="$need binutils-mingw-w64-i686"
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
# A Japanese locale for the tests of double-byte paths: Wine takes the ANSI
# code page from it, and the file names' Unix encoding needs it generated.
have_file /usr/share/i18n/locales/ja_JP || need="$need locales"
# Fixtures: a real TrueType font, and an independent reader of shortcut files.
have_file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf || need="$need fonts-dejavu-core"
have_cmd lnkinfo || need="$need liblnk-utils"
# The main job turns its screenshots into PNG files.
have_file /usr/bin/convert || need="$need imagemagick"

have_file /usr/lib/wine/wine || need="$need wine wine32:i386"
# Wine's own fonts: Marlett draws the caption buttons (tests/wine/start.sh
# copies it into each prefix, where Wine finds it).
have_file /usr/share/wine/fonts/marlett.ttf || need="$need fonts-wine"

# Wine's 32-bit loader is an i386 ELF program. Machines that cannot execute
# 32-bit x86 code run it through QEMU's user-mode emulator, version 10 from
# the release's backports (bookworm's own 7.2 ignores MAP_FIXED_NOREPLACE,
# and Wine then crashes). Whether it is needed is known once Wine is there.

if [ "$(id -u)" != 0 ]; then
    SUDO=sudo
else
    SUDO=
fi
export DEBIAN_FRONTEND=noninteractive

install_packages() {  # [apt-get options] packages
    case " $(dpkg --print-foreign-architectures) " in
        *" i386 "*) ;;
        *) $SUDO dpkg --add-architecture i386 ;;
    esac
    $SUDO apt-get update -qq
    # shellcheck disable=SC2086
    $SUDO apt-get install -y -qq --no-install-recommends "$@" >/dev/null
}

if [ -n "$need" ]; then
    echo "install-deps: installing$need" >&2
    # shellcheck disable=SC2086
    install_packages $need
fi

if ! /usr/lib/wine/wine --version >/dev/null 2>&1 &&
    [ ! -x /usr/libexec/qemu-binfmt/i386-binfmt-P ]; then
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    if ! grep -rqs "$codename-backports" /etc/apt/sources.list /etc/apt/sources.list.d/; then
        # The backports suite of the mirror that the machine already uses.
        mirror=$(grep -rhoE 'https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list \
                 /etc/apt/sources.list.d/ 2>/dev/null | head -n 1 | tr -d ' ')
        [ -n "$mirror" ] || mirror=http://deb.debian.org/debian
        printf 'Types: deb\nURIs: %s\nSuites: %s-backports\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
            "$mirror" "$codename" | $SUDO tee "/etc/apt/sources.list.d/$codename-backports.sources" >/dev/null
    fi
    echo "install-deps: installing qemu-user from $codename-backports" >&2
    install_packages -t "$codename-backports" qemu-user
fi

if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
    echo "install-deps: generating the locale ja_JP.UTF-8" >&2
    $SUDO localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi

# Register the emulator for i386 ELF programs with binfmt_misc, machine-wide
# (until the next restart), when 32-bit programs cannot run by themselves.
if ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
    binfmt=/proc/sys/fs/binfmt_misc
    if [ ! -e "$binfmt/register" ]; then
        $SUDO mount -t binfmt_misc binfmt_misc "$binfmt"
    fi
    if [ ! -e "$binfmt/qemu-i386" ]; then
        echo "install-deps: registering qemu-i386 for 32-bit x86 programs" >&2
        sed 's/:[A-Z]*$/:POCF/' /usr/share/qemu/binfmt.d/qemu-i386.conf \
            | $SUDO tee "$binfmt/register" >/dev/null
    elif [ "$(head -n 1 "$binfmt/qemu-i386")" != enabled ]; then
        echo 1 | $SUDO tee "$binfmt/qemu-i386" >/dev/null
    fi
    if ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
        echo "install-deps: 32-bit Wine still does not start" >&2
        exit 1
    fi
fi
