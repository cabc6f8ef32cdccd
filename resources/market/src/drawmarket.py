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


def fit(size, s, room):
    """A font size at which an English text fits its room (about 0.56 of the size per letter)."""
    return min(size, int(room / (0.56 * len(s))))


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
# Pictures with words come in Chinese (_zh, or no code) and English (_uk), drawn alike.
for code, caption in (("zh", "我的礼物"), ("uk", "My gifts")):
    svg("title_gifts_" + code, 250, 72,
        '<circle cx="34" cy="36" r="26" fill="#ffffff" fill-opacity="0.95"/>'
        '<path d="M 40 22 L 27 36 L 40 50" fill="none" stroke="#ec4e4e" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>'
        + gift_box(96, 40, 40, "#ffffff", "#ffd166")
        + text(176, 49, caption, 28, extra='stroke="#c2363b" stroke-width="0.6"'))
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
MENU_ENGLISH = ["My profile", "Subscriptions", "Learning report", "Sign out"]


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
    english = MENU_ENGLISH[i]
    size = fit(30, english, 224)
    svg("school_login_button_text%d_uk" % (i + 1), 317, 100,
        menu_icon(kind, 70, 47) + text(110, 47 + size * 0.36, english, size, anchor="start"))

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

# ---- theme chooser -------------------------------------------------------------------------
svg("theme_background", 1200, 720, sky(1200, 720, "#fff4c7", "#fffaf0", "#eef9ff") + confetti(1200, 720, 23, 30)
    + '<path d="M 0 700 Q 300 640 600 690 T 1200 680 V 720 H 0 Z" fill="#ffd84d" fill-opacity="0.5"/>', "jpg")
svg("topbarbg_theme", 1200, 146,
    '<defs><linearGradient id="bar" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffd84d"/>'
    '<stop offset="1" stop-color="#f2b200"/></linearGradient></defs>'
    '<rect width="1200" height="146" fill="url(#bar)"/>'
    '<rect y="68" width="1200" height="4" fill="#ffffff" fill-opacity="0.8"/>'
    + "".join('<circle cx="%d" cy="%d" r="%d" fill="%s" fill-opacity="0.35"/>'
              % (120 + i * 130, 18 + (i % 3) * 15, 8 + i % 4 * 3, ["#ff8a80", "#7aa8ff", "#7bd389", "#ffffff"][i % 4])
              for i in range(9)))


def palette(cx, cy, s):
    u = s / 100.0
    blobs = [(-22, -12, "#ff6b6b"), (0, -26, "#4dabf7"), (22, -12, "#69db7c"), (18, 14, "#9775fa")]
    return ('<path d="M %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f Z" '
            'fill="#ffffff" stroke="#e0a100" stroke-width="%.1f"/>'
            % (cx - 40 * u, cy, cx - 40 * u, cy - 40 * u, cx, cy - 40 * u, cx + 42 * u, cy - 40 * u, cx + 42 * u, cy,
               cx + 42 * u, cy + 30 * u, cx + 8 * u, cy + 30 * u, cx - 6 * u, cy + 42 * u, cx - 40 * u, cy, 3 * u)
            + "".join('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (cx + x * u, cy + y * u, 8 * u, c)
                      for x, y, c in blobs)
            + '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#fff4c7" stroke="#e0a100" stroke-width="%.1f"/>'
            % (cx - 14 * u, cy + 14 * u, 7 * u, 2 * u))


for code, caption in (("zh", "换主题"), ("uk", "Themes")):
    svg("title_theme_" + code, 250, 72,
        '<circle cx="34" cy="36" r="26" fill="#ffffff" fill-opacity="0.95"/>'
        '<path d="M 40 22 L 27 36 L 40 50" fill="none" stroke="#e0a100" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>'
        + palette(96, 40, 46)
        + text(176, 49, caption, 28, "#7a4f00"))
