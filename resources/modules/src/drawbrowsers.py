#!/usr/bin/env python3
"""Draws the module browsers' pictures as SVG: top-bar bands per tile, buttons with their
Chinese labels (normal and chosen), the tag bar, tag buttons, tile backgrounds and the page
background, in the palette of the home screen's tiles.

Prints "file width height" for each drawing; make.sh renders them.
"""
import os
import sys

FONT = "WenQuanYi Micro Hei"
OUT = sys.argv[1] if len(sys.argv) > 1 else "svg"
os.makedirs(OUT, exist_ok=True)

# The home screen's colours of each learning tile (light, deep).
BANDS = {
    "onlinecourse": ("#5cb8ff", "#2b84ec"),
    "onlineeducation": ("#8ee063", "#4fb52f"),
    "mycourse": ("#ffb347", "#ff7b1c"),
    "navigation": ("#48dcc0", "#13ab94"),
    "onlinetest": ("#b794ff", "#7c52e6"),
    "subscription": ("#ff8cc0", "#ec4f8f"),
}
NAVY = "#132e4f"
ACCENT = "#ffd166"
sizes = []


def paint(fill):
    """A fill attribute; "white/0.18" is white at 18 % opacity."""
    if "/" in fill:
        colour, alpha = fill.split("/")
        return 'fill="%s" fill-opacity="%s"' % (colour, alpha)
    return 'fill="%s"' % fill


def svg(name, w, h, body, defs=""):
    os.makedirs(os.path.dirname(os.path.join(OUT, name + ".svg")), exist_ok=True)
    with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
                '<defs>%s</defs>%s</svg>\n' % (w, h, w, h, defs, body))
    sizes.append((name, w, h))


