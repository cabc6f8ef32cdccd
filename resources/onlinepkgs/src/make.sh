#!/usr/bin/env bash
# Draws the download overlay's first background: renders background0.svg with the SVG
# renderer of the built-in theme and stores it as the JPEG the overlay loads. Needs g++,
# Qt 5 (QtSvg) and ImageMagick.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++17 -fPIC -O1 "$here/../../theme/src/svgrender.cpp" -o "$tmp/svgrender" $(pkg-config --cflags --libs Qt5Svg Qt5Gui)
QT_QPA_PLATFORM=offscreen "$tmp/svgrender" "$here/background0.svg" "$tmp/background0.png" 1200 720
convert "$tmp/background0.png" -quality 88 "$here/../image/background0.jpg"
