#!/usr/bin/env python3
"""Draws the settings screen's pictures as SVG: background, title, left bar and its five
items, the promotion present, check marks, buttons, the website manager's bars and the app
shelves' marks. Same blue-grey as the home screen's settings tile, white line work of 5 px.
Run make.sh beside this file to render them into ../image.
"""
import os
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else "svg"
FONT = "WenQuanYi Micro Hei"
LIGHT, DEEP, NIGHT = "#9fb6cc", "#6a86a3", "#3e5670"
W = 'stroke="white" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"'


def svg(name, w, h, body, defs=""):
    with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
                '<defs>%s</defs>%s</svg>' % (w, h, w, h, defs, body))


def vgrad(gid, top, bottom):
    return ('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (gid, top, bottom))


def bubbles(w, h, n):
    out = []
    for i in range(n):
        x = (i * 397) % w
        y = (i * 211) % h
        r = 30 + (i * 53) % 90
        out.append('<circle cx="%d" cy="%d" r="%d" fill="white" fill-opacity="%.2f"/>' % (x, y, r, 0.05 + (i % 3) * 0.03))
    return "".join(out)


def item(name, drawing):
    # A left-bar item: 89 x 86, the icon centred; the screen writes the caption below it in
    # the pupil's language.
    svg(name, 89, 86, drawing)


os.makedirs(OUT, exist_ok=True)

svg("settings_backgr", 1200, 720,
    '<rect width="1200" height="720" fill="url(#bg)"/>' + bubbles(1200, 720, 14) +
    '<rect y="0" width="1200" height="100" fill="%s" fill-opacity="0.55"/>' % NIGHT +
    '<rect y="98" width="1200" height="3" fill="white" fill-opacity="0.3"/>',
    vgrad("bg", "#7f9cb9", "#2f4660"))

# The back key of the title; the screen writes its name beside it in the pupil's language, so
# the Chinese and the English picture are the same drawing.
for code in ("zh", "uk"):
    svg("title_settings_" + code, 300, 90,
        '<circle cx="45" cy="45" r="30" fill="%s"/><path d="M52 30 L36 45 L52 60" fill="none" %s/>' % (LIGHT, W))

svg("present", 50, 58,
    '<rect x="5" y="22" width="40" height="32" rx="4" fill="#ff8a80"/>'
    '<rect x="2" y="14" width="46" height="12" rx="3" fill="#ec4e4e"/>'
    '<rect x="21" y="14" width="8" height="40" fill="#ffd166"/>'
    '<path d="M25 14 Q12 0 10 10 Q10 16 25 14 Q38 16 40 10 Q38 0 25 14 Z" fill="#ffd166"/>')

svg("settings_leftbar", 89, 430,
    '<rect width="89" height="430" fill="url(#lb)"/><rect x="86" width="3" height="430" fill="white" fill-opacity="0.35"/>'
    + "".join('<rect x="10" y="%d" width="69" height="2" fill="white" fill-opacity="0.25"/>' % (86 * i) for i in range(1, 5)),
    vgrad("lb", LIGHT, DEEP))

item("settings_password",
     '<rect x="27" y="30" width="35" height="28" rx="5" fill="white"/>'
     '<path d="M34 30 L34 22 Q34 12 44.5 12 Q55 12 55 22 L55 30" fill="none" %s/>'
     '<circle cx="44.5" cy="43" r="4" fill="%s"/>' % (W, DEEP))
item("settings_website",
     '<circle cx="44.5" cy="36" r="22" fill="none" %s/><ellipse cx="44.5" cy="36" rx="9" ry="22" fill="none" %s/>'
     '<path d="M23 36 L66 36" fill="none" %s/>' % (W, W, W))
item("settings_time",
     '<circle cx="44.5" cy="36" r="23" fill="none" %s/><path d="M44.5 22 L44.5 36 L55 42" fill="none" %s/>' % (W, W))
item("settings_statistics",
     '<rect x="24" y="38" width="10" height="22" rx="2" fill="white"/><rect x="40" y="24" width="10" height="36" rx="2" fill="white"/>'
     '<rect x="56" y="31" width="10" height="29" rx="2" fill="white"/>')
item("settings_windows",
     '<path d="M33 17.25 A22 22 0 1 0 56 17.25" fill="none" %s/><path d="M44.5 8 L44.5 32" fill="none" %s/>' % (W, W))

svg("checked", 48, 48,
    '<rect x="3" y="3" width="42" height="42" rx="9" fill="#4fb52f" stroke="white" stroke-width="3"/>'
    '<path d="M13 25 L21 33 L36 16" fill="none" %s/>' % W)
svg("unchecked", 48, 48, '<rect x="3" y="3" width="42" height="42" rx="9" fill="white" fill-opacity="0.85" stroke="#6a86a3" stroke-width="3"/>')

svg("settingsok", 160, 64,
    '<rect x="2" y="4" width="156" height="58" rx="29" fill="#2b84ec"/><rect x="2" y="2" width="156" height="56" rx="28" fill="url(#ok)"/>',
    vgrad("ok", "#7ac6ff", "#3a95f0"))

svg("downarrow", 41, 46,
    '<rect width="41" height="46" rx="6" fill="url(#da)"/><path d="M12 19 L20.5 28 L29 19" fill="none" %s/>' % W,
    vgrad("da", LIGHT, DEEP))

svg("settings_webmanage_topbar", 1070, 80,
    '<rect width="1070" height="80" rx="14" fill="url(#tb)"/><rect x="4" y="4" width="1062" height="4" rx="2" fill="white" fill-opacity="0.3"/>',
    vgrad("tb", LIGHT, DEEP))
svg("settings_webmanage_backgr", 1070, 560,
    '<rect width="1070" height="560" rx="14" fill="white" fill-opacity="0.88"/><rect x="0" y="0" width="1070" height="14" rx="7" fill="%s" fill-opacity="0.4"/>' % LIGHT)

svg("add", 60, 60, '<circle cx="30" cy="30" r="27" fill="#4fb52f"/><path d="M30 16 L30 44 M16 30 L44 30" fill="none" %s/>' % W)
svg("webdelete", 60, 60, '<circle cx="30" cy="30" r="24" fill="#ec4e4e"/><path d="M21 21 L39 39 M39 21 L21 39" fill="none" %s/>' % W)
svg("IE_icon", 64, 64,
    '<circle cx="32" cy="32" r="28" fill="%s"/><circle cx="32" cy="32" r="18" fill="none" %s/>'
    '<ellipse cx="32" cy="32" rx="7" ry="18" fill="none" %s/><path d="M14 32 L50 32" fill="none" %s/>' % (DEEP, W, W, W))

svg("apk_manage_background", 1110, 620,
    '<rect width="1110" height="620" fill="url(#ab)"/>' + bubbles(1110, 620, 10) +
    '<rect x="40" y="100" width="1030" height="6" rx="3" fill="#a0724a"/>',
    vgrad("ab", "#8ea8c2", "#4b6580"))
svg("_mycourse", 100, 100,
    '<rect x="10" y="10" width="80" height="80" rx="18" fill="#ffb347"/>'
    '<rect x="28" y="26" width="14" height="48" rx="3" fill="white"/><rect x="46" y="30" width="14" height="44" rx="3" fill="white" fill-opacity="0.85"/>'
    '<rect x="62" y="34" width="10" height="40" rx="3" fill="white" fill-opacity="0.7"/>')
svg("modelicon_book", 100, 100,
    '<rect x="10" y="10" width="80" height="80" rx="18" fill="#5cb8ff"/>'
    '<path d="M50 32 Q38 24 24 28 L24 72 Q38 68 50 76 Q62 68 76 72 L76 28 Q62 24 50 32 Z" fill="white"/>'
    '<path d="M50 32 L50 74" stroke="#5cb8ff" stroke-width="3"/>')
svg("selected", 50, 50,
    '<circle cx="25" cy="25" r="21" fill="#4fb52f" stroke="white" stroke-width="3"/><path d="M14 26 L22 34 L36 17" fill="none" %s/>' % W)
svg("unselect", 50, 50, '<circle cx="25" cy="25" r="21" fill="white" fill-opacity="0.8" stroke="#6a86a3" stroke-width="3"/>')
