#!/usr/bin/env bash
# Renders the gifts page's and the user page's pictures from drawmarket.py into ../image with
# the theme's renderer. Needs g++, Qt 5 (QtSvg) and python3. Run by hand when a drawing changes.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
image="$here/../image"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++17 -fPIC -O1 "$here/../../theme/src/svgrender.cpp" -o "$tmp/svgrender" $(pkg-config --cflags --libs Qt5Svg Qt5Gui)
mkdir -p "$here/svg" "$image"
python3 "$here/drawmarket.py" "$here/svg" > "$tmp/pictures"
while read -r name w h ext; do
  QT_QPA_PLATFORM=offscreen "$tmp/svgrender" "$here/svg/$name.svg" "$image/$name.$ext" "$w" "$h"
done < "$tmp/pictures"
