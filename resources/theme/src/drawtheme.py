#!/usr/bin/env python3
"""Draws the built-in theme of the home screen as SVG: the thirteen tiles and the background.

Run make.sh beside this file to turn the drawings into the pictures of the theme.
Every tile is drawn at its size in the 1200 x 720 design of the home screen; the home screen
scales it to the desktop.
"""
import html
import os
import sys

FONT = "WenQuanYi Micro Hei"
OUT = sys.argv[1] if len(sys.argv) > 1 else "svg"

# key: (width, height, caption, subtitle, light colour, deep colour, icon)
TILES = {
    "login": (82, 84, "登录", "", "#ffd166", "#f7a928", "avatar"),
    "subscription": (351, 160, "我的订阅", "Subscriptions", "#ff8cc0", "#ec4f8f", "star"),
    "gifts": (357, 162, "礼物", "Gifts", "#ff8a80", "#ec4e4e", "gift"),
    "onlinetest": (347, 132, "在线测试", "Online tests", "#b794ff", "#7c52e6", "clipboard"),
    "store": (199, 80, "商店", "", "#ffa37a", "#f2703d", "bag"),
    "settings": (111, 91, "设置", "", "#9fb6cc", "#6a86a3", "gear"),
    "mycourse": (347, 335, "我的课程", "My courses", "#ffb347", "#ff7b1c", "books"),
    "questionsanswers": (199, 80, "问答", "", "#7aa8ff", "#4a72e8", "bubbles"),
    "onlinecourse": (351, 158, "在线课程", "Online courses", "#5cb8ff", "#2b84ec", "screen"),
    "navigation": (348, 160, "学习导航", "Navigation", "#48dcc0", "#13ab94", "compass"),
    "onlineeducation": (163, 160, "在线教育", "", "#8ee063", "#4fb52f", "cap"),
    "onlinenote": (199, 80, "笔记", "", "#4fd1e8", "#1aa6c4", "notebook"),
    "theme": (163, 160, "主题", "", "#ffd84d", "#f2b200", "palette"),
}

# The English tiles ("<key>_uk"): the same cards with an English caption and no subtitle.
ENGLISH = {
    "login": "Sign in",
    "subscription": "Subscriptions",
    "gifts": "Gifts",
    "onlinetest": "Online tests",
    "store": "Store",
    "settings": "Settings",
    "mycourse": "My courses",
    "questionsanswers": "Q &amp; A",
    "onlinecourse": "Online courses",
    "navigation": "Navigation",
    "onlineeducation": "Education",
    "onlinenote": "Notes",
    "theme": "Themes",
}


