#!/usr/bin/env python3
"""Draws the pictures of the monthly ranking, the subject list and the paged tables (wrong
questions, exam history) as SVG, and renders them with make.sh:

  image/exam/     dirlist_bg (subject list paper), rightArrow (chosen subject),
                  prePage / nextPage and their _disabled looks (page buttons),
                  hat_1 .. hat_3 (gold, silver and bronze caps of the first three places)
  appsdes/chrIcon digits 0b+ .. 9b+ (the rank badge from place 4 on)

Palette and line weight follow the home screen: friendly colours, white outlines, round caps.
Prints "relative-path width height" for every picture; the SVGs go beside this script."""
import os, sys

ORANGE, APRICOT, SUN, MINT, SKY, LAVENDER = "#ff8a3d", "#ffb347", "#ffd166", "#7bd389", "#4cc9f0", "#7b8cde"
CORAL, INK, CREAM, PAPER = "#ef6f6c", "#3d405b", "#fff8ec", "#fffdf7"
FONT = "WenQuanYi Micro Hei"
here = os.path.dirname(os.path.abspath(__file__))


def svg(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '<defs>%s</defs>\n%s\n</svg>\n' % (w, h, w, h, defs, body))


def grad(name, top, bottom):
    return ('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (name, top, bottom))


art = {}

# Subject list paper: cream with a soft edge and faint ruled lines.
lines = "".join('<line x1="18" y1="%d" x2="182" y2="%d" stroke="%s" stroke-width="2" stroke-opacity="0.35"/>'
                % (y, y, APRICOT) for y in range(80, 600, 48))
art["image/exam/dirlist_bg.png"] = (200, 600, svg(200, 600,
    '<rect x="3" y="3" width="194" height="594" rx="18" fill="url(#paper)" stroke="%s" stroke-width="4"/>%s'
    % (APRICOT, lines), grad("paper", PAPER, CREAM)))

# The arrow beside the chosen subject.
art["image/exam/rightArrow.png"] = (24, 32, svg(24, 32,
    '<path d="M7 5 L18 16 L7 27" fill="none" stroke="#ffffff" stroke-width="9" stroke-linecap="round" '
    'stroke-linejoin="round"/><path d="M7 5 L18 16 L7 27" fill="none" stroke="%s" stroke-width="5" '
    'stroke-linecap="round" stroke-linejoin="round"/>' % ORANGE))


def page_button(forward, top, bottom, mark):
    arrow = "M30 14 L20 25 L30 36" if not forward else "M45 14 L55 25 L45 36"
    tail = "M21 25 L54 25" if not forward else "M21 25 L54 25"
    body = ('<rect x="3" y="3" width="69" height="44" rx="22" fill="url(#b)" stroke="#ffffff" stroke-width="4"/>'
            '<path d="%s %s" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round" '
            'stroke-linejoin="round"/>' % (arrow, tail, mark))
    return svg(75, 50, body, grad("b", top, bottom))


art["image/exam/prePage.png"] = (75, 50, page_button(False, SKY, "#2fa8d0", "#ffffff"))
art["image/exam/nextPage.png"] = (75, 50, page_button(True, SKY, "#2fa8d0", "#ffffff"))
art["image/exam/prePage_disabled.png"] = (75, 50, page_button(False, "#e4e4ea", "#cfd0d8", "#a3a5b5"))
art["image/exam/nextPage_disabled.png"] = (75, 50, page_button(True, "#e4e4ea", "#cfd0d8", "#a3a5b5"))

# Mortar-board caps with a tassel, gold, silver and bronze, with the place on a ribbon.
HATS = {1: ("#ffd166", "#f0a500"), 2: ("#e6e9f0", "#a9b0c0"), 3: ("#f4b183", "#c9753d")}
for place, (light, dark) in HATS.items():
    body = (
        '<ellipse cx="50" cy="92" rx="30" ry="5" fill="#000000" fill-opacity="0.12"/>'
        '<path d="M28 48 L28 70 Q50 84 72 70 L72 48 Z" fill="%s" stroke="#ffffff" stroke-width="4" '
        'stroke-linejoin="round"/>'
        '<path d="M50 18 L94 38 L50 58 L6 38 Z" fill="url(#cap)" stroke="#ffffff" stroke-width="4" '
        'stroke-linejoin="round"/>'
        '<circle cx="50" cy="38" r="4" fill="%s"/>'
        '<path d="M50 38 L80 48 L80 66" fill="none" stroke="%s" stroke-width="3.5" stroke-linecap="round"/>'
        '<circle cx="80" cy="70" r="5" fill="%s" stroke="#ffffff" stroke-width="2"/>'
        '<text x="50" y="77" text-anchor="middle" font-family="%s" font-size="22" fill="#ffffff" '
        'stroke="%s" stroke-width="1">%d</text>'
        % (dark, CORAL, CORAL, CORAL, FONT, dark, place))
    art["image/exam/hat_%d.png" % place] = (100, 100, svg(100, 100, body, grad("cap", light, dark)))

# Rank digits: lavender with a white outline (the font has no bold face: an outline layer first).
for d in "0123456789":
    glyph = ('<text x="26" y="68" text-anchor="middle" font-family="%s" font-size="74" fill="%%s" stroke="%%s" '
             'stroke-width="%%s" stroke-linejoin="round">%s</text>' % (FONT, d))
    art["appsdes/chrIcon/%sb+.png" % d] = (52, 80, svg(52, 80, glyph % ("#ffffff", "#ffffff", 11)
                                                        + glyph % (LAVENDER, LAVENDER, 4)))

for rel, (w, h, text) in sorted(art.items()):
    name = rel.replace("/", "_").replace(".png", ".svg")
    with open(os.path.join(here, name), "w") as f:
        f.write(text)
    print(rel, w, h)
