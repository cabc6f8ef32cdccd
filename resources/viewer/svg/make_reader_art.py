#!/usr/bin/env python3
"""Draws the reader window's own pictures as SVG (beside this script) and renders them to PNG
under the resource paths the window loads: the big loading ring (":/contview_new_qrc/loading.png")
and the close button (":/appsdes/icon/close.png"). Rendering needs SVG2PNG as for make_art.py.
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

# The page's loading ring: six coloured arcs with soft gaps around a white disc, turned by the
# indicator while the item is fetched.
arcs = ['<circle cx="48" cy="48" r="44" fill="#fff" fill-opacity="0.92"/>']
for i, colour in enumerate([ORANGE, APRICOT, SUN, MINT, SKY, LAVENDER]):
    a0 = -math.pi / 2 + i * 2 * math.pi / 6
    a1 = a0 + 2 * math.pi / 6 - 0.22
    arcs.append('<path d="M%.2f %.2f A32 32 0 0 1 %.2f %.2f" fill="none" stroke="%s" stroke-width="9" '
                'stroke-linecap="round"/>' % (48 + 32 * math.cos(a0), 48 + 32 * math.sin(a0),
                                              48 + 32 * math.cos(a1), 48 + 32 * math.sin(a1), colour))
art["contview_new_qrc/loading.png"] = (96, 96, svg(96, 96, "\n".join(arcs)))

# The reader window's close button: a round orange button with a white cross and a soft shadow.
art["appsdes/icon/close.png"] = (56, 56, svg(56, 56, "\n".join([
    '<circle cx="28" cy="30" r="24" fill="%s" fill-opacity="0.22"/>' % INK,
    '<circle cx="28" cy="27" r="24" fill="url(#btn)" stroke="#fff" stroke-width="3"/>',
    '<path d="M19 18 L37 36 M37 18 L19 36" stroke="#fff" stroke-width="6" stroke-linecap="round"/>',
]), '<linearGradient id="btn" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
    '<stop offset="1" stop-color="%s"/></linearGradient>' % (APRICOT, ORANGE)))

renderer = os.environ.get("SVG2PNG")
for path, (w, h, text) in art.items():
    source = os.path.join(here, path.replace("/", "_").replace(".png", ".svg"))
    with open(source, "w") as f:
        f.write(text)
    if renderer:
        target = os.path.join(root, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        subprocess.run([renderer, source, target, str(w), str(h)], check=True)
