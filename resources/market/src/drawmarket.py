#!/usr/bin/env python3
"""Draws the gifts page and the user page as SVG, in the home screen's palette.

Prints one line per picture: name, width, height (make.sh renders them).
"""
import os
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else "svg"
FONT = "WenQuanYi Micro Hei"
INK = "#3d405b"
pictures = []


def svg(name, w, h, body, ext="png"):
    with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
                % (w, h, w, h))
        f.write(body)
        f.write("\n</svg>\n")
    pictures.append((name, w, h, ext))


def text(x, y, s, size, fill="#ffffff", weight="bold", anchor="middle", extra=""):
    return ('<text x="%s" y="%s" font-family="%s" font-size="%s" font-weight="%s" fill="%s" '
            'text-anchor="%s" %s>%s</text>' % (x, y, FONT, size, weight, fill, anchor, extra, s))


def gift_box(cx, cy, s, body="#ff8a80", ribbon="#ffd166"):
    u = s / 100.0
    return "".join([
        '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s"/>'
        % (cx - 40 * u, cy - 10 * u, 80 * u, 55 * u, 8 * u, body),
        '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s"/>'
        % (cx - 46 * u, cy - 28 * u, 92 * u, 22 * u, 8 * u, body),
        '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>'
        % (cx - 7 * u, cy - 28 * u, 14 * u, 73 * u, ribbon),
        '<path d="M %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f Z" fill="%s"/>'
        % (cx, cy - 28 * u, cx - 40 * u, cy - 62 * u, cx - 24 * u, cy - 30 * u,
           cx - 10 * u, cy - 26 * u, cx, cy - 28 * u, ribbon),
        '<path d="M %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f Z" fill="%s"/>'
        % (cx, cy - 28 * u, cx + 40 * u, cy - 62 * u, cx + 24 * u, cy - 30 * u,
           cx + 10 * u, cy - 26 * u, cx, cy - 28 * u, ribbon),
    ])


def sky(w, h, top, mid, bottom):
    return ('<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="%s"/><stop offset="0.55" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient></defs>'
            '<rect width="%d" height="%d" fill="url(#sky)"/>' % (top, mid, bottom, w, h))


def confetti(w, h, seed, count=46):
    colours = ["#ffd166", "#ff8a80", "#7bd389", "#7aa8ff", "#b794ff", "#4fd1e8"]
    out = []
    x = seed
    for i in range(count):
        x = (x * 1103515245 + 12345) % 2147483648
        px = x % w
        x = (x * 1103515245 + 12345) % 2147483648
        py = 90 + x % (h - 100)
        c = colours[i % len(colours)]
        if i % 3 == 0:
            out.append('<circle cx="%d" cy="%d" r="%d" fill="%s" fill-opacity="0.55"/>' % (px, py, 4 + i % 5, c))
        else:
            out.append('<rect x="%d" y="%d" width="%d" height="6" rx="3" fill="%s" fill-opacity="0.5" '
                       'transform="rotate(%d %d %d)"/>' % (px, py, 12 + i % 7, c, (i * 37) % 180, px, py))
    return "".join(out)


def hills(w, h):
    return ('<path d="M0 %d Q %d %d %d %d T %d %d V %d H 0 Z" fill="#9be36b"/>'
            '<path d="M0 %d Q %d %d %d %d T %d %d V %d H 0 Z" fill="#5fbf3c"/>'
            % (h - 90, w * 0.2, h - 170, w * 0.45, h - 100, w, h - 120, h,
               h - 40, w * 0.3, h - 110, w * 0.6, h - 50, w, h - 70, h))


# ---- gifts page ----------------------------------------------------------------------------
svg("gift_background", 1200, 720, sky(1200, 720, "#ffd7e8", "#fff1f6", "#fff9ee") + confetti(1200, 720, 7)
    + hills(1200, 720), "jpg")
svg("topbarbg_gifts", 1200, 146,
    '<defs><linearGradient id="bar" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ff8a80"/>'
    '<stop offset="1" stop-color="#ec4e4e"/></linearGradient></defs>'
    '<rect width="1200" height="146" fill="url(#bar)"/>'
    '<rect y="68" width="1200" height="4" fill="#ffd166"/>'
    + "".join('<circle cx="%d" cy="%d" r="%d" fill="#ffffff" fill-opacity="0.18"/>' % (90 + i * 140, 20 + (i % 3) * 14, 10 + i % 4 * 3)
              for i in range(9)))
