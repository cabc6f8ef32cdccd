#!/usr/bin/env python3
"""Draws the course screens' pictures (lesson, comment and homework rows, the empty-list
button) as SVG beside this script and renders them to PNG under the resource paths the
widgets load (":/myCourse/..."). make.sh builds the renderer (resources/theme/src/svgrender.cpp)
and runs this script. Palette and line weight follow the home screen and the widget kit."""
import os, subprocess, sys

ORANGE, APRICOT, SUN, MINT, SKY, LAVENDER = "#ff8a3d", "#ffb347", "#ffd166", "#7bd389", "#4cc9f0", "#7b8cde"
INK, CREAM = "#3d405b", "#fffaf0"
here = os.path.dirname(os.path.abspath(__file__))
root = os.path.join(here, "..")


def svg(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '<defs>%s</defs>\n%s\n</svg>\n' % (w, h, w, h, defs, body))


def grad(name, top, bottom, horizontal=False):
    x2, y2 = ("1", "0") if horizontal else ("0", "1")
    return ('<linearGradient id="%s" x1="0" y1="0" x2="%s" y2="%s"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (name, x2, y2, top, bottom))


art = {}

# Rows of the lesson, comment and homework lists: cream and a pale mint on alternate rows, a
# soft separator at the bottom, and a warm gradient while pressed.
art["myCourse/longItembg.png"] = (1000, 80, svg(1000, 80, "\n".join([
    '<rect width="1000" height="80" fill="%s"/>' % CREAM,
    '<rect x="0" y="76" width="1000" height="4" fill="#f3e3c3"/>'])))
art["myCourse/longItembg_active.png"] = (1000, 80, svg(1000, 80, "\n".join([
    '<rect width="1000" height="80" fill="#eaf8ec"/>',
    '<rect x="0" y="76" width="1000" height="4" fill="#cfe9d3"/>'])))
art["myCourse/longItembg_pre.png"] = (1000, 80, svg(1000, 80,
    '<rect width="1000" height="80" fill="url(#p)"/>', grad("p", APRICOT, ORANGE)))
# The button of an empty list ("Add comment", "Discuss now"): a green pill with a white rim.
art["myCourse/pagebutton_bg.png"] = (60, 30, svg(60, 30,
    '<rect x="1" y="1" width="58" height="28" rx="9" fill="url(#b)" stroke="#fff" stroke-width="2"/>',
    grad("b", "#9be3a6", "#4fbf63")))

# The course page: a soft dotted paper tile behind the page, the frame of the course picture,
# the Subscribe (orange) and Download all (green) buttons, the column and tab shadows, the
# new-comment button, and the note rows' arrow and delete mark.
art["myCourse/edu_bg_block.png"] = (64, 64, svg(64, 64, "\n".join([
    '<rect width="64" height="64" fill="#fff6e8"/>',
    '<circle cx="16" cy="16" r="2" fill="#f6e2c4"/>',
    '<circle cx="48" cy="48" r="2" fill="#f6e2c4"/>'])))
art["myCourse/appIcon_rect_bg.png"] = (191, 190, svg(191, 190, "\n".join([
    '<rect x="4" y="6" width="183" height="180" rx="26" fill="#000" opacity="0.10"/>',
    '<rect x="3" y="3" width="183" height="180" rx="26" fill="#fff" stroke="%s" stroke-width="5"/>' % APRICOT,
    '<rect x="12" y="12" width="165" height="162" rx="18" fill="%s"/>' % CREAM])))
art["myCourse/bgButton_bg.png"] = (200, 56, svg(200, 56,
    '<rect x="3" y="3" width="194" height="50" rx="25" fill="url(#o)" stroke="#fff" stroke-width="4"/>',
    grad("o", APRICOT, ORANGE)))
art["myCourse/bgbutton_bg2.png"] = (200, 56, svg(200, 56,
    '<rect x="3" y="3" width="194" height="50" rx="25" fill="url(#g)" stroke="#fff" stroke-width="4"/>',
    grad("g", "#9be3a6", "#4fbf63")))


def fade(name, colour, reverse=False):
    a, b = ("0.30", "0") if not reverse else ("0", "0.30")
    return ('<linearGradient id="%s" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="%s" stop-opacity="%s"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="%s"/></linearGradient>' % (name, colour, a, colour, b))


art["myCourse/shadow_left.png"] = (6, 362, svg(6, 362, '<rect width="6" height="362" fill="url(#s)"/>', fade("s", INK)))
art["myCourse/shadow_right.png"] = (6, 362, svg(6, 362, '<rect width="6" height="362" fill="url(#s)"/>',
                                                fade("s", INK, True)))
art["myCourse/shadow_ine_hor.png"] = (903, 4, svg(903, 4,
    '<rect width="903" height="4" fill="url(#l)"/>',
    '<linearGradient id="l" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s" stop-opacity="0.25"/>'
    '<stop offset="1" stop-color="%s" stop-opacity="0"/></linearGradient>' % (INK, INK)))
art["myCourse/newComment.png"] = (99, 99, svg(99, 99, "\n".join([
    '<circle cx="49.5" cy="49.5" r="44" fill="url(#c)" stroke="#fff" stroke-width="6"/>',
    '<path d="M30 66 L34 52 L60 26 L72 38 L46 64 Z" fill="#fff"/>',
    '<path d="M56 30 L68 42" stroke="%s" stroke-width="3"/>' % MINT]), grad("c", "#9be3a6", "#4fbf63")))
art["myCourse/right_arrow.png"] = (20, 32, svg(20, 32,
    '<path d="M5 4 L16 16 L5 28" fill="none" stroke="%s" stroke-width="4" stroke-linecap="round" '
    'stroke-linejoin="round"/>' % LAVENDER))
art["myCourse/del_mark.png"] = (36, 36, svg(36, 36, "\n".join([
    '<circle cx="18" cy="18" r="15" fill="url(#d)" stroke="#fff" stroke-width="3"/>',
    '<path d="M10 18 H26" stroke="#fff" stroke-width="4" stroke-linecap="round"/>']), grad("d", "#ff9e7a", "#f0643c")))

# The forum view of a lesson: a light title bar (the lesson's title is written on it in dark
# ink), a round sky-blue return button and a round green "new post" button (a speech bubble
# with a plus), in the new-comment button's size and rim.
art["myCourse/titleBar_bg.png"] = (1200, 60, svg(1200, 60, "\n".join([
    '<rect width="1200" height="60" fill="url(#t)"/>',
    '<rect x="0" y="0" width="1200" height="3" fill="#fff" opacity="0.8"/>',
    '<rect x="0" y="55" width="1200" height="5" fill="%s"/>' % APRICOT]), grad("t", "#fff6df", "#ffe2a8")))
art["myCourse/return_bg.png"] = (99, 99, svg(99, 99, "\n".join([
    '<circle cx="49.5" cy="49.5" r="44" fill="url(#r)" stroke="#fff" stroke-width="6"/>',
    '<path d="M56 28 L34 49.5 L56 71" fill="none" stroke="#fff" stroke-width="10" stroke-linecap="round" '
    'stroke-linejoin="round"/>']), grad("r", "#8fdcf5", SKY)))
art["myCourse/newForum_bg.png"] = (99, 99, svg(99, 99, "\n".join([
    '<circle cx="49.5" cy="49.5" r="44" fill="url(#n)" stroke="#fff" stroke-width="6"/>',
    '<path d="M26 32 Q26 26 32 26 H67 Q73 26 73 32 V58 Q73 64 67 64 H45 L33 74 L35 64 H32 Q26 64 26 58 Z" '
    'fill="#fff"/>',
    '<path d="M49.5 35 V55 M39.5 45 H59.5" stroke="%s" stroke-width="6" stroke-linecap="round"/>' % MINT]),
    grad("n", "#9be3a6", "#4fbf63")))

renderer = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("SVG2PNG")
for path, (w, h, text) in art.items():
    source = os.path.join(here, path.replace("/", "_").replace(".png", ".svg"))
    with open(source, "w") as f:
        f.write(text)
    if renderer:
        target = os.path.join(root, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        subprocess.run([renderer, source, target, str(w), str(h)], check=True)
