#!/usr/bin/env bash
# Makes a Wine prefix for Ostrel: fonts that draw Japanese text, the UI font names mapped to
# Noto Sans CJK JP, and with --desktop one virtual desktop named "shell" (with its taskbar)
# that every program of the prefix opens in.
# usage: wine-prefix.sh PREFIX [--desktop]
set -eu
prefix=$1
desktop=${2:-}
[ -f "$prefix/.ostrel-ready" ] && exit 0
rm -rf "$prefix"
mkdir -p "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
log=$prefix/../$(basename "$prefix").log
{
    wineboot -i
    cp /usr/share/wine/fonts/*.ttf "$prefix/drive_c/windows/Fonts/"
    subs='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
    for f in "Meiryo UI" "Meiryo" "MS UI Gothic" "MS Shell Dlg" "MS Shell Dlg 2"; do
        wine reg add "$subs" /v "$f" /t REG_SZ /d "Noto Sans CJK JP" /f
    done
    link='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
    for f in "Tahoma" "DejaVu Sans" "Noto Sans CJK JP"; do
        wine reg add "$link" /v "$f" /t REG_MULTI_SZ /d "NotoSansCJK-Regular.ttc,Noto Sans CJK JP" /f
    done
    # Text files open in Notepad, as on Windows (Wine's set-up has the program but not the extension).
    wine reg add 'HKCR\.txt' /ve /t REG_SZ /d txtfile /f
    # OSTREL_WINE_DPI: the prefix's screen at that DPI (120 is 125 %, 144 is 150 %).
    if [ -n "${OSTREL_WINE_DPI:-}" ]; then
        wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$OSTREL_WINE_DPI" /f
    fi
    if [ "$desktop" = "--desktop" ]; then
        wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d shell /f
        wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v shell /t REG_SZ /d 1280x800 /f
    fi
    wineserver -w
} </dev/null >"$log" 2>&1
touch "$prefix/.ostrel-ready"