def icon(kind, cx, cy, s, deep):
    """An icon of size s centred on (cx, cy), in white and bright colours."""
    u = s / 100.0

    def p(x, y):
        return "%.1f,%.1f" % (cx + (x - 50) * u, cy + (y - 50) * u)

    def r(x, y, w, h, rx, fill, extra=""):
        return ('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s" %s/>'
                % (cx + (x - 50) * u, cy + (y - 50) * u, w * u, h * u, rx * u, fill, extra))

    def c(x, y, rad, fill, extra=""):
        return ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" %s/>'
                % (cx + (x - 50) * u, cy + (y - 50) * u, rad * u, fill, extra))

    def path(d, fill, extra=""):
        # d uses a tiny language: tokens "M x y", "L x y", "Q x1 y1 x y", "Z"
        out, toks, i = [], d.split(), 0
        while i < len(toks):
            t = toks[i]
            if t in ("M", "L"):
                out.append(t + p(float(toks[i + 1]), float(toks[i + 2])))
                i += 3
            elif t == "Q":
                out.append("Q" + p(float(toks[i + 1]), float(toks[i + 2])) + " "
                           + p(float(toks[i + 3]), float(toks[i + 4])))
                i += 5
            else:
                out.append(t)
                i += 1
        return '<path d="%s" fill="%s" %s/>' % (" ".join(out), fill, extra)

    def sw(w):
        return 'stroke-width="%.1f"' % (w * u)

    g = []
    if kind == "avatar":
        g.append(c(50, 50, 48, "#ffffff"))
        g.append(c(50, 42, 20, "#ffcf9e"))
        g.append(path("M 22 86 Q 50 52 78 86 Z", "#4a9cff"))
        g.append(c(43, 40, 3, "#4a3728"))
        g.append(c(57, 40, 3, "#4a3728"))
        g.append(path("M 43 49 Q 50 55 57 49", "none", 'stroke="#c0504d" %s stroke-linecap="round"' % sw(3)))
        g.append(path("M 30 38 Q 32 16 50 18 Q 68 16 70 38 Q 60 26 50 28 Q 40 26 30 38 Z", "#6b4a2e"))
    elif kind == "star":
        g.append(c(50, 50, 48, "#ffffff", 'fill-opacity="0.3"'))
        pts = "M 50 10 L 61 37 L 90 38 L 67 56 L 75 85 L 50 68 L 25 85 L 33 56 L 10 38 L 39 37 Z"
        g.append(path(pts, "#ffe14d", 'stroke="#ffffff" %s stroke-linejoin="round"' % sw(5)))
        g.append(c(42, 50, 4, "#7a4b00"))
        g.append(c(58, 50, 4, "#7a4b00"))
        g.append(path("M 43 60 Q 50 66 57 60", "none", 'stroke="#7a4b00" %s stroke-linecap="round"' % sw(3)))
    elif kind == "gift":
        g.append(r(14, 40, 72, 50, 6, "#ffffff"))
        g.append(r(10, 28, 80, 18, 5, "#fff3b0"))
        g.append(r(43, 28, 14, 62, 2, "#ffcf33"))
        g.append(path("M 50 28 Q 28 4 22 18 Q 20 30 50 28 Z", "#ffcf33", 'stroke="#ffffff" %s' % sw(3)))
        g.append(path("M 50 28 Q 72 4 78 18 Q 80 30 50 28 Z", "#ffcf33", 'stroke="#ffffff" %s' % sw(3)))
        g.append(c(24, 62, 4, deep, 'fill-opacity="0.35"'))
        g.append(c(76, 72, 4, deep, 'fill-opacity="0.35"'))
    elif kind == "clipboard":
        g.append(r(18, 12, 64, 82, 8, "#ffffff"))
        g.append(r(34, 6, 32, 14, 5, "#ffd54a"))
        for i, y in enumerate((32, 50, 68)):
            g.append(r(44, y, 30, 6, 3, deep, 'fill-opacity="0.45"'))
            g.append(path("M 26 %d L 31 %d L 39 %d" % (y + 2, y + 7, y - 3), "none",
                          'stroke="#3ccf6e" %s stroke-linecap="round" stroke-linejoin="round"' % sw(5)))
    elif kind == "bag":
        g.append(path("M 34 34 Q 34 10 50 10 Q 66 10 66 34", "none",
                      'stroke="#ffffff" %s stroke-linecap="round"' % sw(7)))
        g.append(path("M 16 30 L 84 30 L 90 90 L 10 90 Z", "#ffffff", 'stroke-linejoin="round"'))
        g.append(c(50, 58, 13, "#ffd54a"))
        g.append(path("M 43 56 Q 50 66 57 56", "none", 'stroke="#f2703d" %s stroke-linecap="round"' % sw(4)))
    elif kind == "gear":
        teeth = []
        import math
        for k in range(8):
            a = k * math.pi / 4
            x, y = 50 + 38 * math.cos(a), 50 + 38 * math.sin(a)
            teeth.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="#ffffff" '
                         'transform="rotate(%.1f %.1f %.1f)"/>'
                         % (cx + (x - 50) * u - 9 * u, cy + (y - 50) * u - 9 * u, 18 * u, 18 * u, 3 * u,
                            math.degrees(a), cx + (x - 50) * u, cy + (y - 50) * u))
        g.extend(teeth)
        g.append(c(50, 50, 34, "#ffffff"))
        g.append(c(50, 50, 14, deep))
    elif kind == "books":
        g.append(r(10, 20, 22, 74, 4, "#ffffff"))
        g.append(r(14, 30, 14, 5, 2, "#ff7b1c", 'fill-opacity="0.6"'))
        g.append(r(14, 76, 14, 5, 2, "#ff7b1c", 'fill-opacity="0.6"'))
        g.append(r(34, 10, 22, 84, 4, "#5cb8ff"))
        g.append(r(38, 22, 14, 5, 2, "#ffffff"))
        g.append(r(38, 80, 14, 5, 2, "#ffffff"))
        g.append('<g transform="rotate(14 %.1f %.1f)">' % (cx + 20 * u, cy + 44 * u))
        g.append(r(60, 14, 22, 80, 4, "#8ee063"))
        g.append(r(64, 26, 14, 5, 2, "#ffffff"))
        g.append(r(64, 78, 14, 5, 2, "#ffffff"))
        g.append('</g>')
        g.append(r(4, 92, 92, 6, 3, "#ffffff", 'fill-opacity="0.7"'))
    elif kind == "screen":
        g.append(r(6, 14, 88, 60, 8, "#ffffff"))
        g.append(r(12, 20, 76, 48, 5, deep, 'fill-opacity="0.25"'))
        g.append(path("M 42 30 L 62 44 L 42 58 Z", "#ffffff", 'stroke="#ffffff" %s stroke-linejoin="round"' % sw(4)))
        g.append(r(42, 74, 16, 10, 2, "#ffffff"))
        g.append(r(28, 84, 44, 7, 3.5, "#ffffff"))
    elif kind == "compass":
        g.append(c(50, 50, 44, "#ffffff"))
        g.append(c(50, 50, 36, deep, 'fill-opacity="0.18"'))
        g.append(path("M 50 16 L 60 50 L 40 50 Z", "#ff5a5a"))
        g.append(path("M 50 84 L 60 50 L 40 50 Z", "#4a72e8"))
        g.append(c(50, 50, 6, "#ffffff", 'stroke="#444444" %s' % sw(2)))
    elif kind == "cap":
        g.append(path("M 50 14 L 94 34 L 50 54 L 6 34 Z", "#3d4a6b"))
        g.append(path("M 24 44 L 24 66 Q 50 82 76 66 L 76 44 L 50 56 Z", "#4f5f86"))
        g.append(path("M 86 38 L 86 66", "none", 'stroke="#ffd54a" %s stroke-linecap="round"' % sw(4)))
        g.append(c(86, 70, 6, "#ffd54a"))
    elif kind == "palette":
        g.append(path("M 50 8 Q 94 8 94 48 Q 94 70 72 70 Q 60 70 62 80 Q 64 92 50 92 Q 6 92 6 50 Q 6 8 50 8 Z",
                      "#ffffff"))
        for (x, y, col) in ((30, 34, "#ff5a5a"), (50, 24, "#4a9cff"), (72, 34, "#3ccf6e"), (26, 58, "#b57cff")):
            g.append(c(x, y, 9, col))
        g.append(c(46, 70, 8, "#ffd84d", 'stroke="%s" %s stroke-opacity="0.4"' % (deep, sw(2))))
    elif kind == "notebook":
        g.append(r(14, 8, 60, 84, 6, "#ffffff"))
        for y in (28, 44, 60, 76):
            g.append(r(24, y, 40, 4, 2, deep, 'fill-opacity="0.35"'))
        g.append('<g transform="rotate(35 %.1f %.1f)">' % (cx + 28 * u, cy + 10 * u))
        g.append(r(70, 0, 14, 64, 3, "#ffd54a"))
        g.append(path("M 70 64 L 84 64 L 77 80 Z", "#ffcf9e"))
        g.append(r(70, -6, 14, 10, 3, "#ff8cc0"))
        g.append('</g>')
    elif kind == "bubbles":
        g.append(path("M 8 14 Q 8 6 16 6 L 60 6 Q 68 6 68 14 L 68 44 Q 68 52 60 52 L 30 52 L 16 64 L 18 52 "
                      "Q 8 52 8 44 Z", "#ffffff"))
        g.append(path("M 40 40 Q 40 34 46 34 L 86 34 Q 92 34 92 40 L 92 72 Q 92 78 86 78 L 82 78 L 84 92 "
                      "L 68 78 L 46 78 Q 40 78 40 72 Z", "#ffd54a"))
        g.append('<text x="%.1f" y="%.1f" font-family="%s" font-size="%.1f" font-weight="bold" fill="%s" '
                 'text-anchor="middle">?</text>' % (cx - 12 * u, cy - 18 * u, FONT, 36 * u, deep))
        g.append('<text x="%.1f" y="%.1f" font-family="%s" font-size="%.1f" font-weight="bold" fill="#ffffff" '
                 'text-anchor="middle">!</text>' % (cx + 16 * u, cy + 20 * u, FONT, 34 * u))
    return "\n".join(g)


