#!/usr/bin/env bash
# Renders the school pages' pictures from the SVG drawings in svg/ into ../image with the
# theme's renderer. Needs g++, Qt 5 (QtSvg). Run by hand when a drawing changes.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
image="$here/../image"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++17 -fPIC -O1 "$here/../../theme/src/svgrender.cpp" -o "$tmp/svgrender" $(pkg-config --cflags --libs Qt5Svg Qt5Gui)
mkdir -p "$image/flat"
render() { QT_QPA_PLATFORM=offscreen "$tmp/svgrender" "$here/svg/$1.svg" "$image/$2$1.png" "$3" "$4"; }
render district_background_pattern flat/ 96 96
render district_top_backgr flat/ 1200 134
render district_btn_bgr flat/ 116 82
render district_btn_bgr_v flat/ 116 82
render district_button_background flat/ 300 84
render district_button_background_v flat/ 300 84
render gradeclassbar0 flat/ 250 50
render gradeclassbar1 flat/ 14 50
render gradeclassbar2 flat/ 400 50
render ss_remove flat/ 64 64
render web_icon_backgr "" 200 250
render web_icon_backgr_v "" 200 250
