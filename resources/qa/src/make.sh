#!/usr/bin/env bash
# Renders the questions-and-answers pictures (tool strip icons, recorder marks, screenshot
# buttons, conversation background) from the SVG drawings in svg/ into ../image with the
# theme's renderer, and the chat bubbles' handles, attachment pictures and voice frames. Needs g++, Qt 5 (QtSvg) and imagemagick. Run by hand when a drawing changes.
# The conversation's background is calm scenery: no shape in it may read as a message.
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
# Bubble pictures: pointer handles, attachment kinds and the voice icon's frames.
mkdir -p "$image/background"
for pic in lefthandle righthandle; do
  render "$pic" "" 30 40
  render "$pic" flat/ 30 40
done
for pic in video tpa apk audio audio0 audio1 audio2 audio3; do
  render "$pic" "" 80 80
done
render audio background/ 80 80
render video background/ 80 80
convert "$image/questions_background.png" -quality 90 "$image/questions_background.jpg"
rm "$image/questions_background.png"
# The question list page: its title band, title (also the back button) and the rows' arrow.
render topbarbg_questionsanswers "" 1200 146
# The title holds no words (the page draws its name beside it): both language forms are alike.
render title_questionsanswers_zh "" 300 66
render title_questionsanswers_uk "" 300 66
render rightarrow "" 56 76
