#!/usr/bin/env python3
"""Draws the two sample theme packages of the sample platform ("Ocean" and "Candy"): the home
screen's tiles in the theme's colours, its own home background, the theme chooser's pictures
and the theme's preview tile. Uses the built-in theme's drawing (resources/theme/src).

Prints one line per picture: package folder, name, width, height, extension (make.sh renders).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "resources", "theme", "src"))
import drawtheme  # noqa: E402

OUT = sys.argv[1] if len(sys.argv) > 1 else "svg"

THEMES = {
    "Ocean.tpa": {
        "title": "海洋世界",
        "tiles": ["#4fd1e8", "#1aa6c4", "#7aa8ff", "#4a72e8", "#48dcc0", "#13ab94"],
        "sky": ("#0b3d6e", "#1f78b4", "#7fd3f7"),
        "bar": ("#1aa6c4", "#0b6f8f"),
    },
    "Candy.tpa": {
        "title": "糖果乐园",
        "tiles": ["#ff8cc0", "#ec4f8f", "#b794ff", "#7c52e6", "#ffb347", "#ff7b1c"],
        "sky": ("#ffd7e8", "#fff1f6", "#fff4c7"),
        "bar": ("#ff8cc0", "#ec4f8f"),
    },
}

pictures = []


def write(folder, name, w, h, body, ext="png"):
    os.makedirs(os.path.join(OUT, folder), exist_ok=True)
    with open(os.path.join(OUT, folder, name + ".svg"), "w", encoding="utf-8") as f:
        if body.startswith("<svg"):
            f.write(body)
        else:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n</svg>\n'
                    % (w, h, w, h, body))
    pictures.append((folder, name, w, h, ext))


def ocean_background(w, h, sky, titled=True):
    b = ['<defs><linearGradient id="s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
         '<stop offset="0.6" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient></defs>' % sky,
         '<rect width="%d" height="%d" fill="url(#s)"/>' % (w, h)]
    for i in range(40):   # bubbles
        x = (i * 977) % w
        y = 120 + (i * 613) % (h - 160)
        b.append('<circle cx="%d" cy="%d" r="%d" fill="none" stroke="#ffffff" stroke-opacity="0.45" stroke-width="3"/>'
                 % (x, y, 5 + i % 9))
    for k, (x, y, c) in enumerate([(180, 600, "#ffa94d"), (560, 640, "#ffe066"), (980, 590, "#ff6b6b")]):
        b.append('<path d="M %d %d q 40 -30 80 0 q -40 30 -80 0 Z" fill="%s"/>'
                 '<path d="M %d %d l 24 -16 v 32 Z" fill="%s"/><circle cx="%d" cy="%d" r="4" fill="#1d3557"/>'
                 % (x, y, c, x + 78, y, c, x + 20, y - 4))
    b.append('<path d="M 0 %d Q 200 %d 400 %d T 800 %d T 1200 %d V %d H 0 Z" fill="#f4d58d"/>'
             % (h - 40, h - 80, h - 40, h - 40, h - 50, h))
    for x in (90, 320, 760, 1120):   # seaweed
        b.append('<path d="M %d %d Q %d %d %d %d Q %d %d %d %d" fill="none" stroke="#2f9e44" stroke-width="9" '
                 'stroke-linecap="round"/>' % (x, h - 40, x - 25, h - 110, x, h - 160, x + 25, h - 210, x, h - 260))
    if titled:   # the top left corner is free in this theme's layout
        b.append(drawtheme.text(40, 100, 40, "海洋世界", fill="#ffffff", anchor="start"))
    return "".join(b)


def candy_background(w, h, sky, titled=True):
    b = ['<defs><linearGradient id="s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
         '<stop offset="0.6" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient></defs>' % sky,
         '<rect width="%d" height="%d" fill="url(#s)"/>' % (w, h)]
    colours = ["#ff6b6b", "#ffa94d", "#69db7c", "#4dabf7", "#9775fa", "#ff8cc0"]
    for i in range(30):   # sweets
        x = 40 + (i * 811) % (w - 80)
        y = 110 + (i * 433) % (h - 220)
        c = colours[i % len(colours)]
        if i % 2:
            b.append('<circle cx="%d" cy="%d" r="14" fill="%s" fill-opacity="0.6"/>'
                     '<path d="M %d %d l -12 -8 v 16 Z M %d %d l 12 -8 v 16 Z" fill="%s" fill-opacity="0.6"/>'
                     % (x, y, c, x - 13, y, x + 13, y, c))
        else:
            b.append('<circle cx="%d" cy="%d" r="16" fill="#ffffff" fill-opacity="0.7"/>'
                     '<path d="M %d %d a 10 10 0 1 1 10 10" fill="none" stroke="%s" stroke-width="4" stroke-opacity="0.8"/>'
                     '<rect x="%d" y="%d" width="4" height="30" fill="#ffffff" fill-opacity="0.8"/>'
                     % (x, y, x - 6, y, c, x - 2, y + 16))
    b.append('<path d="M 0 %d Q 150 %d 300 %d T 600 %d T 900 %d T 1200 %d V %d H 0 Z" fill="#ff8cc0" fill-opacity="0.7"/>'
             % (h - 60, h - 110, h - 60, h - 60, h - 60, h - 70, h))
    if titled:   # the tiles are mirrored: the top right corner is free
        b.append(drawtheme.text(1160, 100, 40, "糖果乐园", fill="#ec4f8f", anchor="end"))
    return "".join(b)


def bar(light, deep):
    return ('<defs><linearGradient id="bar" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient></defs>'
            '<rect width="1200" height="146" fill="url(#bar)"/>'
            '<rect y="68" width="1200" height="4" fill="#ffffff" fill-opacity="0.8"/>' % (light, deep))


def title(deep, caption):
    return ('<circle cx="34" cy="36" r="26" fill="#ffffff" fill-opacity="0.95"/>'
            '<path d="M 40 22 L 27 36 L 40 50" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round" '
            'stroke-linejoin="round"/>' % deep
            + drawtheme.text(150, 49, 28, caption))


def main():
    for folder, theme in THEMES.items():
        palette = theme["tiles"]
        for i, key in enumerate(drawtheme.TILES):
            w, h, cap, sub, _, _, kind = drawtheme.TILES[key]
            light, deep = palette[(2 * i) % len(palette)], palette[(2 * i + 1) % len(palette)]
            drawtheme.TILES[key] = (w, h, cap, sub, light, deep, kind)
            write(folder, "%s_zh" % key, w, h, drawtheme.tile_svg(key))
        draw = ocean_background if folder.startswith("Ocean") else candy_background
        write(folder, "homebackground", 1200, 720, draw(1200, 720, theme["sky"]), "jpg")
        write(folder, "theme_background", 1200, 720, draw(1200, 720, theme["sky"], False), "jpg")
        write(folder, "topbarbg_theme", 1200, 146, bar(*theme["bar"]))
        write(folder, "title_theme_zh", 250, 72, title(theme["bar"][1], "换主题"))
        preview = draw(1200, 720, theme["sky"])
        write(folder, "themeicon", 265, 200,
              '<svg xmlns="http://www.w3.org/2000/svg" width="265" height="200" viewBox="0 0 1200 905">'
              '<rect width="1200" height="905" rx="100" fill="#ffffff"/>'
              '<g transform="translate(20 20) scale(0.9667)">%s</g>'
              '<rect x="20" y="730" width="1160" height="160" fill="#ffffff" fill-opacity="0.9"/>%s</svg>'
              % (preview, drawtheme.text(600, 845, 100, theme["title"], fill="#3d405b")))
    for p in pictures:
        print(*p)


if __name__ == "__main__":
    main()
