#!/usr/bin/env python3
"""Draws the series pages' pictures (linked resource rows, comment list, comment editor, balance
box, the series detail window) as SVG beside this script and renders them to PNG under the
resource paths the widgets load. make.sh builds the renderer (resources/theme/src/svgrender.cpp) and runs this script.
Palette and line weight follow the home screen and the widget kit."""
import math, os, subprocess, sys

ORANGE, APRICOT, SUN, MINT, SKY, LAVENDER = "#ff8a3d", "#ffb347", "#ffd166", "#7bd389", "#4cc9f0", "#7b8cde"
INK, CREAM = "#3d405b", "#fffaf0"
here = os.path.dirname(os.path.abspath(__file__))
root = os.path.join(here, "..")
FONT = "WenQuanYi Micro Hei"


def star_points(cx, cy, outer, inner, n=5):
    pts = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / n
        pts.append("%.2f,%.2f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return " ".join(pts)


def svg(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '<defs>%s</defs>\n%s\n</svg>\n' % (w, h, w, h, defs, body))


def grad(name, top, bottom, horizontal=False):
    x2, y2 = ("1", "0") if horizontal else ("0", "1")
    return ('<linearGradient id="%s" x1="0" y1="0" x2="%s" y2="%s"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (name, x2, y2, top, bottom))


def fade(name, colour, horizontal, reverse=False):
    a, b = ("0.35", "0") if not reverse else ("0", "0.35")
    x2, y2 = ("1", "0") if horizontal else ("0", "1")
    return ('<linearGradient id="%s" x1="0" y1="0" x2="%s" y2="%s"><stop offset="0" stop-color="%s" stop-opacity="%s"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="%s"/></linearGradient>' % (name, x2, y2, colour, a, colour, b))


art = {}

# --- Linked resource rows and the comment list -------------------------------------------------
art["appsdes/longItembg.png"] = (1000, 80, svg(1000, 80, "\n".join([
    '<rect width="1000" height="80" fill="%s"/>' % CREAM,
    '<rect x="0" y="76" width="1000" height="4" fill="#f3e3c3"/>'])))
art["appsdes/longItembg2.png"] = (1000, 80, svg(1000, 80, "\n".join([
    '<rect width="1000" height="80" fill="#fff1d6"/>',
    '<rect x="0" y="76" width="1000" height="4" fill="#f3dcae"/>'])))
art["appsdes/longItembg_pre.png"] = (1000, 80, svg(1000, 80,
    '<rect width="1000" height="80" fill="url(#p)"/>', grad("p", APRICOT, ORANGE)))
art["appsdes/button_bg.png"] = (96, 48, svg(96, 48,
    '<rect x="2" y="2" width="92" height="44" rx="20" fill="url(#b)" stroke="#fff" stroke-width="3"/>',
    grad("b", APRICOT, ORANGE)))
art["appsdes/shadow_left.png"] = (6, 362, svg(6, 362, '<rect width="6" height="362" fill="url(#s)"/>',
                                              fade("s", INK, True)))
art["appsdes/shadow_right.png"] = (6, 362, svg(6, 362, '<rect width="6" height="362" fill="url(#s)"/>',
                                               fade("s", INK, True, True)))
for code, word, size in (("zh", "免费", 26), ("uk", "FREE", 22)):
    art["appsdes/lab_free_%s.png" % code] = (96, 44, svg(96, 44, "\n".join([
        '<rect x="2" y="2" width="92" height="40" rx="20" fill="url(#m)" stroke="#fff" stroke-width="3"/>',
        '<text x="48" y="31" font-family="%s" font-size="%d" font-weight="bold" fill="#fff" '
        'text-anchor="middle">%s</text>' % (FONT, size, word)]), grad("m", "#9be3a6", "#4fbf63")))
art["appsdes/icon/play_bg_icon.png"] = (88, 88, svg(88, 88, "\n".join([
    '<circle cx="44" cy="44" r="38" fill="url(#k)" stroke="#fff" stroke-width="6"/>',
    '<polygon points="36,28 36,60 62,44" fill="#fff" stroke="#fff" stroke-width="4" stroke-linejoin="round"/>']),
    grad("k", "#7fdcf7", "#2fa9d6")))
art["appsdes/icon/pause_bg_icon.png"] = (88, 88, svg(88, 88, "\n".join([
    '<circle cx="44" cy="44" r="38" fill="url(#k)" stroke="#fff" stroke-width="6"/>',
    '<rect x="31" y="28" width="9" height="32" rx="3" fill="#fff"/>',
    '<rect x="48" y="28" width="9" height="32" rx="3" fill="#fff"/>']), grad("k", APRICOT, ORANGE)))

# Kind icons of a link: a rounded square with a white glyph.
kinds = {
    "tpa_icon": (APRICOT, '<path d="M20 30 L32 22 L44 30 L44 46 L32 54 L20 46 Z" fill="#fff"/>'
                          '<path d="M20 30 L32 38 L44 30 M32 38 L32 54" fill="none" stroke="%s" stroke-width="3" '
                          'stroke-linejoin="round"/>' % APRICOT),
    "audio_icon": (LAVENDER, '<path d="M26 46 L26 22 L46 18 L46 42" fill="none" stroke="#fff" stroke-width="5" '
                             'stroke-linejoin="round"/><circle cx="22" cy="46" r="6" fill="#fff"/>'
                             '<circle cx="42" cy="42" r="6" fill="#fff"/>'),
    "video_icon": (SKY, '<rect x="14" y="20" width="36" height="26" rx="5" fill="#fff"/>'
                        '<polygon points="28,26 28,40 40,33" fill="%s"/>' % SKY),
    "web_icon": (MINT, '<circle cx="32" cy="32" r="17" fill="none" stroke="#fff" stroke-width="4"/>'
                       '<ellipse cx="32" cy="32" rx="7" ry="17" fill="none" stroke="#fff" stroke-width="3"/>'
                       '<path d="M15 32 L49 32" stroke="#fff" stroke-width="3"/>'),
    "text_icon": ("#f28482", '<path d="M20 14 L38 14 L46 22 L46 50 L20 50 Z" fill="#fff"/>'
                             '<path d="M26 28 L40 28 M26 35 L40 35 M26 42 L35 42" stroke="#f28482" '
                             'stroke-width="3" stroke-linecap="round"/>'),
    "sub_icon": (SUN, '<polygon points="%s" fill="#fff"/>' % star_points(32, 33, 18, 8)),
}
for name, (colour, glyph) in kinds.items():
    art["public/%s.png" % name] = (64, 64, svg(64, 64,
        '<rect x="3" y="3" width="58" height="58" rx="16" fill="%s"/>%s' % (colour, glyph)))
art["public/defIcon.png"] = (160, 160, svg(160, 160, "\n".join([
    '<rect x="4" y="4" width="152" height="152" rx="28" fill="#eef1fb" stroke="#d6dcf5" stroke-width="6"/>',
    '<circle cx="110" cy="52" r="16" fill="%s"/>' % SUN,
    '<path d="M24 124 L62 76 L88 106 L104 88 L136 124 Z" fill="%s" stroke="#fff" stroke-width="4" '
    'stroke-linejoin="round"/>' % LAVENDER])))

# --- Balance box ----------------------------------------------------------------------------------
art["public/mesagebox_bg.png"] = (550, 350, svg(550, 350, "\n".join([
    '<rect x="10" y="14" width="530" height="330" rx="40" fill="#000" fill-opacity="0.18"/>',
    '<rect x="6" y="6" width="530" height="330" rx="40" fill="url(#card)" stroke="#fff" stroke-width="6"/>',
    '<rect x="6" y="6" width="530" height="90" rx="40" fill="#fff" fill-opacity="0.12"/>',
    '<polygon points="%s" fill="%s"/>' % (star_points(52, 52, 16, 7), SUN),
    '<polygon points="%s" fill="%s" fill-opacity="0.8"/>' % (star_points(52, 292, 12, 5), SUN),
    '<circle cx="470" cy="60" r="8" fill="%s"/><circle cx="84" cy="306" r="7" fill="%s"/>' % (MINT, SKY)]),
    grad("card", "#8e9cf0", LAVENDER)))
art["public/coin_icon.png"] = (64, 64, svg(64, 64, "\n".join([
    '<circle cx="32" cy="32" r="28" fill="url(#c)" stroke="%s" stroke-width="4"/>' % ORANGE,
    '<circle cx="32" cy="32" r="19" fill="none" stroke="#fff" stroke-opacity="0.7" stroke-width="3"/>',
    '<polygon points="%s" fill="#fff"/>' % star_points(32, 33, 12, 5)]), grad("c", "#ffe08a", APRICOT)))
art["public/button.png"] = (160, 56, svg(160, 56,
    '<rect x="3" y="3" width="154" height="50" rx="25" fill="url(#b)" stroke="#fff" stroke-width="4"/>',
    grad("b", APRICOT, ORANGE)))

# --- Comment editor -------------------------------------------------------------------------------
art["other/commentEdit/dialog_shadow_bg.png"] = (120, 72, svg(120, 72,
    '<rect width="120" height="72" fill="#1d2340" fill-opacity="0.5"/>'))
art["other/commentEdit/bg_block.png"] = (64, 64, svg(64, 64, "\n".join([
    '<rect width="64" height="64" fill="%s"/>' % CREAM,
    '<circle cx="16" cy="16" r="2" fill="#f6e7c8"/><circle cx="48" cy="48" r="2" fill="#f6e7c8"/>'])))
art["other/commentEdit/top_bg.png"] = (400, 60, svg(400, 60,
    '<rect width="400" height="60" fill="url(#t)"/><rect y="54" width="400" height="6" fill="%s"/>' % ORANGE,
    grad("t", "#8e9cf0", LAVENDER)))
for name, colour in (("ret_bg", ORANGE), ("ret_bg_pre", "#d9621a")):
    art["other/commentEdit/%s.png" % name] = (56, 56, svg(56, 56, "\n".join([
        '<circle cx="28" cy="28" r="24" fill="#fff" stroke="%s" stroke-width="5"/>' % colour,
        '<path d="M19 19 L37 37 M37 19 L19 37" stroke="%s" stroke-width="6" stroke-linecap="round"/>' % colour])))
art["other/commentEdit/stars.png"] = (80, 76, svg(80, 76,
    '<polygon points="%s" fill="#eceff4" stroke="#b8bfcc" stroke-width="4" stroke-linejoin="round"/>'
    % star_points(40, 41, 36, 15)))
art["other/commentEdit/starsSel.png"] = (80, 76, svg(80, 76,
    '<polygon points="%s" fill="url(#sun)" stroke="%s" stroke-width="4" stroke-linejoin="round"/>'
    % (star_points(40, 41, 36, 15), ORANGE), grad("sun", "#ffe08a", APRICOT)))
art["other/commentEdit/smallBtn__pressed.png"] = (160, 56, svg(160, 56,
    '<rect x="3" y="3" width="154" height="50" rx="25" fill="url(#b)" stroke="#fff" stroke-width="4"/>',
    grad("b", APRICOT, ORANGE)))
art["other/commentEdit/smallBtn_normal.png"] = (160, 56, svg(160, 56,
    '<rect x="3" y="3" width="154" height="50" rx="25" fill="url(#b)" stroke="%s" stroke-width="4"/>' % ORANGE,
    grad("b", "#fff7e6", SUN)))

# --- The series detail window: banner, icon frame, page, list and info buttons, language switch,
# download and comment buttons, separators, background tile, close button ----------------------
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
