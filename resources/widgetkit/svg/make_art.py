#!/usr/bin/env python3
"""Draws the widget kit's pictures as SVG (beside this script) and renders them to PNG under
the resource paths the widgets load. Rendering needs an SVG renderer taking
"in.svg out.png width height": set SVG2PNG (the committed PNGs were rendered with a few lines of
Qt around QSvgRenderer). Palette: the client's friendly colours."""
import math, os, subprocess

ORANGE, APRICOT, SUN, MINT, SKY, LAVENDER = "#ff8a3d", "#ffb347", "#ffd166", "#7bd389", "#4cc9f0", "#7b8cde"
INK = "#3d405b"
here = os.path.dirname(os.path.abspath(__file__))
root = os.path.join(here, "..")


def star_points(cx, cy, outer, inner, n=5):
    pts = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / n
        pts.append("%.2f,%.2f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return " ".join(pts)


def svg(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '<defs>%s</defs>\n%s\n</svg>\n' % (w, h, w, h, defs, body))


def grad(name, top, bottom):
    return ('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (name, top, bottom))


art = {}

# The notice frame: a soft shade over the screen and a rounded card in the middle (design
# 1600 x 960; title at 620,300, text at 600,500, close button at 1065,135).
art["image/infofram.png"] = (1600, 960, svg(1600, 960, "\n".join([
    '<rect width="1600" height="960" fill="#1d2340" fill-opacity="0.55"/>',
    '<rect x="548" y="168" width="600" height="680" rx="48" fill="#000" fill-opacity="0.18"/>',
    '<rect x="540" y="156" width="600" height="680" rx="48" fill="url(#card)" stroke="#fff" stroke-width="8"/>',
    '<rect x="540" y="156" width="600" height="120" rx="48" fill="#fff" fill-opacity="0.12"/>',
    '<circle cx="840" cy="270" r="62" fill="%s" stroke="#fff" stroke-width="8"/>' % SUN,
    '<circle cx="818" cy="258" r="8" fill="%s"/><circle cx="862" cy="258" r="8" fill="%s"/>' % (INK, INK),
    '<path d="M816 296 Q840 280 864 296" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>' % INK,
    '<circle cx="610" cy="780" r="14" fill="%s"/><circle cx="650" cy="800" r="9" fill="%s"/>' % (SUN, MINT),
    '<circle cx="1070" cy="790" r="12" fill="%s"/><circle cx="1100" cy="760" r="7" fill="%s"/>' % (SKY, ORANGE),
    '<polygon points="%s" fill="%s"/>' % (star_points(600, 220, 18, 8), SUN),
]), grad("card", "#8e9cf0", LAVENDER)))

# Close button of the notice: a white disc with an orange ring and a cross.
art["image/settingscancel.png"] = (128, 128, svg(128, 128, "\n".join([
    '<circle cx="64" cy="64" r="54" fill="#fff" stroke="%s" stroke-width="10"/>' % ORANGE,
    '<path d="M44 44 L84 84 M84 44 L44 84" stroke="%s" stroke-width="13" stroke-linecap="round"/>' % ORANGE,
])))

# Rating stars: an empty and a filled one.
art["public/stars.png"] = (80, 76, svg(80, 76,
    '<polygon points="%s" fill="#eceff4" stroke="#b8bfcc" stroke-width="4" stroke-linejoin="round"/>'
    % star_points(40, 41, 36, 15)))
art["public/starsSel.png"] = (80, 76, svg(80, 76,
    '<polygon points="%s" fill="url(#sun)" stroke="%s" stroke-width="4" stroke-linejoin="round"/>'
    % (star_points(40, 41, 36, 15), ORANGE), grad("sun", "#ffe08a", APRICOT)))

# Play and download button of the link rows.
ring = '<circle cx="44" cy="44" r="38" fill="#fff" stroke="%s" stroke-width="6"/>'
art["appsdes/icon/loading1_bg.png"] = (88, 88, svg(88, 88, "\n".join([
    ring % "#d6dcf5",
    '<path d="M44 6 A38 38 0 0 1 82 44" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>' % SKY,
    '<path d="M44 26 L44 56 M32 45 L44 58 L56 45" fill="none" stroke="%s" stroke-width="7" '
    'stroke-linecap="round" stroke-linejoin="round"/>' % SKY,
])))
art["appsdes/icon/loading2_stop_bg.png"] = (88, 88, svg(88, 88, "\n".join([
    ring % "#d6dcf5",
    '<path d="M44 6 A38 38 0 1 1 10 61" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>' % ORANGE,
    '<rect x="31" y="31" width="26" height="26" rx="5" fill="%s"/>' % ORANGE,
])))
art["appsdes/icon/down_icon.png"] = (88, 88, svg(88, 88, "\n".join([
    '<circle cx="44" cy="44" r="40" fill="url(#mint)"/>',
    '<path d="M44 22 L44 58 M28 44 L44 60 L60 44" fill="none" stroke="#fff" stroke-width="8" '
    'stroke-linecap="round" stroke-linejoin="round"/>',
    '<path d="M26 68 L62 68" stroke="#fff" stroke-width="6" stroke-linecap="round"/>',
]), grad("mint", "#9be3a6", "#4fb868")))

# The single busy picture that turns: a ring of colour with one gap.
arcs = []
for i, colour in enumerate([ORANGE, APRICOT, SUN, MINT, SKY]):
    a0 = -math.pi / 2 + i * 2 * math.pi / 6
    a1 = a0 + 2 * math.pi / 6 - 0.12
    arcs.append('<path d="M%.2f %.2f A36 36 0 0 1 %.2f %.2f" fill="none" stroke="%s" stroke-width="12" '
                'stroke-linecap="round"/>' % (48 + 36 * math.cos(a0), 48 + 36 * math.sin(a0),
                                              48 + 36 * math.cos(a1), 48 + 36 * math.sin(a1), colour))
art["appsdes/loading.png"] = (96, 96, svg(96, 96, "\n".join(arcs)))

# Samples for the gallery: a nine-slice button frame, a picture button, icons and a corner mark.
art["widgetkit/sample/button_frame.png"] = (48, 48, svg(48, 48,
    '<rect x="2" y="2" width="44" height="44" rx="14" fill="url(#b)" stroke="#fff" stroke-width="3"/>',
    grad("b", APRICOT, ORANGE)))
art["widgetkit/sample/button_play.png"] = (160, 64, svg(160, 64, "\n".join([
    '<rect x="2" y="2" width="156" height="60" rx="30" fill="url(#s)" stroke="#fff" stroke-width="4"/>',
    '<polygon points="68,18 68,46 94,32" fill="#fff"/>']), grad("s", "#7fdcf7", "#2fa9d6")))
art["widgetkit/sample/tab_line.png"] = (60, 8, svg(60, 8,
    '<rect x="0" y="0" width="60" height="8" rx="4" fill="%s"/>' % ORANGE))
art["widgetkit/sample/corner_new.png"] = (64, 64, svg(64, 64, "\n".join([
    '<polygon points="0,0 64,0 64,64" fill="%s"/>' % ORANGE,
    '<polygon points="%s" fill="#fff"/>' % star_points(46, 18, 11, 5)])))
icons = {
    "book": (SKY, '<path d="M22 30 Q40 22 48 32 Q56 22 74 30 L74 70 Q56 62 48 72 Q40 62 22 70 Z" '
                  'fill="#fff"/><path d="M48 32 L48 72" stroke="%s" stroke-width="3"/>' % SKY),
    "music": (LAVENDER, '<path d="M40 68 L40 28 L70 22 L70 60" fill="none" stroke="#fff" stroke-width="6" '
                        'stroke-linejoin="round"/><circle cx="34" cy="68" r="9" fill="#fff"/>'
                        '<circle cx="64" cy="60" r="9" fill="#fff"/>'),
    "paint": (MINT, '<circle cx="48" cy="48" r="26" fill="#fff"/><circle cx="38" cy="40" r="6" fill="%s"/>'
                    '<circle cx="54" cy="36" r="6" fill="%s"/><circle cx="62" cy="52" r="6" fill="%s"/>'
                    '<circle cx="44" cy="60" r="7" fill="%s"/>' % (ORANGE, SUN, SKY, MINT)),
    "maths": (APRICOT, '<path d="M28 36 L44 36 M36 28 L36 44 M54 36 L70 36 M30 58 L42 70 M42 58 L30 70 '
                       'M54 60 L70 60 M54 68 L70 68" stroke="#fff" stroke-width="6" stroke-linecap="round"/>'),
}
for name, (colour, glyph) in icons.items():
    art["widgetkit/sample/icon_%s.png" % name] = (96, 96, svg(96, 96,
        '<rect x="4" y="4" width="88" height="88" rx="22" fill="%s"/>%s' % (colour, glyph)))

renderer = os.environ.get("SVG2PNG")
for path, (w, h, text) in art.items():
    source = os.path.join(here, path.replace("/", "_").replace(".png", ".svg"))
    with open(source, "w") as f:
        f.write(text)
    if renderer:
        target = os.path.join(root, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        subprocess.run([renderer, source, target, str(w), str(h)], check=True)
