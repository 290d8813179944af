#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests use, only those that are missing.
# As root it runs apt-get itself; otherwise through sudo when there is one.
set -eu
pkgs=(
    cmake make g++             # native build of the portable core and its tests
    g++-mingw-w64-x86-64-posix # the Windows cross build (compilers, windres)
    googletest                 # GoogleTest sources, built for both trees
    clang-format               # scripts/check-format.sh
    clang libclang-rt-dev      # the native-asan tree: sanitizers and libFuzzer (`make fuzz`)
    wine wine64 fonts-wine     # Windows tests and `make run`; wine-prefix.sh copies Wine's fonts
    fonts-noto-cjk             # Japanese text in the Wine prefixes
    xvfb x11-utils             # private X displays (Xvfb) and the check that one answers (xdpyinfo)
    xdotool                    # end-to-end tests: real X input
    x11-xserver-utils          # end-to-end tests: the keyboard's repeat delay (xset)
    imagemagick                # end-to-end tests: screenshots (import) and their pixels (convert)
    e2fsprogs                  # end-to-end tests: an unwritable settings file (chattr +i)
    python3                    # end-to-end harness and the check of the dist zip
)
if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
    echo "setup: not a Debian system, nothing installed; the build and tests use: ${pkgs[*]}" >&2
    exit 0
fi
missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

apt=(env DEBIAN_FRONTEND=noninteractive apt-get)
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "setup: missing packages: ${missing[*]}" >&2
        echo "setup: install them as root: apt-get install --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    apt=(sudo "${apt[@]}")
fi
echo "setup: installing ${missing[*]}"
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
