#!/usr/bin/env bash
# Installs the build into a temporary prefix as a player would (`cmake --install --strip`) and
# checks what a desktop reads from it: the menu entry, the software centre's metadata, the icons,
# the manual page, and a stripped binary that still starts.
# Usage: validate-install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" --strip >/dev/null
share=$prefix/share
desktop-file-validate "$share/applications/com.sixfold.game.desktop"
grep -q '^Name\[zh_CN\]=' "$share/applications/com.sixfold.game.desktop"
grep -q '^Comment\[zh_CN\]=' "$share/applications/com.sixfold.game.desktop"
appstreamcli validate --no-net --explain "$share/metainfo/com.sixfold.game.metainfo.xml"
for size in 16 24 32 48 64 128 256 512; do
    icon=$share/icons/hicolor/${size}x${size}/apps/sixfold.png
    file -b "$icon" | grep -q "PNG image data, $size x $size" || { echo "$icon is not $size px" >&2; exit 1; }
done
[ -s "$share/icons/hicolor/scalable/apps/sixfold.svg" ]
[ -s "$share/man/man6/sixfold.6" ]
man --warnings -l "$share/man/man6/sixfold.6" >/dev/null 2>"$prefix/man-warnings" || true
if [ -s "$prefix/man-warnings" ]; then cat "$prefix/man-warnings" >&2; exit 1; fi
[ -s "$share/doc/Sixfold/LICENSE" ]
[ -s "$share/sixfold/assets/texts.csv" ]
if readelf -S "$prefix/bin/sixfold" | grep -q '\.debug_info'; then
    echo "the installed binary is not stripped" >&2
    exit 1
fi
"$prefix/bin/sixfold" --version | grep -q '^sixfold '
echo "installed files validate"
