#!/usr/bin/env python3
"""Draws the course screens' pictures (lesson, comment and homework rows, the empty-list
button) as SVG beside this script and renders them to PNG under the resource paths the
widgets load (":/myCourse/..."). make.sh builds the renderer (resources/theme/src/svgrender.cpp)
and runs this script. Palette and line weight follow the home screen and the widget kit."""
import os, subprocess, sys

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

# Rows of the lesson, comment and homework lists: cream and a pale mint on alternate rows, a
# soft separator at the bottom, and a warm gradient while pressed.
art["myCourse/longItembg.png"] = (1000, 80, svg(1000, 80, "\n".join([
    '<rect width="1000" height="80" fill="%s"/>' % CREAM,
    '<rect x="0" y="76" width="1000" height="4" fill="#f3e3c3"/>'])))
art["myCourse/longItembg_active.png"] = (1000, 80, svg(1000, 80, "\n".join([
    '<rect width="1000" height="80" fill="#eaf8ec"/>',
    '<rect x="0" y="76" width="1000" height="4" fill="#cfe9d3"/>'])))
art["myCourse/longItembg_pre.png"] = (1000, 80, svg(1000, 80,
    '<rect width="1000" height="80" fill="url(#p)"/>', grad("p", APRICOT, ORANGE)))
# The button of an empty list ("Add comment", "Discuss now"): a green pill with a white rim.
art["myCourse/pagebutton_bg.png"] = (120, 48, svg(120, 48,
    '<rect x="2" y="2" width="116" height="44" rx="22" fill="url(#b)" stroke="#fff" stroke-width="3"/>',
    grad("b", "#9be3a6", "#4fbf63")))

renderer = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("SVG2PNG")
for path, (w, h, text) in art.items():
    source = os.path.join(here, path.replace("/", "_").replace(".png", ".svg"))
    with open(source, "w") as f:
        f.write(text)
    if renderer:
        target = os.path.join(root, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        subprocess.run([renderer, source, target, str(w), str(h)], check=True)
