#!/usr/bin/env bash
# Draws the built-in theme's pictures from drawtheme.py: tiles, their pressed look and the
# home background. Needs g++, Qt 5 (QtSvg) and imagemagick.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
image="$here/../image"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++17 -fPIC -O1 "$here/svgrender.cpp" -o "$tmp/svgrender" $(pkg-config --cflags --libs Qt5Svg Qt5Gui)
python3 "$here/drawtheme.py" "$here/svg" > "$tmp/sizes"
mkdir -p "$image"
# Each tile in Chinese (_zh) and in English (_uk); the home screen shows the screen language's.
while read -r key w h; do
  for lang in zh uk; do
    QT_QPA_PLATFORM=offscreen "$tmp/svgrender" "$here/svg/${key}_${lang}.svg" "$image/${key}_${lang}.png" "$w" "$h"
    # Pressed look: a little darker and more saturated.
    convert "$image/${key}_${lang}.png" -modulate 86,115 "$image/${key}_${lang}_press.png"
  done
done < "$tmp/sizes"
QT_QPA_PLATFORM=offscreen "$tmp/svgrender" "$here/svg/homebackground.svg" "$image/homebackground.jpg" 2000 1200
QT_QPA_PLATFORM=offscreen "$tmp/svgrender" "$here/svg/homebackground_uk.svg" "$image/homebackground_uk.jpg" 2000 1200
