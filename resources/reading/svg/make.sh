#!/usr/bin/env bash
# Draws the reading pages' pictures: builds the SVG renderer of the built-in theme and runs
# make_art.py with it. Needs g++ and Qt 5 (QtSvg).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++17 -fPIC -O1 "$here/../../theme/src/svgrender.cpp" -o "$tmp/svgrender" $(pkg-config --cflags --libs Qt5Svg Qt5Gui)
cat > "$tmp/render" <<SH
#!/bin/sh
QT_QPA_PLATFORM=offscreen "$tmp/svgrender" "\$@"
SH
chmod +x "$tmp/render"
python3 "$here/make_art.py" "$tmp/render"