def text(x, y, size, s, fill="#ffffff", anchor="middle", opacity=1.0, weight="bold"):
    # The font has no bold face: a thin outline in the text's own colour thickens the strokes.
    stroke = ('stroke="%s" stroke-opacity="%.2f" stroke-width="%.1f" stroke-linejoin="round" '
              % (fill, opacity, size / 22.0)) if weight == "bold" else ""
    return ('<text x="%.1f" y="%.1f" font-family="%s" font-size="%.1f" fill="%s" %s'
            'fill-opacity="%.2f" text-anchor="%s">%s</text>' % (x, y, FONT, size, fill, stroke, opacity, anchor, s))


def shadowed(x, y, size, s, deep, anchor="middle"):
    d = max(1.5, size / 16.0)
    return (text(x + d, y + d, size, s, fill=deep, anchor=anchor, opacity=0.55)
            + text(x, y, size, s, anchor=anchor))


def fitted(size, caption, room, english):
    """The caption's font size: English words are longer than the Chinese ones, so they shrink
    until they fit the room beside the icon (about 0.56 of the size per letter)."""
    if not english:
        return size
    return min(size, int(room / (0.56 * len(html.unescape(caption)))))


def tile_svg(key, english=False):
    w, h, cap, sub, light, deep, kind = TILES[key]
    if english:
        cap, sub = ENGLISH[key], ""
    m = 3.0            # room for the outline
    sh = 4.0           # drop shadow below the card
    cw, ch = w - 2 * m, h - 2 * m - sh
    rad = min(26.0, min(w, h) * 0.2)
    body = []
    body.append('<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
                '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
                '<linearGradient id="gloss" x1="0" y1="0" x2="0" y2="1">'
                '<stop offset="0" stop-color="#ffffff" stop-opacity="0.45"/>'
                '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></linearGradient></defs>' % (light, deep))
    body.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="#000000" fill-opacity="0.18"/>'
                % (m, m + sh, cw, ch, rad))
    body.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="url(#g)" stroke="#ffffff" '
                'stroke-width="3"/>' % (m, m, cw, ch, rad))
    body.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="url(#gloss)"/>'
                % (m + 4, m + 4, cw - 8, ch * 0.45, max(4.0, rad - 4)))
    # a few soft dots so the big cards do not look flat
    if w > 150 and h > 120:
        big, small = min(cw, ch) * 0.24, min(cw, ch) * 0.1
        body.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffffff" fill-opacity="0.12"/>'
                    % (m + cw - big - 12, m + ch - big - 12, big))
        body.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffffff" fill-opacity="0.10"/>'
                    % (m + small + 14, m + ch - small - 12, small))

    cx0, cy0 = m + cw / 2, m + ch / 2
    if key == "login":
        body.append(icon(kind, cx0, m + ch * 0.38, ch * 0.6, deep))
        body.append(shadowed(cx0, m + ch - 6, fitted(17, cap, cw - 6, english), cap, deep))
    elif key == "settings":
        body.append(icon(kind, cx0, m + ch * 0.4, ch * 0.55, deep))
        body.append(shadowed(cx0, m + ch - 7, fitted(18, cap, cw - 6, english), cap, deep))
    elif h <= 90:                       # the small tiles of the top bar
        s = ch * 0.78
        body.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffffff" fill-opacity="0.25"/>'
                    % (m + 12 + s / 2, cy0, s / 2 + 2))
        body.append(icon(kind, m + 12 + s / 2, cy0, s * 0.78, deep))
        tx = m + 12 + s + (cw - 12 - s) / 2
        body.append(shadowed(tx, cy0 + 11, fitted(30, cap, cw - 18 - s, english), cap, deep))
    elif w < 200:                       # square tiles
        s = ch * 0.52
        body.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffffff" fill-opacity="0.25"/>'
                    % (cx0, m + 12 + s / 2, s / 2 + 6))
        body.append(icon(kind, cx0, m + 12 + s / 2, s * 0.84, deep))
        body.append(shadowed(cx0, m + ch - 18, fitted(28, cap, cw - 12, english), cap, deep))
    elif h > 300:                       # the big course tile
        s = ch * 0.5
        body.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffffff" fill-opacity="0.25"/>'
                    % (cx0, m + 30 + s / 2, s / 2 + 12))
        body.append(icon(kind, cx0, m + 30 + s / 2, s * 0.86, deep))
        body.append(shadowed(cx0, m + ch - (44 if english else 62), fitted(52, cap, cw - 24, english), cap, deep))
        if sub:
            body.append(text(cx0, m + ch - 26, 22, sub, opacity=0.9, weight="normal"))
    else:                               # wide tiles
        s = ch * 0.7
        ix = m + 22 + s / 2
        body.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffffff" fill-opacity="0.25"/>'
                    % (ix, cy0, s / 2 + 6))
        body.append(icon(kind, ix, cy0, s * 0.82, deep))
        tx = m + 22 + s + (cw - 22 - s) / 2
        size = fitted(42 if ch > 130 else 38, cap, cw - 30 - s, english)
        body.append(shadowed(tx, cy0 + (6 if sub else 14), size, cap, deep))
        if sub:
            body.append(text(tx, cy0 + 40, 19, sub, opacity=0.9, weight="normal"))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n</svg>\n'
            % (w, h, w, h, "\n".join(body)))


