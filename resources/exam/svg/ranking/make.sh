#!/usr/bin/env bash
# Draws the ranking and paged-table pictures from draw_ranking.py and renders them under
# resources/exam (image/exam, appsdes/chrIcon). Needs g++, Qt 5 (QtSvg).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../.."
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++17 -fPIC -O1 "$root/../theme/src/svgrender.cpp" -o "$tmp/svgrender" $(pkg-config --cflags --libs Qt5Svg Qt5Gui)
python3 "$here/draw_ranking.py" > "$tmp/sizes"
while read -r rel w h; do
  mkdir -p "$(dirname "$root/$rel")"
  svg="$here/$(echo "$rel" | tr '/' '_' | sed 's/\.png$/.svg/')"
  QT_QPA_PLATFORM=offscreen "$tmp/svgrender" "$svg" "$root/$rel" "$w" "$h"
done < "$tmp/sizes"