svg("settingsok", 100, 100,
    '<circle cx="50" cy="53" r="44" fill="#1d3557" fill-opacity="0.25"/>'
    '<circle cx="50" cy="50" r="44" fill="#7bd389" stroke="#ffffff" stroke-width="6"/>'
    '<path d="M 28 51 L 44 67 L 73 35" fill="none" stroke="#ffffff" stroke-width="11" stroke-linecap="round" '
    'stroke-linejoin="round"/>')


def theme_card(name, top, bottom, caption, body):
    svg(name, 265, 200,
        '<defs><linearGradient id="c" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
        '<stop offset="1" stop-color="%s"/></linearGradient></defs>'
        '<rect x="6" y="10" width="253" height="186" rx="24" fill="#000000" fill-opacity="0.16"/>'
        '<rect x="4" y="4" width="253" height="186" rx="24" fill="url(#c)" stroke="#ffffff" stroke-width="5"/>'
        % (top, bottom) + body
        + '<rect x="4" y="146" width="253" height="44" rx="0" fill="#ffffff" fill-opacity="0.85"/>'
        '<rect x="4" y="4" width="253" height="186" rx="24" fill="none" stroke="#ffffff" stroke-width="5"/>'
        + text(130, 177, caption, 24, INK))


# The store tile and the built-in theme's preview: a little home screen in the built-in colours.
for name, caption in (("themestore", "主题商店"), ("themestore_uk", "Theme store")):
    theme_card(name, "#ffd84d", "#f2b200", caption,
               palette(132, 78, 100)
               + '<path d="M 196 40 l 6 14 l 15 1 l -12 9 l 4 15 l -13 -8 l -13 8 l 4 -15 l -12 -9 l 15 -1 Z" '
               'fill="#ffffff"/>')
mini = "".join('<rect x="%d" y="%d" width="%d" height="%d" rx="6" fill="%s" stroke="#ffffff" stroke-width="2"/>'
               % (x, y, w, h, c) for x, y, w, h, c in
               [(22, 44, 62, 90, "#ff7b1c"), (92, 44, 80, 40, "#2b84ec"), (92, 90, 80, 44, "#ec4f8f"),
                (180, 44, 62, 40, "#7c52e6"), (180, 90, 62, 44, "#13ab94")])
for name, caption in (("themeicon", "默认主题"), ("themeicon_uk", "Default theme")):
    theme_card(name, "#7cc8ff", "#e9f8ff", caption, '<circle cx="34" cy="26" r="11" fill="#ffd23f"/>' + mini)

# ---- membership purchase dialog (1600 x 960 design) ----------------------------------------
AD_ENGLISH = ["Members only", "Courses · Practice · Picture books", "Something new every day", "Join now"]
for name, (title, line1, line2, join) in (
        ("purchase_ad", ("会员专享", "全部课程 · 全部练习 · 全部绘本", "每天都有新内容", "马上加入")),
        ("purchase_ad_uk", AD_ENGLISH)):
    english = name.endswith("_uk")
    svg(name, 1510, 526, sky(1510, 526, "#7aa8ff", "#b794ff", "#ffd7e8") + confetti(1510, 526, 11, 60)
        + '<rect x="70" y="70" width="620" height="386" rx="40" fill="#ffffff" fill-opacity="0.9"/>'
        + text(380, 170, title, fit(64, title, 580) if english else 64, "#7c52e6")
        + text(380, 250, line1, fit(34, line1, 580) if english else 34, INK, "normal")
        + text(380, 320, line2, fit(34, line2, 580) if english else 34, INK, "normal")
        + '<rect x="250" y="360" width="260" height="64" rx="32" fill="#ff8a3d"/>'
        + text(380, 404, join, 32)
        + "".join('<rect x="%d" y="%d" width="150" height="190" rx="18" fill="%s" stroke="#ffffff" stroke-width="6" '
                  'transform="rotate(%d %d %d)"/>' % (820 + i * 170, 150 + (i % 2) * 40, c, r, 895 + i * 170, 245, )
                  for i, (c, r) in enumerate([("#ff7b1c", -8), ("#2b84ec", 4), ("#13ab94", -4), ("#ec4f8f", 8)]))
        + text(1160, 480, "Tarvel", 40, "#ffffff"), "jpg")