def cloud(x, y, s, opacity=0.95):
    parts = [(0, 0, 26), (24, -12, 30), (52, -2, 24), (26, 8, 24), (-20, 8, 18), (70, 10, 16)]
    return "\n".join('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffffff" fill-opacity="%.2f"/>'
                     % (x + dx * s, y + dy * s, rr * s, opacity) for dx, dy, rr in parts)


def background_svg(english=False):
    import math
    W, H = 1200, 720
    b = []
    b.append('<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
             '<stop offset="0" stop-color="#7cc8ff"/><stop offset="0.55" stop-color="#bfe7ff"/>'
             '<stop offset="1" stop-color="#e9f8ff"/></linearGradient>'
             '<radialGradient id="sun" cx="0.5" cy="0.5" r="0.5">'
             '<stop offset="0" stop-color="#fff6a8"/><stop offset="1" stop-color="#ffc93c"/></radialGradient>'
             '<linearGradient id="hill1" x1="0" y1="0" x2="0" y2="1">'
             '<stop offset="0" stop-color="#9be36b"/><stop offset="1" stop-color="#5fbf3c"/></linearGradient>'
             '<linearGradient id="hill2" x1="0" y1="0" x2="0" y2="1">'
             '<stop offset="0" stop-color="#7fd35a"/><stop offset="1" stop-color="#46a62e"/></linearGradient>'
             '</defs>')
    b.append('<rect width="%d" height="%d" fill="url(#sky)"/>' % (W, H))
    # soft light rays from the sun in the top left corner
    for k in range(12):
        a = math.radians(k * 30 + 8)
        b.append('<path d="M 62 58 L %.1f %.1f L %.1f %.1f Z" fill="#ffffff" fill-opacity="0.10"/>'
                 % (62 + 900 * math.cos(a), 58 + 900 * math.sin(a),
                    62 + 900 * math.cos(a + 0.16), 58 + 900 * math.sin(a + 0.16)))
    for k in range(12):
        a = math.radians(k * 30)
        b.append('<rect x="%.1f" y="%.1f" width="10" height="20" rx="5" fill="#ffd23f" '
                 'transform="rotate(%.1f %.1f %.1f)"/>'
                 % (62 - 5 + 52 * math.cos(a), 58 - 10 + 52 * math.sin(a), math.degrees(a) + 90,
                    62 + 52 * math.cos(a), 58 + 52 * math.sin(a)))
    b.append('<circle cx="62" cy="58" r="38" fill="url(#sun)" stroke="#ffffff" stroke-width="3"/>')
    b.append('<circle cx="50" cy="52" r="4" fill="#8a5a00"/><circle cx="74" cy="52" r="4" fill="#8a5a00"/>')
    b.append('<path d="M 50 66 Q 62 76 74 66" fill="none" stroke="#8a5a00" stroke-width="3.5" stroke-linecap="round"/>')
    b.append('<circle cx="44" cy="64" r="5" fill="#ff9e80" fill-opacity="0.7"/>'
             '<circle cx="80" cy="64" r="5" fill="#ff9e80" fill-opacity="0.7"/>')
    # the name of the client beside the sun
    b.append(text(113, 62, 34, "Tarvel", fill="#e8640c", anchor="start"))
    b.append(text(110, 59, 34, "Tarvel", fill="#ffffff", anchor="start"))
    b.append(text(112, 96, 19, "Have fun learning!" if english else "快乐学习每一天", fill="#1f6fbf",
                  anchor="start"))
    # clouds
    b.append(cloud(330, 112, 0.9, 0.85))
    b.append(cloud(640, 105, 0.7, 0.8))
    b.append(cloud(1100, 118, 0.8, 0.85))
    # a rainbow over the gap on the right
    colours = ["#ff6b6b", "#ffa94d", "#ffe066", "#69db7c", "#4dabf7", "#9775fa"]
    for i, col in enumerate(colours):
        rr = 150 - i * 13
        b.append('<path d="M %.1f 470 A %.1f %.1f 0 0 1 %.1f 470" fill="none" stroke="%s" stroke-width="13" '
                 'stroke-opacity="0.9"/>' % (980 - rr, rr, rr, 980 + rr, col))
    b.append(cloud(848, 462, 0.85))
    b.append(cloud(1090, 462, 0.85))
    # a little kite
    b.append('<path d="M 1130 300 L 1150 330 L 1130 370 L 1110 330 Z" fill="#ff8cc0" stroke="#ffffff" stroke-width="2"/>')
    b.append('<path d="M 1130 370 Q 1120 400 1135 420 Q 1150 440 1138 470" fill="none" stroke="#ffffff" stroke-width="2"/>')
    # rolling hills along the bottom
    b.append('<path d="M 0 640 Q 180 560 380 630 Q 560 690 760 620 Q 960 560 1200 630 L 1200 720 L 0 720 Z" '
             'fill="url(#hill1)"/>')
    b.append('<path d="M 0 690 Q 220 630 460 680 Q 700 730 900 670 Q 1060 630 1200 680 L 1200 720 L 0 720 Z" '
             'fill="url(#hill2)"/>')
    # flowers in the grass
    flowers = [(18, 700, "#ff6b6b"), (400, 704, "#ffe066"), (790, 706, "#ff8cc0"), (1180, 700, "#ffffff"),
               (395, 668, "#9775fa"), (781, 672, "#ffa94d"), (976, 664, "#ff6b6b")]
    for x, y, col in flowers:
        for k in range(5):
            a = math.radians(k * 72)
            b.append('<circle cx="%.1f" cy="%.1f" r="4" fill="%s"/>' % (x + 5 * math.cos(a), y + 5 * math.sin(a), col))
        b.append('<circle cx="%.1f" cy="%.1f" r="3" fill="#ffd23f"/>' % (x, y))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n</svg>\n'
            % (W, H, W, H, "\n".join(b)))


def main():
    os.makedirs(OUT, exist_ok=True)
    for key in TILES:
        with open(os.path.join(OUT, "%s_zh.svg" % key), "w", encoding="utf-8") as f:
            f.write(tile_svg(key))
        with open(os.path.join(OUT, "%s_uk.svg" % key), "w", encoding="utf-8") as f:
            f.write(tile_svg(key, english=True))
    with open(os.path.join(OUT, "homebackground.svg"), "w", encoding="utf-8") as f:
        f.write(background_svg())
    with open(os.path.join(OUT, "homebackground_uk.svg"), "w", encoding="utf-8") as f:
        f.write(background_svg(english=True))
    for key, spec in TILES.items():
        print("%s %d %d" % (key, spec[0], spec[1]))


if __name__ == "__main__":
    main()
