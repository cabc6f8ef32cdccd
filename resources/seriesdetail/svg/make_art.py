#!/usr/bin/env python3
"""Draws the series detail window's pictures (banner, icon frame, page buttons, list and info
buttons, language switch, download and comment buttons, separators, background tile, close
button) as SVG beside this script and renders them to PNG under the resource paths the pages
load. make.sh builds the renderer (resources/theme/src/svgrender.cpp) and runs this script.
Palette and line weight follow the home screen and the series lists."""
import math, os, subprocess, sys

ORANGE, APRICOT, SUN, MINT, SKY, LAVENDER = "#ff8a3d", "#ffb347", "#ffd166", "#7bd389", "#4cc9f0", "#7b8cde"
INK, CREAM = "#3d405b", "#fffaf0"
here = os.path.dirname(os.path.abspath(__file__))
root = os.path.join(here, "..")
FONT = "WenQuanYi Micro Hei"


def svg(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '<defs>%s</defs>\n%s\n</svg>\n' % (w, h, w, h, defs, body))


def grad(name, top, bottom, horizontal=False):
    x2, y2 = ("1", "0") if horizontal else ("0", "1")
    return ('<linearGradient id="%s" x1="0" y1="0" x2="%s" y2="%s"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (name, x2, y2, top, bottom))


def fade(name, colour, horizontal, reverse=False):
    a, b = ("0.30", "0") if not reverse else ("0", "0.30")
    x2, y2 = ("1", "0") if horizontal else ("0", "1")
    return ('<linearGradient id="%s" x1="0" y1="0" x2="%s" y2="%s"><stop offset="0" stop-color="%s" stop-opacity="%s"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="%s"/></linearGradient>' % (name, x2, y2, colour, a, colour, b))


art = {}

# --- Window ---------------------------------------------------------------------------------------
art["appsdes/edu_bg_block.png"] = (64, 64, svg(64, 64, "\n".join([
    '<rect width="64" height="64" fill="%s"/>' % CREAM,
    '<circle cx="16" cy="16" r="2.5" fill="#f6e3c0"/><circle cx="48" cy="48" r="2.5" fill="#f6e3c0"/>'])))

# A sky with hills, clouds and a sun: the banner of a series without its own picture.
art["appsdes/default_appsbg.png"] = (1200, 195, svg(1200, 195, "\n".join([
    '<rect width="1200" height="195" fill="url(#sky)"/>',
    '<circle cx="1040" cy="60" r="38" fill="%s" stroke="#fff" stroke-width="6"/>' % SUN,
    '<g fill="#fff" opacity="0.9"><ellipse cx="300" cy="55" rx="60" ry="20"/><ellipse cx="340" cy="42" rx="40" ry="22"/>'
    '<ellipse cx="700" cy="70" rx="70" ry="18"/><ellipse cx="735" cy="58" rx="38" ry="20"/></g>',
    '<path d="M0 160 Q 200 100 420 150 T 820 140 T 1200 130 L1200 195 L0 195 Z" fill="#a8e6b4"/>',
    '<path d="M0 180 Q 260 130 560 175 T 1200 165 L1200 195 L0 195 Z" fill="%s"/>' % MINT]),
    grad("sky", "#9fe3f7", SKY)))

art["appsdes/appIcon_bg.png"] = (203, 203, svg(203, 203, "\n".join([
    '<rect x="6" y="6" width="191" height="191" rx="34" fill="#fff" stroke="%s" stroke-width="6"/>' % APRICOT,
    '<rect x="18" y="18" width="167" height="167" rx="24" fill="#fff3de"/>'])))

art["appsdes/shadow_right2.png"] = (6, 472, svg(6, 472, '<rect width="6" height="472" fill="url(#s)"/>',
                                                 fade("s", INK, True, True)))
art["appsdes/shadow_ine_hor.png"] = (903, 4, svg(903, 4, '<rect width="903" height="4" rx="2" fill="url(#s)"/>',
                                                  '<linearGradient id="s" x1="0" y1="0" x2="1" y2="0">'
                                                  '<stop offset="0" stop-color="%s" stop-opacity="0"/>'
                                                  '<stop offset="0.5" stop-color="%s" stop-opacity="0.6"/>'
                                                  '<stop offset="1" stop-color="%s" stop-opacity="0"/></linearGradient>'
                                                  % (APRICOT, APRICOT, APRICOT)))


# --- Buttons --------------------------------------------------------------------------------------
def tab(glyph, active):
    fill = "url(#a)" if active else "#fff"
    stroke = "#fff" if active else APRICOT
    ink = "#fff" if active else ORANGE
    return svg(60, 54, "\n".join([
        '<rect x="3" y="3" width="54" height="48" rx="14" fill="%s" stroke="%s" stroke-width="4"/>' % (fill, stroke),
        glyph.replace("INK", ink)]), grad("a", APRICOT, ORANGE))


LIST_GLYPH = ('<g stroke="INK" stroke-width="4" stroke-linecap="round"><path d="M24 17 H42 M24 27 H42 M24 37 H42"/></g>'
              '<g fill="INK"><circle cx="17" cy="17" r="3"/><circle cx="17" cy="27" r="3"/><circle cx="17" cy="37" r="3"/></g>')
FORUM_GLYPH = ('<path d="M14 15 H46 Q48 15 48 17 V33 Q48 35 46 35 H28 L20 42 V35 H14 Q12 35 12 33 V17 Q12 15 14 15 Z" '
               'fill="none" stroke="INK" stroke-width="4" stroke-linejoin="round"/>'
               '<g fill="INK"><circle cx="22" cy="25" r="2.5"/><circle cx="30" cy="25" r="2.5"/><circle cx="38" cy="25" r="2.5"/></g>')
SHARE_GLYPH = ('<g fill="INK"><circle cx="40" cy="16" r="5"/><circle cx="40" cy="38" r="5"/><circle cx="20" cy="27" r="5"/></g>'
               '<path d="M40 16 L20 27 L40 38" fill="none" stroke="INK" stroke-width="4"/>')
for name, glyph in (("pg_list_btn", LIST_GLYPH), ("page_forum", FORUM_GLYPH), ("share", SHARE_GLYPH)):
    art["appsdes/%s.png" % name] = (60, 54, tab(glyph, False))
    art["appsdes/%s_active.png" % name] = (60, 54, tab(glyph, True))


def round_button(glyph, active):
    fill = "url(#a)" if active else "#fff"
    ink = "#fff" if active else LAVENDER
    return svg(50, 50, "\n".join([
        '<circle cx="25" cy="25" r="22" fill="%s" stroke="%s" stroke-width="3"/>' % (fill, "#fff" if active else LAVENDER),
        glyph.replace("INK", ink)]), grad("a", "#a3aef0", LAVENDER))


ROWS = '<g stroke="INK" stroke-width="3.5" stroke-linecap="round"><path d="M16 17 H34 M16 25 H34 M16 33 H34"/></g>'
GRID = '<g fill="INK"><rect x="15" y="15" width="8" height="8" rx="2"/><rect x="27" y="15" width="8" height="8" rx="2"/>' \
       '<rect x="15" y="27" width="8" height="8" rx="2"/><rect x="27" y="27" width="8" height="8" rx="2"/></g>'
INFO = '<circle cx="25" cy="15" r="3" fill="INK"/><path d="M25 22 V36" stroke="INK" stroke-width="4.5" stroke-linecap="round"/>'
art["appsdes/list.png"] = (50, 50, round_button(ROWS, False))
art["appsdes/list_activ.png"] = (50, 50, round_button(ROWS, True))
art["appsdes/icons.png"] = (50, 50, round_button(GRID, False))
art["appsdes/icons_activ.png"] = (50, 50, round_button(GRID, True))
art["appsdes/info.png"] = (50, 50, round_button(INFO, False))
art["appsdes/info_activ.png"] = (50, 50, round_button(INFO, True))


# The language switch: a tall pill with the knob at the top (Chinese) or the bottom (English).
def switch(on):
    knob_y = 88 if on else 32
    label, other = ("EN", "中") if on else ("中", "EN")
    other_y = 36 if on else 92
    return svg(60, 120, "\n".join([
        '<rect x="4" y="4" width="52" height="112" rx="26" fill="url(#p)" stroke="#fff" stroke-width="4"/>',
        '<text x="30" y="%d" font-family="%s" font-size="15" fill="#fff" text-anchor="middle" opacity="0.85">%s</text>'
        % (other_y, FONT, other),
        '<circle cx="30" cy="%d" r="22" fill="#fff" stroke="%s" stroke-width="3"/>' % (knob_y, ORANGE),
        '<text x="30" y="%d" font-family="%s" font-size="17" font-weight="bold" fill="%s" text-anchor="middle">%s</text>'
        % (knob_y + 6, FONT, ORANGE, label)]), grad("p", APRICOT, ORANGE))


art["appsdes/sel_zh_bg.png"] = (60, 120, switch(False))
art["appsdes/sel_en_bg.png"] = (60, 120, switch(True))

for code, word, size in (("zh", "下载", 26), ("uk", "Download", 22)):
    art["appsdes/download_%s.png" % code] = (170, 60, svg(170, 60, "\n".join([
        '<rect x="3" y="3" width="164" height="54" rx="27" fill="url(#g)" stroke="#fff" stroke-width="4"/>',
        '<path d="M30 18 V36 M22 29 L30 37 L38 29 M21 42 H39" fill="none" stroke="#fff" stroke-width="4" '
        'stroke-linecap="round" stroke-linejoin="round"/>',
        '<text x="103" y="39" font-family="%s" font-size="%d" font-weight="bold" fill="#fff" text-anchor="middle">%s</text>'
        % (FONT, size, word)]), grad("g", "#9be3a6", "#4fbf63")))

art["appsdes/newComment.png"] = (99, 99, svg(99, 99, "\n".join([
    '<circle cx="49.5" cy="49.5" r="44" fill="url(#c)" stroke="#fff" stroke-width="6"/>',
    '<path d="M30 66 L34 52 L60 26 L72 38 L46 64 Z" fill="#fff"/>',
    '<path d="M56 30 L68 42" stroke="%s" stroke-width="3"/>' % ORANGE]), grad("c", APRICOT, ORANGE)))

art["public/close.png"] = (50, 50, svg(50, 50, "\n".join([
    '<circle cx="25" cy="25" r="21" fill="url(#r)" stroke="#fff" stroke-width="4"/>',
    '<path d="M17 17 L33 33 M33 17 L17 33" stroke="#fff" stroke-width="5" stroke-linecap="round"/>']),
    grad("r", "#ff9e7a", "#f0643c")))

renderer = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("SVG2PNG")
for path, (w, h, text) in art.items():
    source = os.path.join(here, path.replace("/", "_").replace(".png", ".svg"))
    with open(source, "w") as f:
        f.write(text)
    if renderer:
        target = os.path.join(root, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        subprocess.run([renderer, source, target, str(w), str(h)], check=True)

with open(os.path.join(root, "seriesdetail.qrc"), "w") as f:
    f.write('<RCC>\n  <qresource prefix="/">\n')
    for path in sorted(art):
        f.write('    <file>%s</file>\n' % path)
    f.write('  </qresource>\n</RCC>\n')