svg("title_gifts_zh", 250, 72,
    '<circle cx="34" cy="36" r="26" fill="#ffffff" fill-opacity="0.95"/>'
    '<path d="M 40 22 L 27 36 L 40 50" fill="none" stroke="#ec4e4e" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>'
    + gift_box(96, 40, 40, "#ffffff", "#ffd166")
    + text(176, 49, "我的礼物", 28, extra='stroke="#c2363b" stroke-width="0.6"'))
svg("specialgift_titlebar", 135, 34,
    '<path d="M0 0 H 118 L 135 17 L 118 34 H 0 Z" fill="#ff8a80"/>'
    '<path d="M0 28 H 121 L 118 34 H 0 Z" fill="#ec4e4e"/>')
svg("special_button", 66, 66,
    '<circle cx="33" cy="35" r="30" fill="#2f8f3a" fill-opacity="0.35"/>'
    '<circle cx="33" cy="32" r="30" fill="#7bd389"/>'
    '<circle cx="33" cy="32" r="25" fill="none" stroke="#ffffff" stroke-width="3" stroke-opacity="0.7"/>'
    '<path d="M 33 16 V 40 M 22 30 L 33 41 L 44 30" fill="none" stroke="#ffffff" stroke-width="6" '
    'stroke-linecap="round" stroke-linejoin="round"/>'
    '<rect x="20" y="45" width="26" height="5" rx="2.5" fill="#ffffff"/>')

# ---- user page -----------------------------------------------------------------------------
svg("school_login_bg", 1200, 720, sky(1200, 720, "#7cc8ff", "#bfe7ff", "#e9f8ff")
    + '<circle cx="1080" cy="120" r="64" fill="#ffd166"/>'
    + '<rect x="330" y="200" width="830" height="480" rx="34" fill="#ffffff" fill-opacity="0.55"/>'
    + hills(1200, 720), "jpg")


def menu_button(name, light, deep):
    svg(name, 317, 100,
        '<rect x="6" y="12" width="305" height="82" rx="38" fill="%s" fill-opacity="0.35"/>'
        '<rect x="4" y="6" width="305" height="82" rx="38" fill="%s"/>'
        '<rect x="4" y="6" width="305" height="82" rx="38" fill="none" stroke="#ffffff" stroke-width="4"/>'
        '<rect x="26" y="14" width="220" height="14" rx="7" fill="#ffffff" fill-opacity="0.35"/>'
        % (deep, light))


menu_button("school_login_button", "#9fd8ff", "#2b84ec")
menu_button("school_login_button_v", "#ffb347", "#ff7b1c")

MENU = [("个人信息", "avatar"), ("我的订阅", "star"), ("学习报告", "chart"), ("退出登录", "door")]


def menu_icon(kind, cx, cy):
    if kind == "avatar":
        return ('<circle cx="%d" cy="%d" r="24" fill="#ffffff"/><circle cx="%d" cy="%d" r="10" fill="#ffcf9e"/>'
                '<path d="M %d %d Q %d %d %d %d Z" fill="#4a9cff"/>'
                % (cx, cy, cx, cy - 5, cx - 15, cy + 18, cx, cy - 2, cx + 15, cy + 18))
    if kind == "star":
        pts = [(0, -22), (6, -7), (21, -7), (9, 3), (13, 19), (0, 9), (-13, 19), (-9, 3), (-21, -7), (-6, -7)]
        return '<path d="M %s Z" fill="#ffe14d" stroke="#ffffff" stroke-width="3" stroke-linejoin="round"/>' % " L ".join(
            "%d %d" % (cx + x, cy + y) for x, y in pts)
    if kind == "chart":
        return ('<rect x="%d" y="%d" width="44" height="40" rx="6" fill="#ffffff"/>'
                '<rect x="%d" y="%d" width="8" height="16" fill="#7bd389"/><rect x="%d" y="%d" width="8" height="26" fill="#ff8a80"/>'
                '<rect x="%d" y="%d" width="8" height="10" fill="#7aa8ff"/>'
                % (cx - 22, cy - 20, cx - 15, cy + 2, cx - 4, cy - 8, cx + 7, cy + 8))
    return ('<rect x="%d" y="%d" width="30" height="42" rx="4" fill="#ffffff"/>'
            '<circle cx="%d" cy="%d" r="3" fill="#f2703d"/>'
            '<path d="M %d %d H %d M %d %d L %d %d L %d %d" fill="none" stroke="#ffd166" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>'
            % (cx - 20, cy - 21, cx + 4, cy, cx + 4, cy, cx + 26, cy + 18, cy - 8, cx + 26, cy, cx + 18, cy + 8))


