#!/usr/bin/env python3
"""Draws the list layouts' pictures as SVG (beside this script) and renders them to PNG under
the resource paths the layouts load (":/contview_new_qrc/..."): the frame of the framed list
(v3_bg.png, 1120 x 630, its inner corner at (46, 58)), the five frames of the lever
(switch/lever-0.png ... lever-4.png) and the sub-item menu's panel (menuListbg.png).
Rendering needs SVG2PNG ("in.svg out.png width height"; the committed PNGs were rendered with a
few lines of Qt around QSvgRenderer).
Palette and line weight follow the widget kit's art."""
import math, os, subprocess

ORANGE, APRICOT, SUN, MINT, SKY, LAVENDER = "#ff8a3d", "#ffb347", "#ffd166", "#7bd389", "#4cc9f0", "#7b8cde"
INK = "#3d405b"
here = os.path.dirname(os.path.abspath(__file__))
root = os.path.join(here, "..")


def svg(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '<defs>%s</defs>\n%s\n</svg>\n' % (w, h, w, h, defs, body))


art = {}

# The frame: a warm paper backdrop with a few soft dots and a green hill at the foot, and a
# white reading sheet whose top-left inner corner is (46, 58).
dots = []
for i, (x, y, r, c) in enumerate([(90, 24, 9, SUN), (300, 30, 6, SKY), (520, 22, 8, MINT), (760, 28, 6, LAVENDER),
                                  (1010, 22, 9, APRICOT), (20, 320, 7, SKY), (1100, 300, 7, SUN)]):
    dots.append('<circle cx="%d" cy="%d" r="%d" fill="%s" fill-opacity="0.55"/>' % (x, y, r, c))
art["v3_bg.png"] = (1120, 630, svg(1120, 630, "\n".join([
    '<rect width="1120" height="630" fill="url(#paper)"/>',
    "\n".join(dots),
    '<path d="M0 600 Q280 560 560 598 T1120 590 L1120 630 L0 630 Z" fill="%s" fill-opacity="0.55"/>' % MINT,
    '<rect x="36" y="50" width="1048" height="550" rx="22" fill="%s" fill-opacity="0.16"/>' % INK,
    '<rect x="36" y="46" width="1048" height="548" rx="22" fill="#fff" stroke="%s" stroke-width="3"/>' % SKY,
    '<rect x="36" y="46" width="1048" height="10" rx="5" fill="%s" fill-opacity="0.35"/>' % SKY,
]), '<linearGradient id="paper" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fff6e0"/>'
    '<stop offset="1" stop-color="#ffe9c2"/></linearGradient>'))

# The lever: a rounded base at the foot and a stick with an orange knob that turns from
# upright-left (frame 0) to down-right (frame 4).
for i in range(5):
    angle = math.radians(-20 + i * 40 / 4)
    bx, by = 35, 120
    kx, ky = bx + 58 * math.sin(angle), by - 58 * math.cos(angle)
    glow = MINT if i == 4 else SKY
    art["switch/lever-%d.png" % i] = (70, 150, svg(70, 150, "\n".join([
        '<rect x="11" y="108" width="48" height="34" rx="14" fill="%s" fill-opacity="0.18"/>' % INK,
        '<rect x="11" y="104" width="48" height="34" rx="14" fill="%s" stroke="#fff" stroke-width="3"/>' % glow,
        '<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" stroke-width="7" stroke-linecap="round"/>'
        % (bx, by, kx, ky, INK),
        '<circle cx="%.1f" cy="%.1f" r="13" fill="url(#knob)" stroke="#fff" stroke-width="3"/>' % (kx, ky),
        '<circle cx="%.1f" cy="%.1f" r="4" fill="#fff" fill-opacity="0.7"/>' % (kx - 5, ky - 5),
    ]), '<linearGradient id="knob" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
        '<stop offset="1" stop-color="%s"/></linearGradient>' % (APRICOT, ORANGE)))

# The menu panel: a deep ink card with rounded corners, a light rim and a sky stripe at the
# left edge; white row titles stand on it.
art["menuListbg.png"] = (320, 560, svg(320, 560, "\n".join([
    '<rect x="4" y="4" width="312" height="552" rx="24" fill="%s" fill-opacity="0.92" stroke="#fff" '
    'stroke-opacity="0.8" stroke-width="3"/>' % INK,
    '<rect x="14" y="30" width="6" height="500" rx="3" fill="%s" fill-opacity="0.8"/>' % SKY,
]), ""))

renderer = os.environ.get("SVG2PNG")
for path, (w, h, text) in art.items():
    source = os.path.join(here, path.replace("/", "_").replace(".png", ".svg"))
    with open(source, "w") as f:
        f.write(text)
    target = os.path.join(root, path)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    if renderer:
        subprocess.run([renderer, source, target, str(w), str(h)], check=True)
