#!/usr/bin/env python3
"""Draws the article viewer's pictures as SVG (beside this script) and renders them to PNG under
the resource paths the viewer loads: the translation pop-up (":/trans_img/"), its scroll bar
(":/image/"), and the picture blocks and full-screen picture view (":/contview_new_qrc/").
Rendering needs SVG2PNG ("in.svg out.png width height"), as make_art.py does. Palette and line
weight follow the home screen's art."""
import os, subprocess

ORANGE, APRICOT, SUN, MINT, SKY, LAVENDER = "#ff8a3d", "#ffb347", "#ffd166", "#7bd389", "#4cc9f0", "#7b8cde"
INK = "#3d405b"
here = os.path.dirname(os.path.abspath(__file__))
top = os.path.join(here, "..")


def svg(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '<defs>%s</defs>\n%s\n</svg>\n' % (w, h, w, h, defs, body))


def grad(name, top_colour, bottom_colour):
    return ('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (name, top_colour, bottom_colour))


art = {}

# Translation pop-up: a round "back" button and a paper panel with a soft sky header.
art["trans_img/return.png"] = (56, 56, svg(56, 56, "\n".join([
    '<circle cx="28" cy="28" r="23" fill="url(#b)" stroke="#fff" stroke-width="3"/>',
    '<path d="M31 17 L20 28 L31 39" fill="none" stroke="#fff" stroke-width="5" '
    'stroke-linecap="round" stroke-linejoin="round"/>',
]), grad("b", APRICOT, ORANGE)))
art["trans_img/transBg2.png"] = (600, 400, svg(600, 400, "\n".join([
    '<rect width="600" height="400" fill="#fffaf0"/>',
    '<rect width="600" height="56" fill="url(#h)"/>',
    '<rect y="56" width="600" height="4" fill="%s" opacity="0.5"/>' % SUN,
    '<circle cx="560" cy="360" r="70" fill="%s" opacity="0.10"/>' % SKY,
    '<circle cx="40" cy="380" r="50" fill="%s" opacity="0.10"/>' % MINT,
]), grad("h", "#e8f7fd", "#cdeefa")))

# The slim scroll bar's handle.
art["image/scrollbar_v_body.png"] = (7, 40, svg(7, 40,
    '<rect x="0.5" y="0.5" width="6" height="39" rx="3" fill="%s" opacity="0.75"/>' % LAVENDER))

# Picture placeholders: a framed landscape with a sun, with and without a drop shadow.
def placeholder(shadow):
    body = []
    if shadow:
        body.append('<rect x="8" y="10" width="150" height="112" rx="12" fill="#000" opacity="0.10"/>')
    body += [
        '<rect x="4" y="4" width="150" height="112" rx="12" fill="#f4f6fb" stroke="#d6dbea" stroke-width="3"/>',
        '<circle cx="110" cy="38" r="12" fill="%s"/>' % SUN,
        '<path d="M18 100 L58 54 L86 84 L104 66 L140 100 Z" fill="%s" opacity="0.85"/>' % MINT,
        '<path d="M18 100 L58 54 L74 72 Z" fill="%s" opacity="0.6"/>' % SKY,
    ]
    return svg(162, 126, "\n".join(body))
art["contview_new_qrc/picBg.png"] = (162, 126, placeholder(True))
art["contview_new_qrc/picBgNoShadow.png"] = (162, 126, placeholder(False))

# The picture view's bottom bar and its two buttons.
art["contview_new_qrc/bottom_bg.png"] = (1200, 48, svg(1200, 48,
    '<rect width="1200" height="48" fill="url(#g)"/>', grad("g", "#2b2d42", "#1b1c2b")))

def button(symbol, pressed):
    fill = "url(#p)" if pressed else "url(#n)"
    defs = grad("n", "#ffffff", "#e9ecf6") + grad("p", SUN, APRICOT)
    return svg(44, 40, '<rect x="2" y="2" width="40" height="36" rx="10" fill="%s" stroke="%s" '
               'stroke-width="2"/>\n%s' % (fill, "#fff", symbol), defs)
download = ('<path d="M22 9 L22 25 M14 18 L22 26 L30 18" fill="none" stroke="%s" stroke-width="4" '
            'stroke-linecap="round" stroke-linejoin="round"/><path d="M12 31 L32 31" stroke="%s" '
            'stroke-width="4" stroke-linecap="round"/>' % (INK, INK))
forward = ('<path d="M10 29 Q12 15 27 15 L27 9 L36 18 L27 27 L27 21 Q17 21 10 29 Z" fill="%s" '
           'stroke="%s" stroke-width="2" stroke-linejoin="round"/>' % (INK, INK))
art["contview_new_qrc/menuBtn/download.png"] = (44, 40, button(download, False))
art["contview_new_qrc/menuBtn/download_press.png"] = (44, 40, button(download, True))
art["contview_new_qrc/menuBtn/forward.png"] = (44, 40, button(forward, False))
art["contview_new_qrc/menuBtn/forward_press.png"] = (44, 40, button(forward, True))

renderer = os.environ.get("SVG2PNG")
for path, (w, h, text) in art.items():
    source = os.path.join(here, path.replace("/", "_").replace(".png", ".svg"))
    with open(source, "w") as f:
        f.write(text)
    if renderer:
        target = os.path.join(top, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        subprocess.run([renderer, source, target, str(w), str(h)], check=True)