for i, (caption, kind) in enumerate(MENU):
    svg("school_login_button_text%d_zh" % (i + 1), 317, 100,
        menu_icon(kind, 70, 47) + text(190, 59, caption, 32, extra='letter-spacing="2"'))

svg("school_login_picture_frame", 203, 201,
    '<rect x="4" y="4" width="195" height="193" rx="30" fill="none" stroke="#ffffff" stroke-width="8"/>'
    '<rect x="1" y="1" width="201" height="199" rx="33" fill="none" stroke="#ff7b1c" stroke-width="3"/>'
    '<circle cx="176" cy="176" r="18" fill="#ffd166" stroke="#ffffff" stroke-width="4"/>'
    '<path d="M 168 176 L 174 182 L 185 170" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round"/>')


def coin(cx, cy, r):
    return ('<circle cx="%d" cy="%d" r="%d" fill="#e8a317"/><circle cx="%d" cy="%d" r="%d" fill="#ffd166"/>'
            '<circle cx="%d" cy="%d" r="%d" fill="none" stroke="#fff3b0" stroke-width="3"/>'
            % (cx, cy + 4, r, cx, cy, r, cx, cy, r - 8)) + text(cx, cy + r // 3, "¥", r, "#e8a317")


svg("school_login_coins", 135, 121, coin(48, 76, 34) + coin(86, 56, 38) + coin(60, 40, 30))
svg("school_login_sub_bg", 711, 97,
    '<rect x="3" y="8" width="705" height="84" rx="20" fill="#1d5f95" fill-opacity="0.18"/>'
    '<rect x="2" y="3" width="705" height="84" rx="20" fill="#ffffff" stroke="#bfe0fa" stroke-width="3"/>'
    '<rect x="14" y="3" width="10" height="84" fill="#ffd166"/>'
    '<path d="M 670 34 L 684 45 L 670 56" fill="none" stroke="#7cc8ff" stroke-width="5" stroke-linecap="round"/>')
svg("school_login_popup1", 600, 435,
    '<rect x="10" y="22" width="580" height="405" rx="40" fill="#1d3557" fill-opacity="0.35"/>'
    '<rect x="6" y="10" width="580" height="405" rx="40" fill="#2b84ec"/>'
    '<rect x="6" y="10" width="580" height="405" rx="40" fill="none" stroke="#ffffff" stroke-width="6"/>'
    '<rect x="40" y="300" width="512" height="4" rx="2" fill="#ffffff" fill-opacity="0.4"/>'
    '<circle cx="296" cy="10" r="34" fill="#ffd166" stroke="#ffffff" stroke-width="6"/>'
    + text(296, 26, "?", 44, "#f2703d"))
svg("school_login_cancel", 100, 90,
    '<circle cx="50" cy="48" r="40" fill="#1d3557" fill-opacity="0.3"/><circle cx="50" cy="44" r="40" fill="#ff8a80"/>'
    '<path d="M 34 28 L 66 60 M 66 28 L 34 60" stroke="#ffffff" stroke-width="10" stroke-linecap="round"/>')
svg("school_login_ok", 100, 90,
    '<circle cx="50" cy="48" r="40" fill="#1d3557" fill-opacity="0.3"/><circle cx="50" cy="44" r="40" fill="#7bd389"/>'
    '<path d="M 30 45 L 45 60 L 72 30" fill="none" stroke="#ffffff" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>')

for name, w, h, ext in pictures:
    print(name, w, h, ext)
