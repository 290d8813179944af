#!/usr/bin/env bash
# `make run`: start the built Ostrel.exe under Wine, beside an example library when it has none,
# on the user's display or on a private Xvfb display when there is none.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/build/windows/src
prefix=$root/build/windows/wine/desktop
"$root/scripts/wine-prefix.sh" "$prefix" --desktop
if [ ! -d "$bin/Templates" ]; then
    cp -r "$root/res/example-library/Templates" "$bin/Templates"
fi
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
echo "Ostrel runs in the Wine desktop; press Pause there to show the palette, Exit it from its tray icon."
cd "$bin"
exec "$root/scripts/with-display.sh" wine "$bin/Ostrel.exe"
