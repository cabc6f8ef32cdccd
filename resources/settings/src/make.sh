#!/usr/bin/env bash
# Draws the settings screen's pictures (drawsettings.py, SVG kept in svg/) and renders them
# into ../image with the theme's renderer. Needs python3, g++, Qt 5 (QtSvg) and imagemagick.
# Run by hand when a drawing changes.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
image="$here/../image"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
python3 "$here/drawsettings.py" "$here/svg"
g++ -std=c++17 -fPIC -O1 "$here/../../theme/src/svgrender.cpp" -o "$tmp/svgrender" $(pkg-config --cflags --libs Qt5Svg Qt5Gui)
mkdir -p "$image/flat"
for svg in "$here"/svg/*.svg; do
  name="$(basename "$svg" .svg)"
  size="$(sed -n 's/^<svg[^>]*width="\([0-9]*\)" height="\([0-9]*\)".*/\1 \2/p' "$svg" | head -1)"
  QT_QPA_PLATFORM=offscreen "$tmp/svgrender" "$svg" "$tmp/$name.png" $size
done
for jpg in settings_backgr settings_webmanage_topbar settings_webmanage_backgr apk_manage_background; do
  convert "$tmp/$jpg.png" -background "#3e5670" -flatten -quality 90 "$image/$jpg.jpg"
  rm "$tmp/$jpg.png"
done
mv "$tmp/modelicon_book.png" "$image/flat/"
mv "$tmp"/*.png "$image/"
