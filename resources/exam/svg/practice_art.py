#!/usr/bin/env python3
"""Draws the practice plan lists' pictures as SVG and renders them to the resource paths the
lists load (resources/exam/onlineTest, compiled by resources/exam/practice.qrc): the header
strip's tile, the shadows, the tab highlight, the comment button, the description page's
background, the row backgrounds and the Go and Buy buttons in both languages.

The SVG sources are written beside this script (practice_*.svg). Rendering needs an SVG
renderer taking "in.svg out.png width height": set SVG2PNG (the committed pictures were
rendered with the theme's svgrender, resources/theme/src/svgrender.cpp). Palette and line
weight follow the home screen: friendly colours, white outlines, round caps."""
import os, subprocess

ORANGE, APRICOT, SUN, MINT, SKY, LAVENDER = "#ff8a3d", "#ffb347", "#ffd166", "#7bd389", "#4cc9f0", "#7b8cde"
CORAL, INK, CREAM, PAPER = "#ef6f6c", "#3d405b", "#fff8ec", "#fffdf7"
FONT = "WenQuanYi Micro Hei"
here = os.path.dirname(os.path.abspath(__file__))
root = os.path.join(here, "..")


def svg(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '<defs>%s</defs>\n%s\n</svg>\n' % (w, h, w, h, defs, body))


def grad(name, top, bottom, x2=0, y2=1, top_opacity=1, bottom_opacity=1):
    return ('<linearGradient id="%s" x1="0" y1="0" x2="%s" y2="%s">'
            '<stop offset="0" stop-color="%s" stop-opacity="%s"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="%s"/></linearGradient>'
            % (name, x2, y2, top, top_opacity, bottom, bottom_opacity))


art = {}

# Header strip tile: a warm orange band with soft dots, tiled across the strip; the current
# tab's white text and the others' black both read on it.
art["onlineTest/edu_bg_block.png"] = (64, 100, svg(64, 100,
    '<rect width="64" height="100" fill="url(#g)"/>'
    '<circle cx="16" cy="22" r="5" fill="%s" opacity="0.45"/>'
    '<circle cx="48" cy="40" r="3" fill="#ffffff" opacity="0.45"/>'
    '<rect y="96" width="64" height="4" fill="%s" opacity="0.8"/>' % (SUN, ORANGE),
    grad("g", "#ffc37a", "#ff9f52")))

# Shadows below the header and beside the description page.
art["onlineTest/shadow_line_hor.png"] = (840, 8, svg(840, 8,
    '<rect width="840" height="8" fill="url(#g)"/>', grad("g", INK, INK, 0, 1, 0.28, 0)))
art["onlineTest/shadow_ver.png"] = (10, 720, svg(10, 720,
    '<rect width="10" height="720" fill="url(#g)"/>', grad("g", INK, INK, 1, 0, 0.25, 0)))

# The tab highlight: a rounded bar with a small notch pointing down at the list.
art["onlineTest/moveDownArrow_exm.png"] = (120, 16, svg(120, 16,
    '<rect x="4" y="2" width="112" height="8" rx="4" fill="%s"/>'
    '<path d="M52 9 L60 16 L68 9 Z" fill="%s"/>' % (ORANGE, ORANGE)))

# The comment button: a speech bubble with a pencil.
art["onlineTest/newComment.png"] = (72, 72, svg(72, 72,
    '<path d="M12 14 h48 a8 8 0 0 1 8 8 v26 a8 8 0 0 1 -8 8 h-26 l-12 10 v-10 h-10 a8 8 0 0 1 -8 -8 v-26 a8 8 0 0 1 8 -8 z" '
    'fill="%s" stroke="#ffffff" stroke-width="4" stroke-linejoin="round"/>'
    '<path d="M26 44 l4 -10 l16 -16 l6 6 l-16 16 z" fill="#ffffff" stroke="%s" stroke-width="2" stroke-linejoin="round"/>'
    '<path d="M26 44 l10 -4" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % (ORANGE, INK, INK)))

# The description page: light paper with a sun in the corner and a few stars, so dark and
# brown texts read on it.
art["onlineTest/left_info_bg.jpg"] = (360, 720, svg(360, 720,
    '<rect width="360" height="720" fill="url(#g)"/>'
    '<circle cx="330" cy="690" r="90" fill="%s" opacity="0.35"/>'
    '<circle cx="30" cy="700" r="46" fill="%s" opacity="0.25"/>'
    '<path d="M0 600 C90 560 200 640 360 590 L360 720 L0 720 Z" fill="%s" opacity="0.25"/>' % (SUN, SKY, MINT),
    grad("g", PAPER, "#fff0d6")))

# Plan and comment rows: white and cream cards, the selected one orange.
def row(fill, edge, accent):
    return (840, 65, svg(840, 65,
        '<rect x="6" y="4" width="828" height="57" rx="14" fill="%s" stroke="%s" stroke-width="3"/>'
        '<rect x="20" y="18" width="6" height="29" rx="3" fill="%s"/>' % (fill, edge, accent)))

art["onlineTest/item_background.png"] = row(PAPER, "#f3dfc0", SKY)
art["onlineTest/item_background_pre.png"] = row("#fff1d9", "#f0d2a4", MINT)
art["onlineTest/item_background_sel.png"] = (840, 65, svg(840, 65,
    '<rect x="6" y="4" width="828" height="57" rx="14" fill="url(#g)" stroke="#ffffff" stroke-width="3"/>'
    '<rect x="20" y="18" width="6" height="29" rx="3" fill="#ffffff"/>', grad("g", APRICOT, ORANGE)))

# Go and Buy: big round buttons with a white outline.
def button(text, top, bottom, size):
    return (200, 72, svg(200, 72,
        '<rect x="4" y="6" width="192" height="62" rx="31" fill="%s" opacity="0.35"/>'
        '<rect x="4" y="2" width="192" height="62" rx="31" fill="url(#g)" stroke="#ffffff" stroke-width="4"/>'
        '<text x="100" y="%d" text-anchor="middle" font-family="%s" font-size="%d" fill="#ffffff" '
        'stroke="#ffffff" stroke-width="1">%s</text>' % (bottom, 33 + size * 0.36, FONT, size, text),
        grad("g", top, bottom)))

art["onlineTest/go_zh.png"] = button("开始练习", "#9be3a7", "#3fb66a", 28)
art["onlineTest/go_uk.png"] = button("GO!", "#9be3a7", "#3fb66a", 32)
art["onlineTest/buy_zh.png"] = button("购买练习", SUN, ORANGE, 28)
art["onlineTest/buy_uk.png"] = button("BUY", SUN, ORANGE, 32)

renderer = os.environ.get("SVG2PNG")
for rel, (w, h, text) in sorted(art.items()):
    src = os.path.join(here, "practice_" + os.path.basename(rel).rsplit(".", 1)[0] + ".svg")
    with open(src, "w") as f:
        f.write(text)
    if renderer:
        out = os.path.join(root, rel)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        subprocess.check_call([renderer, src, out, str(w), str(h)])
