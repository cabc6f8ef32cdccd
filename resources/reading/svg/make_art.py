#!/usr/bin/env python3
"""Draws the reading pages' pictures (the channel reader's paper background, its title tab,
the separator rule and the six frames of the loading mark) as SVG beside this script and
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

renderer = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("SVG2PNG")
for path, (w, h, text) in art.items():
    source = os.path.join(here, path.replace("/", "_").replace(".png", ".svg"))
    with open(source, "w") as f:
        f.write(text)
    if renderer:
        target = os.path.join(root, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        subprocess.run([renderer, source, target, str(w), str(h)], check=True)