# The overlay: an advertisement over the whole dialog with a window on the offer list.
def window_path(x, y, w, h, r):
    return ("M %d %d H %d A %d %d 0 0 1 %d %d V %d A %d %d 0 0 1 %d %d H %d A %d %d 0 0 1 %d %d V %d "
            "A %d %d 0 0 1 %d %d Z" % (x + r, y, x + w - r, r, r, x + w, y + r, y + h - r, r, r, x + w - r, y + h,
                                     x + r, r, r, x, y + h - r, y + r, r, r, x + r, y))


def outside(dots, x, y, w, h):
    # keeps the confetti pieces whose centre lies outside the window
    import re
    keep = []
    for piece in re.findall(r"<(?:circle|rect)[^>]*/>", dots):
        m = re.search(r'(?:cx|x)="(\d+)" (?:cy|y)="(\d+)"', piece)
        if m and x - 20 <= int(m.group(1)) <= x + w + 20 and y - 20 <= int(m.group(2)) <= y + h + 20:
            continue
        keep.append(piece)
    return "".join(keep)


svg("paybackground", 1600, 960,
    '<defs><linearGradient id="bg" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#8e7cff"/>'
    '<stop offset="1" stop-color="#ff9ec4"/></linearGradient></defs>'
    '<path fill-rule="evenodd" fill="url(#bg)" d="M 0 0 H 1600 V 960 H 0 Z %s"/>' % window_path(40, 552, 1250, 280, 30)
    + outside(confetti(1600, 960, 5, 80), 40, 552, 1250, 280)
    + '<path d="%s" fill="none" stroke="#ffffff" stroke-width="8"/>' % window_path(40, 552, 1250, 280, 30)
    + '<circle cx="1420" cy="300" r="120" fill="#ffd166" stroke="#ffffff" stroke-width="10"/>'
    + text(1420, 330, "VIP", 90, "#ff7b1c"))
for code, (title, line1, line2) in (
        ("zh", ("成为会员", "解锁全部课程、练习和绘本", "选一个适合你的会员计划吧")),
        ("uk", ("Become a member", "Unlock every course and picture book", "Choose the plan that suits you"))):
    svg("paytext_" + code, 1600, 960,
        text(800, 170, title, 110, "#ffffff", extra='stroke="#7c52e6" stroke-width="3"')
        + text(800, 270, line1, 52, "#ffffff")
        + text(800, 350, line2, 40, "#fff4c7", "normal"))


def round_button(name, side, light, deep, lines, size):
    r = side / 2 - 12
    c = side / 2
    body = ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#1d3557" fill-opacity="0.28"/>'
            '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="#ffffff" stroke-width="8"/>'
            '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>'
            % (c, c + 8, r, c, c, r, light, c, c + r * 0.25, r * 0.72, deep))
    for i, line in enumerate(lines):
        body += text(c, c - (len(lines) - 1) * size * 0.6 + i * size * 1.2 + size * 0.35, line, size)
    svg(name, side, side, body)


round_button("learnmore_zh", 260, "#7aa8ff", "#4a72e8", ["了解", "更多"], 44)
round_button("becomemember_zh", 300, "#ffb347", "#ff7b1c", ["成为", "会员"], 54)
round_button("learnmore_uk", 260, "#7aa8ff", "#4a72e8", ["Learn", "more"], 44)
round_button("becomemember_uk", 300, "#ffb347", "#ff7b1c", ["Join", "now"], 54)
svg("unchecked", 60, 60, '<circle cx="30" cy="30" r="24" fill="#ffffff" stroke="#9aa0b8" stroke-width="5"/>')
svg("checked", 60, 60, '<circle cx="30" cy="30" r="24" fill="#ffffff" stroke="#ff7b1c" stroke-width="5"/>'
    '<circle cx="30" cy="30" r="13" fill="#ff7b1c"/>')

for name, w, h, ext in pictures:
    print(name, w, h, ext)
