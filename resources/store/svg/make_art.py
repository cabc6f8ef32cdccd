#!/usr/bin/env python3
"""Draws the web store's pictures as SVG (beside this script) and renders them to PNG under the
resource paths the store loads (":/market/..." and the shortfall box's ":/public/..."). Rendering
uses ImageMagick's "convert" (or the program named by SVG2PNG, taking "in.svg out.png w h").
Palette and line weight follow the home screen's art."""
import math, os, subprocess

ORANGE, APRICOT, SUN, MINT, SKY, LAVENDER = "#ff8a3d", "#ffb347", "#ffd166", "#7bd389", "#4cc9f0", "#7b8cde"
INK, PLUM, ROSE = "#3d405b", "#4a4680", "#ef6f6c"
here = os.path.dirname(os.path.abspath(__file__))
root = os.path.join(here, "..")


def svg(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '<defs>%s</defs>\n%s\n</svg>\n' % (w, h, w, h, defs, body))


def grad(name, top, bottom):
    return ('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (name, top, bottom))


art = {}


def round_button(name, colour, glyph, active, suffix=None):
    """A 40 px round button (shown at 20 px in the list): a coloured disc with a white glyph;
    the hover picture is lighter with a white ring; the switched-off one is pale grey."""
    body = ['<circle cx="20" cy="20" r="18" fill="url(#g)"/>',
            '<circle cx="20" cy="20" r="18" fill="none" stroke="%s" stroke-width="3"/>'
            % ("#ffffff" if active else INK) if active else "",
            glyph]
    shade = grad("g", colour if not active else SUN, colour)
    if suffix is None:
        suffix = "_activ" if active else ""
    art["market/%s%s.png" % (name, suffix)] = (40, 40, svg(40, 40, "\n".join(body), shade))


glyphs = {
    "pause": (SKY, '<rect x="13" y="12" width="5" height="16" rx="2" fill="#fff"/><rect x="22" y="12" width="5" height="16" rx="2" fill="#fff"/>'),
    "start": (MINT, '<path d="M15 11 L29 20 L15 29 Z" fill="#fff" stroke="#fff" stroke-width="2" stroke-linejoin="round"/>'),
    "open": (ORANGE, '<path d="M11 15 L17 15 L19 13 L29 13 L29 28 L11 28 Z" fill="#fff" stroke="#fff" stroke-width="2" stroke-linejoin="round"/>'
                     '<path d="M14 19 L29 19" stroke="%s" stroke-width="2"/>' % ORANGE),
    "delete": (ROSE, '<path d="M13 13 L27 27 M27 13 L13 27" stroke="#fff" stroke-width="4" stroke-linecap="round"/>'),
    "uninstall": (LAVENDER, '<path d="M13 15 L27 15 M17 15 L17 12 L23 12 L23 15 M15 15 L16 29 L24 29 L25 15" fill="none" stroke="#fff" stroke-width="2.5" stroke-linejoin="round" stroke-linecap="round"/>'),
}
for name, (colour, glyph) in glyphs.items():
    round_button(name, colour, glyph, False)
    round_button(name, colour, glyph, True)
    round_button(name, "#d5d8e0", glyph, False, "_off")


def arrow(direction):
    # Toolbar arrows: a rounded white chevron on a plum disc.
    if direction == "back":
        path = "M23 11 L14 20 L23 29"
    else:
        path = "M17 11 L26 20 L17 29"
    return svg(40, 40, '<circle cx="20" cy="20" r="17" fill="%s"/>'
                       '<path d="%s" fill="none" stroke="#fff" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>'
               % (PLUM, path))


art["market/back.png"] = (40, 40, arrow("back"))
art["market/forward.png"] = (40, 40, arrow("forward"))
art["market/refresh.png"] = (40, 40, svg(40, 40,
    '<circle cx="20" cy="20" r="17" fill="%s"/>'
    '<path d="M28 20 A8 8 0 1 1 25.6 14.3" fill="none" stroke="#fff" stroke-width="3.5" stroke-linecap="round"/>'
    '<path d="M22 10 L28 13 L24 18 Z" fill="#fff" stroke="#fff" stroke-width="1.5" stroke-linejoin="round"/>' % PLUM))


def downloads(active):
    fill = "url(#g)"
    return svg(40, 40, "\n".join([
        '<rect x="4" y="4" width="32" height="32" rx="9" fill="%s"/>' % fill,
        '<path d="M20 10 L20 23 M14 18 L20 24 L26 18" fill="none" stroke="#fff" stroke-width="3.5" stroke-linecap="round" stroke-linejoin="round"/>',
        '<path d="M12 28 L28 28" stroke="#fff" stroke-width="3.5" stroke-linecap="round"/>',
    ]), grad("g", SUN if active else APRICOT, ORANGE))


art["market/downloads.png"] = (40, 40, downloads(False))
art["market/downloads_activ.png"] = (40, 40, downloads(True))

arcs = []
for i, colour in enumerate([ORANGE, APRICOT, SUN, MINT, SKY]):
    a0 = -math.pi / 2 + i * 2 * math.pi / 6
    a1 = a0 + 2 * math.pi / 6 - 0.16
    arcs.append('<path d="M%.2f %.2f A17 17 0 0 1 %.2f %.2f" fill="none" stroke="%s" stroke-width="6" '
                'stroke-linecap="round"/>' % (24 + 17 * math.cos(a0), 24 + 17 * math.sin(a0),
                                              24 + 17 * math.cos(a1), 24 + 17 * math.sin(a1), colour))
art["market/loading.png"] = (48, 48, svg(48, 48, "\n".join(arcs)))

# The shortfall box: a plum card with a soft top light, a golden coin and a sunny button.
art["public/mesagebox_bg.png"] = (550, 350, svg(550, 350, "\n".join([
    '<rect x="6" y="10" width="538" height="334" rx="28" fill="%s" fill-opacity="0.25"/>' % INK,
    '<rect x="2" y="2" width="538" height="334" rx="28" fill="url(#card)"/>',
    '<rect x="2" y="2" width="538" height="334" rx="28" fill="none" stroke="#fff" stroke-opacity="0.35" stroke-width="3"/>',
    '<circle cx="500" cy="40" r="60" fill="#fff" fill-opacity="0.06"/>',
    '<circle cx="60" cy="300" r="40" fill="#fff" fill-opacity="0.05"/>',
]), grad("card", "#6b67a8", PLUM)))
art["public/coin_icon.png"] = (48, 48, svg(48, 48, "\n".join([
    '<circle cx="24" cy="24" r="21" fill="url(#coin)" stroke="#e09b2d" stroke-width="3"/>',
    '<circle cx="24" cy="24" r="13" fill="none" stroke="#fff" stroke-opacity="0.7" stroke-width="2.5"/>',
    '<path d="M24 16 L24 32 M19 20 L29 20" stroke="#fff" stroke-width="3" stroke-linecap="round"/>',
]), grad("coin", SUN, APRICOT)))
art["public/button.png"] = (160, 48, svg(160, 48, "\n".join([
    '<rect x="2" y="4" width="156" height="42" rx="21" fill="%s" fill-opacity="0.3"/>' % INK,
    '<rect x="2" y="2" width="156" height="40" rx="20" fill="url(#b)"/>',
]), grad("b", APRICOT, ORANGE)))


def render(svg_path, png_path, w, h):
    tool = os.environ.get("SVG2PNG")
    if tool:
        subprocess.check_call([tool, svg_path, png_path, str(w), str(h)])
    else:
        subprocess.check_call(["convert", "-background", "none", "-density", "96", svg_path,
                               "-resize", "%dx%d!" % (w, h), "PNG32:" + png_path])


names = []
for name, (w, h, text) in sorted(art.items()):
    svg_path = os.path.join(here, name.replace("/", "_").replace(".png", ".svg"))
    with open(svg_path, "w") as f:
        f.write(text)
    png_path = os.path.join(root, name)
    os.makedirs(os.path.dirname(png_path), exist_ok=True)
    render(svg_path, png_path, w, h)
    names.append(name)

with open(os.path.join(root, "store.qrc"), "w") as f:
    f.write("<RCC>\n  <qresource prefix=\"/\">\n")
    for name in names:
        f.write("    <file>%s</file>\n" % name)
    f.write("  </qresource>\n</RCC>\n")
