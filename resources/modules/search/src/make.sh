#!/usr/bin/env bash
# Renders the search bar from drawsearch.py with the theme's renderer into ../image.
# Needs g++, Qt 5 (QtSvg). Run by hand when the drawing changes.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
image="$here/../image"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++17 -fPIC -O1 "$here/../../../theme/src/svgrender.cpp" -o "$tmp/svgrender" $(pkg-config --cflags --libs Qt5Svg Qt5Gui)
python3 "$here/drawsearch.py" "$here/svg" > "$tmp/sizes"
mkdir -p "$image"
while read -r name w h; do
  QT_QPA_PLATFORM=offscreen "$tmp/svgrender" "$here/svg/$name.svg" "$image/$name.png" "$w" "$h"
done < "$tmp/sizes"
