#!/usr/bin/env python3
"""Draws the reader's pictures as SVG (beside this script) and renders them to PNG under the
resource paths the reader loads (prefix ":/contview_new_qrc/"). Rendering needs an SVG renderer
taking "in.svg out.png width height": set SVG2PNG (the committed PNGs were rendered with a few
lines of Qt around QSvgRenderer). Palette and line weight follow the widget kit's art."""
import math, os, subprocess

ORANGE, APRICOT, SUN, MINT, SKY, LAVENDER = "#ff8a3d", "#ffb347", "#ffd166", "#7bd389", "#4cc9f0", "#7b8cde"
INK = "#3d405b"
PLUM = "#4a4680"
here = os.path.dirname(os.path.abspath(__file__))
root = os.path.join(here, "..", "contview_new_qrc")


def svg(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '<defs>%s</defs>\n%s\n</svg>\n' % (w, h, w, h, defs, body))


def grad(name, top, bottom):
    return ('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (name, top, bottom))


art = {}

# The small spinner of a picture that is still loading: a ring of five colours with one gap.
arcs = []
for i, colour in enumerate([ORANGE, APRICOT, SUN, MINT, SKY]):
    a0 = -math.pi / 2 + i * 2 * math.pi / 6
    a1 = a0 + 2 * math.pi / 6 - 0.16
    arcs.append('<path d="M%.2f %.2f A17 17 0 0 1 %.2f %.2f" fill="none" stroke="%s" stroke-width="6" '
                'stroke-linecap="round"/>' % (24 + 17 * math.cos(a0), 24 + 17 * math.sin(a0),
                                              24 + 17 * math.cos(a1), 24 + 17 * math.sin(a1), colour))
art["loading_smal.png"] = (48, 48, svg(48, 48, "\n".join(arcs)))

# The type badge's picture: an open book on an orange tag, with room before the text.
art["type.png"] = (40, 32, svg(40, 32, "\n".join([
    '<rect x="1" y="1" width="30" height="30" rx="8" fill="url(#tag)"/>',
    '<path d="M6 10 Q11 7 16 10 Q21 7 26 10 L26 24 Q21 21 16 24 Q11 21 6 24 Z" fill="#fff"/>',
    '<path d="M16 10 L16 24" stroke="%s" stroke-width="2"/>' % ORANGE,
]), grad("tag", APRICOT, ORANGE)))

# Selection handles: a drop pointing up at the selected text, its centre line on the edge.
def handle(w, h, stroke):
    r = w / 2 - stroke
    cy = h - r - stroke
    return svg(w, h, "\n".join([
        '<path d="M%.1f %.1f L%.1f %.1f A%.1f %.1f 0 1 1 %.1f %.1f Z" fill="url(#drop)" stroke="#fff" '
        'stroke-width="%d" stroke-linejoin="round"/>' % (w / 2, stroke, w / 2 + r * 0.72, cy - r * 0.7,
                                                        r, r, w / 2 - r * 0.72, cy - r * 0.7, stroke),
        '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#fff" fill-opacity="0.85"/>' % (w / 2, cy, r * 0.35),
    ]), grad("drop", SKY, "#2f9fd0"))
art["cursor1.png"] = (28, 44, handle(28, 44, 2))
art["cursor2.png"] = (20, 32, handle(20, 32, 2))

# Menu pieces: a rounded dark bar cut into items; the pressed item turns sunny. The body fills
# the upper part, a soft shadow the rest, so the text baseline at half height sits in the body.
def piece(kind, w, h, pressed):
    body = h - 8
    fill = "url(#press)" if pressed else "url(#bar)"
    defs = grad("bar", "#6b67a8", PLUM) + grad("press", "#ffe08a", SUN)
    r = 14 if h > 48 else 11
    left = kind == "left"
    right = kind == "right"
    # Shape: rounded on the outer side of the end pieces only.
    x0, x1 = 0, w
    path = []
    if left:
        path.append("M%d 0 L%d 0 L%d %d L%d %d A%d %d 0 0 1 %d %d L%d %d A%d %d 0 0 1 %d 0 Z" % (
            r + 1, x1, x1, body, r + 1, body, r, r, 1, body - r, 1, r, r, r, r + 1))
    elif right:
        path.append("M0 0 L%d 0 A%d %d 0 0 1 %d %d L%d %d A%d %d 0 0 1 %d %d L0 %d Z" % (
            w - r - 1, r, r, w - 1, r, w - 1, body - r, r, r, w - r - 1, body, body))
    else:
        path.append("M0 0 L%d 0 L%d %d L0 %d Z" % (w, w, body, body))
    shade = path[0].replace("Z", "Z")
    parts = ['<g transform="translate(0 4)"><path d="%s" fill="%s" fill-opacity="0.22"/></g>' % (shade, INK),
             '<path d="%s" fill="%s"/>' % (path[0], fill),
             '<path d="%s" fill="none" stroke="#fff" stroke-opacity="0.25" stroke-width="2"/>' % path[0]]
    if not right:
        parts.append('<path d="M%d 10 L%d %d" stroke="#fff" stroke-opacity="0.35" stroke-width="2"/>'
                     % (w - 1, w - 1, body - 10))
    return svg(w, h, "\n".join(parts), defs)


for folder, end_w, mid_w, h in (("cursor_b", 112, 108, 56), ("cursor_t", 100, 96, 44)):
    for kind, w in (("left", end_w), ("center", mid_w), ("right", end_w)):
        for pressed in (False, True):
            name = "%s/menu_%s%s.png" % (folder, kind, "_press" if pressed else "")
            art[name] = (w, h, piece(kind, w, h, pressed))

# A sample GIF for the gallery's picture views: a ball bouncing on grass, eight frames. Its
# frames are drawn here and joined with ImageMagick's "convert" when it is installed.
def bounce_frame(i):
    y = int(78 - 56 * abs(math.sin(math.pi * i / 8)))
    return svg(160, 110, "\n".join([
        '<rect width="160" height="110" fill="#eef2ff"/>',
        '<rect x="0" y="96" width="160" height="14" rx="6" fill="%s"/>' % MINT,
        '<circle cx="24" cy="22" r="12" fill="%s"/>' % SUN,
        '<circle cx="80" cy="%d" r="16" fill="%s" stroke="#fff" stroke-width="3"/>' % (y, ORANGE),
    ]))


renderer = os.environ.get("SVG2PNG")
frames = []
for i in range(8):
    frame = os.path.join(here, "sample_bounce_%d.svg" % i)
    with open(frame, "w") as f:
        f.write(bounce_frame(i))
    frames.append(frame)
if renderer and subprocess.run(["which", "convert"], capture_output=True).returncode == 0:
    pngs = []
    for frame in frames:
        png = frame.replace(".svg", ".png")
        subprocess.run([renderer, frame, png, "160", "110"], check=True)
        pngs.append(png)
    subprocess.run(["convert", "-delay", "9"] + pngs + ["-loop", "0", "-layers", "optimize",
                    os.path.join(here, "..", "sample", "bounce.gif")], check=True)
    for png in pngs:
        os.remove(png)

for path, (w, h, text) in art.items():
    source = os.path.join(here, path.replace("/", "_").replace(".png", ".svg"))
    with open(source, "w") as f:
        f.write(text)
    if renderer:
        target = os.path.join(root, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        subprocess.run([renderer, source, target, str(w), str(h)], check=True)
