#!/usr/bin/env python3
"""Draws the notes screens' pictures as SVG (beside this script) and renders them to PNG under
the resource paths the screens load (":/myNotes/..."). Rendering needs an SVG renderer taking
"in.svg out.png width height": set SVG2PNG (the committed PNGs were rendered with
resources/theme/src/svgrender.cpp). Palette: the notes tile's sea blue beside the client's
friendly colours, line weight as on the home screen."""
import math, os, subprocess

LIGHT, DEEP = "#4fd1e8", "#1aa6c4"
ORANGE, APRICOT, SUN, MINT, SKY, LAVENDER = "#ff8a3d", "#ffb347", "#ffd166", "#7bd389", "#4cc9f0", "#7b8cde"
INK = "#3d405b"
here = os.path.dirname(os.path.abspath(__file__))
root = os.path.join(here, "..")


def svg(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '<defs>%s</defs>\n%s\n</svg>\n' % (w, h, w, h, defs, body))


def grad(name, top, bottom, horizontal=False):
    x2, y2 = ("1", "0") if horizontal else ("0", "1")
    return ('<linearGradient id="%s" x1="0" y1="0" x2="%s" y2="%s"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (name, x2, y2, top, bottom))


def disc(colour, glyph, size=64):
    c = size / 2
    return svg(size, size, '<circle cx="%g" cy="%g" r="%g" fill="%s"/>%s' % (c, c, c - 3, colour, glyph))


def tool(glyph):
    """A tool of the control bar: a white glyph on a soft round tile."""
    return svg(64, 64, '<rect x="6" y="6" width="52" height="52" rx="14" fill="#fff" fill-opacity="0.22"/>' + glyph)


W = 'fill="none" stroke="#fff" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"'
art = {}

# Panel and list backgrounds (nine-patch: corners keep their size, the rest is tiled).
art["note_bg9.png"] = (60, 60, svg(60, 60,
    '<rect x="1" y="1" width="58" height="58" rx="18" fill="%s" fill-opacity="0.82" stroke="#fff" stroke-width="2"/>' % DEEP))
art["note_bg92.png"] = (60, 60, svg(60, 60,
    '<rect x="5" y="5" width="50" height="50" rx="14" fill="none" stroke="#fff" stroke-width="2" stroke-opacity="0.35"/>'))
art["noteitem.png"] = (30, 30, svg(30, 30,
    '<rect width="30" height="30" fill="#fff"/><rect y="28" width="30" height="2" fill="#e3eef3"/>'))
art["noteitem_pre.png"] = (30, 30, svg(30, 30,
    '<rect width="30" height="30" fill="%s"/><rect y="28" width="30" height="2" fill="%s"/>' % (LIGHT, DEEP)))
art["line_title.png"] = (8, 6, svg(8, 6, '<rect y="2" width="8" height="2" fill="%s"/>' % LIGHT))
art["notes_bgckground.png"] = (1200, 720, svg(1200, 720, "\n".join([
    '<rect width="1200" height="720" fill="url(#sea)"/>',
    '<circle cx="1080" cy="120" r="160" fill="#fff" fill-opacity="0.12"/>',
    '<circle cx="980" cy="600" r="90" fill="#fff" fill-opacity="0.10"/>',
    '<circle cx="140" cy="660" r="120" fill="#fff" fill-opacity="0.08"/>',
    '<path d="M0 620 Q300 560 600 620 T1200 610 L1200 720 L0 720 Z" fill="#fff" fill-opacity="0.15"/>',
]), grad("sea", "#8fe3f2", DEEP)))

# Rows of My Notes: application rows and the lessons' menu.
art["notes-group.png"] = (300, 80, svg(300, 80,
    '<rect x="2" y="4" width="296" height="72" rx="16" fill="#fff" stroke="#d5eef5" stroke-width="3"/>'))
art["notes-group-activ.png"] = (300, 80, svg(300, 80,
    '<rect x="2" y="4" width="296" height="72" rx="16" fill="url(#g)" stroke="#fff" stroke-width="3"/>',
    grad("g", LIGHT, DEEP)))
art["notes_child_menu_bg.png"] = (300, 55, svg(300, 55,
    '<rect x="0" y="0" width="300" height="55" fill="#f3fbfd"/><rect y="53" width="300" height="2" fill="#d5eef5"/>'))
art["notes_child_menu_bg_sel.png"] = (300, 55, svg(300, 55,
    '<rect x="0" y="0" width="300" height="55" fill="%s"/><rect y="53" width="300" height="2" fill="%s"/>' % (APRICOT, ORANGE)))
art["right_arrow.png"] = (32, 48, svg(32, 48,
    '<path d="M10 10 L24 24 L10 38" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round" '
    'stroke-linejoin="round"/>' % DEEP))
art["right_arrow_up.png"] = (32, 48, svg(32, 48,
    '<path d="M6 18 L16 30 L26 18" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round" '
    'stroke-linejoin="round"/>' % DEEP))

# Title bar of My Notes.
art["back_toolbtn.png"] = (48, 66, svg(48, 66,
    '<circle cx="24" cy="33" r="21" fill="#fff" fill-opacity="0.9"/>'
    '<path d="M28 21 L16 33 L28 45" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round" '
    'stroke-linejoin="round"/>' % DEEP))
art["back_toolbtn_back.png"] = (48, 66, svg(48, 66,
    '<circle cx="24" cy="33" r="21" fill="%s"/>'
    '<path d="M28 21 L16 33 L28 45" fill="none" stroke="#fff" stroke-width="6" stroke-linecap="round" '
    'stroke-linejoin="round"/>' % ORANGE))
art["search_icon.png"] = (64, 64, svg(64, 64,
    '<circle cx="32" cy="32" r="29" fill="#fff" fill-opacity="0.9"/>'
    '<circle cx="28" cy="28" r="12" fill="none" stroke="%s" stroke-width="5"/>'
    '<path d="M37 37 L47 47" stroke="%s" stroke-width="6" stroke-linecap="round"/>' % (DEEP, DEEP)))
art["note_close.png"] = (64, 64, disc(ORANGE,
    '<path d="M22 22 L42 42 M42 22 L22 42" %s/>' % W))

# Note kinds, the player and the spinner.
art["video_icon.png"] = (64, 64, disc(DEEP, '<polygon points="26,18 26,46 48,32" fill="#fff"/>'))
art["pause_icon.png"] = (64, 64, disc(ORANGE,
    '<rect x="22" y="19" width="7" height="26" rx="2" fill="#fff"/><rect x="35" y="19" width="7" height="26" rx="2" fill="#fff"/>'))
art["text_icon.png"] = (64, 64, disc(SKY,
    '<rect x="19" y="14" width="26" height="36" rx="4" fill="#fff"/>'
    '<path d="M25 24 L39 24 M25 32 L39 32 M25 40 L34 40" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % SKY))
art["audio_icon.png"] = (64, 64, disc(LAVENDER,
    '<path d="M28 44 L28 20 L44 16 L44 40" %s/><circle cx="24" cy="44" r="6" fill="#fff"/>'
    '<circle cx="40" cy="40" r="6" fill="#fff"/>' % W))
art["voice_icon.png"] = (64, 64, disc(MINT,
    '<rect x="26" y="14" width="12" height="24" rx="6" fill="#fff"/>'
    '<path d="M20 32 Q20 44 32 44 Q44 44 44 32 M32 44 L32 50" %s/>' % W))
art["loading.png"] = (64, 64, svg(64, 64,
    '<circle cx="32" cy="32" r="24" fill="none" stroke="#d5eef5" stroke-width="7"/>'
    '<path d="M32 8 A24 24 0 0 1 56 32" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>' % DEEP))
art["checkbox.png"] = (36, 36, svg(36, 36,
    '<rect x="3" y="3" width="30" height="30" rx="8" fill="#fff" stroke="#b8c7cf" stroke-width="3"/>'))
art["checkboxChecked.png"] = (36, 36, svg(36, 36,
    '<rect x="3" y="3" width="30" height="30" rx="8" fill="%s" stroke="%s" stroke-width="3"/>'
    '<path d="M10 18 L16 24 L27 12" fill="none" stroke="#fff" stroke-width="4" stroke-linecap="round" '
    'stroke-linejoin="round"/>' % (ORANGE, ORANGE)))
art["voice_bg1.png"] = (96, 96, svg(96, 96,
    '<circle cx="48" cy="48" r="44" fill="%s"/>'
    '<rect x="40" y="24" width="16" height="32" rx="8" fill="#fff"/>'
    '<path d="M32 48 Q32 64 48 64 Q64 64 64 48 M48 64 L48 72" %s/>' % (ORANGE, W)))
art["voice_bg2.png"] = (96, 96, svg(96, 96,
    '<path d="M48 6 A42 42 0 0 1 90 48" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round"/>' % SUN))

# Tools of the control bar.
art["font_icon.png"] = (64, 64, tool('<path d="M20 46 L32 16 L44 46 M25 36 L39 36" %s/>' % W))
art["emoji_icon.png"] = (64, 64, tool(
    '<circle cx="32" cy="32" r="16" %s/><circle cx="26" cy="28" r="2.5" fill="#fff"/><circle cx="38" cy="28" r="2.5" '
    'fill="#fff"/><path d="M25 36 Q32 43 39 36" %s/>' % (W, W)))
art["picture_icon.png"] = (64, 64, tool(
    '<rect x="16" y="18" width="32" height="28" rx="4" %s/><path d="M19 42 L28 32 L35 39 L40 34 L46 42" %s/>'
    '<circle cx="39" cy="26" r="3" fill="#fff"/>' % (W, W)))
art["delete_icon.png"] = (64, 64, tool(
    '<path d="M20 22 L44 22 M28 22 L28 17 L36 17 L36 22 M23 22 L25 47 L39 47 L41 22 M30 29 L30 41 M34 29 L34 41" %s/>' % W))
art["microphone_icon.png"] = (64, 64, tool(
    '<rect x="26" y="14" width="12" height="22" rx="6" fill="#fff"/><path d="M20 30 Q20 42 32 42 Q44 42 44 30 '
    'M32 42 L32 49 M25 49 L39 49" %s/>' % W))
art["keyboard_icon.png"] = (64, 64, tool(
    '<rect x="13" y="20" width="38" height="24" rx="4" %s/>'
    '<path d="M20 28 L21 28 M27 28 L28 28 M34 28 L35 28 M41 28 L43 28 M22 37 L42 37" %s/>' % (W, W)))

# Text buttons.
art["butt-backgr.png"] = (120, 48, svg(120, 48,
    '<rect x="2" y="2" width="116" height="44" rx="22" fill="url(#b)" stroke="#fff" stroke-width="3"/>',
    grad("b", "#ffffff", "#e4f4f8")))
art["butt-backgr_activ.png"] = (120, 48, svg(120, 48,
    '<rect x="2" y="2" width="116" height="44" rx="22" fill="url(#b)" stroke="#fff" stroke-width="3"/>',
    grad("b", APRICOT, ORANGE)))

renderer = os.environ.get("SVG2PNG")
for path, (w, h, text) in art.items():
    source = os.path.join(here, path.replace("/", "_").replace(".png", ".svg"))
    with open(source, "w") as f:
        f.write(text)
    if renderer:
        target = os.path.join(root, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        subprocess.run([renderer, source, target, str(w), str(h)], check=True,
                       env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))

with open(os.path.join(root, "myNotes.qrc"), "w") as f:
    f.write('<RCC>\n  <qresource prefix="/myNotes">\n')
    for path in sorted(art):
        f.write('    <file>%s</file>\n' % path)
    f.write('  </qresource>\n</RCC>\n')
