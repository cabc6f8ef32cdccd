#!/usr/bin/env python3
"""Draws the reading pages' pictures (the channel reader's paper background, its title tab,
the separator rule, the six frames of the loading mark, the shelf's tile frames and buttons,
and the channel picker's panel, add buttons and markers) as SVG beside this script and
renders them to PNG under the resource paths the pages load. make.sh builds the renderer
(resources/theme/src/svgrender.cpp) and runs this script.
Palette and line weight follow the home screen and the widget kit."""
import math, os, subprocess, sys

ORANGE, APRICOT, SUN, MINT, SKY, LAVENDER = "#ff8a3d", "#ffb347", "#ffd166", "#7bd389", "#4cc9f0", "#7b8cde"
INK, CREAM = "#3d405b", "#fffaf0"
here = os.path.dirname(os.path.abspath(__file__))
root = os.path.join(here, "..")


def svg(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '<defs>%s</defs>\n%s\n</svg>\n' % (w, h, w, h, defs, body))


def grad(name, top, bottom, horizontal=False):
    x2, y2 = ("1", "0") if horizontal else ("0", "1")
    return ('<linearGradient id="%s" x1="0" y1="0" x2="%s" y2="%s"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (name, x2, y2, top, bottom))


art = {}

# Paper: cream with a faint warm top, a few soft dots in the corners.
dots = []
for i, (x, y, r, c) in enumerate(((60, 900, 46, SUN), (130, 930, 22, MINT), (1540, 60, 40, SKY),
                                  (1480, 30, 18, LAVENDER), (1560, 920, 30, APRICOT))):
    dots.append('<circle cx="%d" cy="%d" r="%d" fill="%s" opacity="0.18"/>' % (x, y, r, c))
art["resource/wihteback.png"] = (1600, 960, svg(1600, 960, "\n".join([
    '<rect width="1600" height="960" fill="url(#p)"/>',
    '<rect y="0" width="1600" height="96" fill="url(#t)"/>'] + dots),
    grad("p", "#fffdf7", CREAM) + '<linearGradient id="t" x1="0" y1="0" x2="0" y2="1">'
    '<stop offset="0" stop-color="%s" stop-opacity="0.22"/><stop offset="1" stop-color="%s" stop-opacity="0"/>'
    '</linearGradient>' % (APRICOT, APRICOT)))

# Title tab hanging from the top edge.
art["resource/title_backpic.png"] = (250, 80, svg(250, 80, "\n".join([
    '<path d="M6 0 H244 V52 Q244 74 222 74 H28 Q6 74 6 52 Z" fill="#fff" stroke="%s" stroke-width="4"/>' % APRICOT,
    '<path d="M18 0 H232 V48 Q232 62 218 62 H32 Q18 62 18 48 Z" fill="url(#g)"/>',
    '<circle cx="34" cy="30" r="5" fill="%s"/>' % SUN,
    '<circle cx="216" cy="30" r="5" fill="%s"/>' % SUN]),
    grad("g", "#fff3de", "#ffe3b8")))

# Separator rule: soft ink, scaled to any length.
art["resource/blackslip.png"] = (300, 4, svg(300, 4,
    '<rect width="300" height="4" fill="%s" opacity="0.28"/>' % INK))

# Loading mark: six dots round a ring, the bright one moving on each frame.
colours = [ORANGE, APRICOT, SUN, MINT, SKY, LAVENDER]
for frame in range(6):
    parts = ['<circle cx="20" cy="20" r="17" fill="#fff" stroke="%s" stroke-width="2" opacity="0.9"/>' % APRICOT]
    for i in range(6):
        a = -math.pi / 2 + i * math.pi / 3
        x, y = 20 + 10 * math.cos(a), 20 + 10 * math.sin(a)
        lead = (i - frame) % 6
        r = 4.2 if lead == 0 else 3.0 if lead == 5 else 2.4
        op = 1.0 if lead == 0 else 0.75 if lead == 5 else 0.4
        parts.append('<circle cx="%.2f" cy="%.2f" r="%.1f" fill="%s" opacity="%.2f"/>' % (x, y, r, colours[i], op))
    art["resource/progress%d.png" % frame] = (40, 40, svg(40, 40, "\n".join(parts)))

# Shelf tile frame: a rounded card edge with a cream band for the channel name; the middle
# stays clear so the channel picture shows through. The pressed frame warms the whole card.
def tile_frame(pressed):
    band = "#ffe3b8" if pressed else "#fffaf0"
    edge = ORANGE if pressed else APRICOT
    parts = ['<rect x="5" y="148" width="182" height="40" rx="10" fill="%s"/>' % band,
             '<rect x="5" y="3" width="182" height="185" rx="18" fill="none" stroke="%s" stroke-width="5"/>' % edge]
    if pressed:
        parts.append('<rect x="8" y="6" width="176" height="142" rx="14" fill="%s" opacity="0.22"/>' % ORANGE)
    return svg(192, 192, "\n".join(parts))
art["resource/subscr_icon_backgr.png"] = (192, 192, tile_frame(False))
art["resource/subscr_icon_backgr_v.png"] = (192, 192, tile_frame(True))

# Title bar buttons: a round "add" and a round "back".
art["resource/subscr_add.png"] = (90, 90, svg(90, 90, "\n".join([
    '<circle cx="45" cy="45" r="40" fill="url(#g)" stroke="#fff" stroke-width="4"/>',
    '<path d="M45 24 V66 M24 45 H66" stroke="#fff" stroke-width="9" stroke-linecap="round"/>']),
    grad("g", APRICOT, ORANGE)))
art["resource/subscr_back.png"] = (90, 90, svg(90, 90, "\n".join([
    '<circle cx="45" cy="45" r="40" fill="url(#g)" stroke="#fff" stroke-width="4"/>',
    '<path d="M52 24 L31 45 L52 66" fill="none" stroke="#fff" stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>']),
    grad("g", SKY, LAVENDER)))

# The picker's panel: a cream sheet with a soft shadow on its left edge.
art["resource/add_half_background.png"] = (800, 960, svg(800, 960, "\n".join([
    '<rect width="800" height="960" fill="url(#p)"/>',
    '<rect width="14" height="960" fill="url(#s)"/>',
    '<circle cx="740" cy="900" r="40" fill="%s" opacity="0.15"/>' % MINT,
    '<circle cx="700" cy="60" r="26" fill="%s" opacity="0.15"/>' % SKY]),
    grad("p", "#fffdf7", CREAM) + grad("s", "#c9c2b4", "#fffdf7", True)))

# Add buttons of a channel row: "add" (plus) and "on the shelf" (tick).
art["resource/content_add_add_selected@2x.png"] = (80, 80, svg(80, 80, "\n".join([
    '<circle cx="40" cy="40" r="34" fill="#fff" stroke="%s" stroke-width="5"/>' % ORANGE,
    '<path d="M40 24 V56 M24 40 H56" stroke="%s" stroke-width="7" stroke-linecap="round"/>' % ORANGE])))
art["resource/content_add_succes@2x.png"] = (80, 80, svg(80, 80, "\n".join([
    '<circle cx="40" cy="40" r="34" fill="%s" stroke="#fff" stroke-width="4"/>' % MINT,
    '<path d="M25 41 L36 52 L56 29" fill="none" stroke="#fff" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>'])))

# The current subject's marker and the chosen grade's tab.
art["resource/information.png"] = (90, 90, svg(90, 90, "\n".join([
    '<circle cx="45" cy="45" r="22" fill="%s"/>' % SUN,
    '<circle cx="45" cy="45" r="9" fill="#fff"/>'])))
green = svg(100, 90, '<rect x="4" y="6" width="92" height="78" rx="16" fill="%s" opacity="0.85"/>' % MINT)
art["resource/green.png"] = (100, 90, green)
art["resource/green.PNG"] = (100, 90, green)

# A tile's delete button.
art["image/delete.png"] = (42, 42, svg(42, 42, "\n".join([
    '<circle cx="21" cy="21" r="18" fill="#ef476f" stroke="#fff" stroke-width="3"/>',
    '<path d="M14 14 L28 28 M28 14 L14 28" stroke="#fff" stroke-width="4.5" stroke-linecap="round"/>'])))

renderer = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("SVG2PNG")
for path, (w, h, text) in art.items():
    source = os.path.join(here, path.replace("/", "_").replace(".png", ".svg").replace(".PNG", "_upper.svg"))
    with open(source, "w") as f:
        f.write(text)
    if renderer:
        target = os.path.join(root, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        subprocess.run([renderer, source, target, str(w), str(h)], check=True)
