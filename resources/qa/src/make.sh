#!/usr/bin/env bash
# Renders the questions-and-answers pictures (tool strip icons, recorder marks, screenshot
# buttons, conversation background) from the SVG drawings in svg/ into ../image with the
# theme's renderer. Needs g++, Qt 5 (QtSvg) and imagemagick. Run by hand when a drawing changes.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
image="$here/../image"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++17 -fPIC -O1 "$here/../../theme/src/svgrender.cpp" -o "$tmp/svgrender" $(pkg-config --cflags --libs Qt5Svg Qt5Gui)
mkdir -p "$image/flat"
render() { QT_QPA_PLATFORM=offscreen "$tmp/svgrender" "$here/svg/$1.svg" "$image/$2$1.png" "$3" "$4"; }
for icon in icon_font icon_phiz icon_jitter icon_audio icon_send_pic icon_selectfile icon_cutscreen \
            icon_recorder_mark icon_recorder_mark_active ss_done ss_save ss_share; do
  render "$icon" flat/ 64 64
done
render questions_background "" 600 648
convert "$image/questions_background.png" -quality 90 "$image/questions_background.jpg"
rm "$image/questions_background.png"