def grad(gid, top, bottom, vertical=True):
    x2, y2 = ("0", "1") if vertical else ("1", "0")
    return ('<linearGradient id="%s" x1="0" y1="0" x2="%s" y2="%s"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (gid, x2, y2, top, bottom))


def text(x, y, size, label, fill="white", anchor="middle", weight="bold"):
    return ('<text x="%.1f" y="%.1f" font-family="%s" font-size="%d" font-weight="%s" fill="%s" '
            'text-anchor="%s">%s</text>' % (x, y, FONT, size, weight, fill, anchor, label))


# Top-bar bands: the tile's gradient, soft bubbles, a light rim at the bottom.
for key, (light, deep) in BANDS.items():
    body = '<rect width="1200" height="146" fill="url(#g)"/>'
    for i, (cx, cy, r) in enumerate([(980, 20, 90), (1120, 120, 60), (700, -10, 50), (300, 130, 70), (90, 10, 40)]):
        body += '<circle cx="%d" cy="%d" r="%d" fill="white" fill-opacity="%.2f"/>' % (cx, cy, r, 0.08 + 0.03 * (i % 2))
    body += '<rect y="66" width="1200" height="4" fill="white" fill-opacity="0.25"/>'
    svg("topbarbg_" + key, 1200, 146, body, grad("g", light, deep, vertical=False))

# Page background: a pale sky with faint dots.
dots = "".join('<circle cx="%d" cy="%d" r="3" fill="#c9ddf2"/>' % (x, y)
               for x in range(30, 1200, 60) for y in range(190, 720, 60))
svg("background_pages", 1200, 720, '<rect width="1200" height="720" fill="url(#g)"/>' + dots,
    grad("g", "#f4f9ff", "#e2eefb"))

# Tag bar strip and its lower shadow.
svg("category_bar", 1200, 78, '<rect width="1200" height="78" fill="%s" fill-opacity="0.82"/>'
    '<rect y="76" width="1200" height="2" fill="white" fill-opacity="0.2"/>' % NAVY)
svg("dropdown_border", 1200, 35, '<rect width="1200" height="35" fill="url(#g)"/>',
    '<linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#000" stop-opacity="0.35"/>'
    '<stop offset="1" stop-color="#000" stop-opacity="0"/></linearGradient>')


def pill(name, w, h, label, fill, stroke="white", text_fill="white", size=24, icon=""):
    body = ('<rect x="3" y="5" width="%d" height="%d" rx="%d" %s stroke="%s" stroke-width="3"/>'
            % (w - 6, h - 10, (h - 10) // 2, paint(fill), stroke))
    tx = w / 2 + (12 if icon else 0)
    body += icon + text(tx, h / 2 + size * 0.36, size, label, text_fill)
    svg(name, w, h, body)


def fit(size, label, room):
    """A font size at which an English label fits its room (about 0.56 of the size per letter)."""
    return min(size, int(room / (0.56 * len(label))))


# Labelled view buttons: normal (translucent white outline) and chosen (filled yellow), with
# Chinese labels (_zh) and English ones (_uk).
LABELS = [
    ("subscriptions_button_zh", "subscriptions_button_activ_zh", 138, "我的订阅", "Subscribed"),
    ("top_zh", "top_activ_zh", 109, "排行", "Top"),
    ("latest_zh", "latest_activ_zh", 109, "最新", "Latest"),
    ("favourite_button_zh", "favourite_button_activ_zh", 121, "收藏", "Favourites"),
    ("title_localnavigate_zh", "title_localnavigate_activ_zh", 160, "本地导航", "Local links"),
    ("title_subscribecourses_zh", "title_subscribecourses_activ_zh", 160, "订阅课程", "Subscriptions"),
]
for normal, chosen, w, label, english in LABELS:
    pill(normal, w, 58, label, "white/0.18")
    if chosen:
        pill(chosen, w, 58, label, ACCENT, stroke=ACCENT, text_fill=NAVY)
    size = fit(24, english, w - 24)
    pill(normal[:-3] + "_uk", w, 58, english, "white/0.18", size=size)
    pill(chosen[:-3] + "_uk", w, 58, english, ACCENT, stroke=ACCENT, text_fill=NAVY, size=size)


def round_button(name, inner, fill="white/0.18", stroke="white"):
    body = '<circle cx="29" cy="29" r="25" %s stroke="%s" stroke-width="3"/>' % (paint(fill), stroke) + inner
    svg(name, 58, 58, body)


round_button("back_button", '<path d="M33 16 L20 29 L33 42" fill="none" stroke="white" stroke-width="5" '
                            'stroke-linecap="round" stroke-linejoin="round"/>')
round_button("search_button", '<circle cx="26" cy="26" r="9" fill="none" stroke="white" stroke-width="4"/>'
                              '<path d="M33 33 L41 41" stroke="white" stroke-width="5" stroke-linecap="round"/>')
round_button("add_favourite_button",
             '<path d="M29 42 C14 32 14 20 22 18 C26 17 28 20 29 22 C30 20 32 17 36 18 C44 20 44 32 29 42 Z" '
             'fill="white"/><path d="M40 12 v10 M35 17 h10" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % ACCENT)

round_button("delete_button",
             '<path d="M19 21 h20 l-2 20 a3 3 0 0 1 -3 3 h-10 a3 3 0 0 1 -3 -3 Z" fill="white"/>'
             '<path d="M16 18 h26 M25 18 v-4 h8 v4" fill="none" stroke="white" stroke-width="3" '
             'stroke-linecap="round" stroke-linejoin="round"/>'
             '<path d="M25 26 v13 M33 26 v13" stroke="#ff7b1c" stroke-width="2.5" stroke-linecap="round"/>')

# The practice pages: trophy and wrong-question book, with labels.
TROPHY = ('<path d="M14 18 h18 v6 a9 9 0 0 1 -18 0 Z" fill="%s"/><rect x="20" y="32" width="6" height="6" fill="%s"/>'
          '<rect x="15" y="38" width="16" height="4" rx="2" fill="%s"/>')
BOOK = ('<rect x="12" y="16" width="20" height="26" rx="3" fill="%s"/>'
        '<path d="M17 24 l8 8 M25 24 l-8 8" stroke="%s" stroke-width="3" stroke-linecap="round"/>')
for name, label, shape in (("toprank", "排行榜", TROPHY), ("wronglist", "错题本", BOOK),
                           ("toprank_uk", "Ranking", TROPHY), ("wronglist_uk", "Mistakes", BOOK)):
    size = fit(20, label, 68) if name.endswith("_uk") else 20
    activ = name[:-3] + "_activ_uk" if name.endswith("_uk") else name + "_activ"
    pill(name, 109, 58, label, "white/0.18", size=size,
         icon=shape % (("white", "white", "white") if shape == TROPHY else ("white", "#7c52e6")))
    pill(activ, 109, 58, label, ACCENT, stroke=ACCENT, text_fill=NAVY, size=size,
         icon=shape % ((NAVY, NAVY, NAVY) if shape == TROPHY else (NAVY, ACCENT)))

# First-level tag buttons: a rounded tab with a small arrow at the right.
for name, fill in (("category_button", "white/0.12"), ("category_button_activ", "#2b84ec")):
    svg(name, 160, 58, '<rect x="2" y="6" width="156" height="46" rx="23" %s stroke="white" '
                       'stroke-opacity="0.5" stroke-width="2"/><path d="M132 25 l7 7 l7 -7" fill="none" '
                       'stroke="white" stroke-width="3" stroke-linecap="round"/>' % paint(fill))

# Tile backgrounds: class tiles (square) and folders.
for name, top, bottom in (("local_icon_backgr", "#ffffff", "#eef5fd"), ("local_icon_backgr_v", "#dcebfb", "#c4dcf6")):
    svg(name, 190, 190, '<rect x="4" y="4" width="182" height="182" rx="22" fill="url(#g)" stroke="#b9d4f0" '
                        'stroke-width="3"/>', grad("g", top, bottom))
for name, top, bottom in (("web_folder_background", "#fff6e4", "#ffe3b0"),
                          ("web_folder_background_v", "#ffe3b0", "#ffcf7a")):
    svg(name, 200, 250, '<path d="M10 40 h60 l14 -16 h104 a8 8 0 0 1 8 8 v206 a8 8 0 0 1 -8 8 h-170 a8 8 0 0 1 '
                        '-8 -8 Z" fill="url(#g)" stroke="#f2b24a" stroke-width="3"/>', grad("g", top, bottom))

# A package installed while the my-course grid shows: the tile in the my-course colours.
svg("my_courseback", 190, 190, '<rect x="4" y="4" width="182" height="182" rx="22" fill="url(#g)" stroke="#ffb347" '
                               'stroke-width="3"/>', grad("g", "#fffaf2", "#ffe9cc"))
# The delete mark in the corner of an installed package's tile.
svg("flat/delete_mark", 45, 45, '<circle cx="22.5" cy="22.5" r="19" fill="#ec4f4f" stroke="white" stroke-width="3"/>'
    '<path d="M15.5 15.5 l14 14 M29.5 15.5 l-14 14" stroke="white" stroke-width="4" stroke-linecap="round"/>')

# The picture a tile shows until its own arrives: an open book under a star.
svg("vudodorerodozu", 95, 95, '<circle cx="47.5" cy="47.5" r="44" fill="#e2eefb"/>'
    '<path d="M20 36 q14 -6 27 2 v32 q-13 -8 -27 -2 Z" fill="#5cb8ff"/>'
    '<path d="M75 36 q-14 -6 -27 2 v32 q13 -8 27 -2 Z" fill="#2b84ec"/>'
    '<path d="M47.5 12 l4 8 9 1 -7 6 2 9 -8 -5 -8 5 2 -9 -7 -6 9 -1 Z" fill="%s"/>' % ACCENT)

# Online tiles' badges and marks.
# The folder badge in the corner of a folder tile.
svg("flat/folderbg", 100, 37, '<rect x="2" y="2" width="96" height="33" rx="16" fill="%s" stroke="white" '
    'stroke-width="2"/><path d="M12 12 h8 l3 3 h10 v11 h-21 Z" fill="white" fill-opacity="0.85"/>' % "#f2a33a")


def heart(fill, stroke, stroke_width=3):
    return ('<path d="M32 54 C10 40 8 22 18 16 C25 12 30 16 32 21 C34 16 39 12 46 16 C56 22 54 40 32 54 Z" '
            'fill="%s" stroke="%s" stroke-width="%d" stroke-linejoin="round"/>' % (fill, stroke, stroke_width))


# Favourite marks in the corner of a tile: kept (a full heart on a ribbon) and not kept (an
# outlined heart with a plus), in the paged lists' and the grids' forms.
RIBBON = '<path d="M4 0 h57 v50 l-28.5 14 l-28.5 -14 Z" fill="%s"/>'
for name, ribbon, mark in (("selected_favourite", "#ec4f8f", heart("white", "white")),
                           ("unselect_favourite", "#132e4f/0.35", heart("none", "white") +
                            '<path d="M32 27 v14 M25 34 h14" stroke="white" stroke-width="3" stroke-linecap="round"/>')):
    colour = ribbon.split("/")
    fill = colour[0] if len(colour) == 1 else '%s" fill-opacity="%s' % (colour[0], colour[1])
    svg(name, 65, 64, RIBBON % fill + '<g transform="translate(0,-4) scale(1)">' + mark + '</g>')
svg("flat/favIcon", 65, 64, '<circle cx="32.5" cy="32" r="29" fill="#ec4f8f" stroke="white" stroke-width="3"/>'
    + heart("white", "white", 1))
svg("flat/addfavIcon", 65, 64, '<circle cx="32.5" cy="32" r="29" fill="#132e4f" fill-opacity="0.35" stroke="white" '
    'stroke-width="3"/>' + heart("none", "white") +
    '<path d="M32 27 v14 M25 34 h14" stroke="white" stroke-width="3" stroke-linecap="round"/>')

# The page window's tile of the online-course browser.
for name, top, bottom, line in (("flat/iconbg/onlinecourse_web", "#f3f9ff", "#dcecff", "#5cb8ff"),):
    svg(name, 228, 333, '<rect x="4" y="4" width="220" height="325" rx="22" fill="url(#g)" stroke="%s" '
                        'stroke-width="3"/>' % line, grad("g", top, bottom))

for name, w, h in sizes:
    print(name, w, h)
