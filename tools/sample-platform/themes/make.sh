#!/usr/bin/env bash
# Renders the sample theme packages' pictures from drawthemes.py into <package>/image with the
# theme's renderer, and copies each package's theme description. Needs g++, Qt 5 (QtSvg) and
# python3. Run by hand when a drawing changes.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++17 -fPIC -O1 "$here/../../../resources/theme/src/svgrender.cpp" -o "$tmp/svgrender" $(pkg-config --cflags --libs Qt5Svg Qt5Gui)
python3 "$here/drawthemes.py" "$tmp/svg" > "$tmp/pictures"
while read -r folder name w h ext; do
  mkdir -p "$here/$folder/image"
  QT_QPA_PLATFORM=offscreen "$tmp/svgrender" "$tmp/svg/$folder/$name.svg" "$here/$folder/image/$name.$ext" "$w" "$h"
  case "$name" in
    *_zh) [ "$name" = title_theme_zh ] || convert "$here/$folder/image/$name.png" -modulate 86,115 "$here/$folder/image/${name}_press.png" ;;
  esac
done < "$tmp/pictures"
