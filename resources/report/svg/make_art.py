#!/usr/bin/env python3
"""Draws the learning report's pictures as SVG and renders them to PNG under
resources/report/other/statistics/ (":/other/statistics/"): the page backdrops, the menu column
and its four selector bars, arrows and the small spinner, the query button, the statistics
header, row backgrounds, the mastery bar (nine-patch pictures), the summary's line, return and
share icons.

The SVG sources are written beside this script. Rendering uses the theme's svgrender
(resources/theme/src/svgrender.cpp), built here on the fly (needs g++, Qt 5 with QtSvg).
Palette and line weight follow the home screen: friendly colours, white outlines, round caps."""
import os, subprocess, sys, tempfile

SKY, MINT, CORAL, TEAL = "#498af3", "#58ad52", "#e05b5b", "#53a1ad"
ORANGE, SUN, INK, CREAM = "#ff8a3d", "#ffd166", "#3d405b", "#fff8ec"
here = os.path.dirname(os.path.abspath(__file__))
out_dir = os.path.join(here, "..", "other", "statistics")


def svg(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '<defs>%s</defs>\n%s\n</svg>\n' % (w, h, w, h, defs, body))


def grad(name, top, bottom, x2=0, y2=1):
    return ('<linearGradient id="%s" x1="0" y1="0" x2="%s" y2="%s"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (name, x2, y2, top, bottom))


def dots(w, h, colour, step, r, opacity):
    return "".join('<circle cx="%d" cy="%d" r="%d" fill="%s" opacity="%s"/>' % (x, y, r, colour, opacity)
                   for y in range(step // 2, h, step) for x in range(step // 2 + (y // step % 2) * step // 2, w, step))


art = {}
# Backdrops: a soft sky with dots, the same family as the home screen.
art["backgroundBlock.png"] = (1200, 900, svg(1200, 900,
    '<rect width="1200" height="900" fill="url(#b)"/>' + dots(1200, 900, "#ffffff", 60, 3, 0.35),
    grad("b", "#e8f3ff", "#d3e7fb")))
art["background.png"] = (1200, 720, svg(1200, 720,
    '<rect width="1200" height="720" fill="url(#b)"/>' + dots(1200, 720, "#ffffff", 64, 4, 0.18)
    + '<path d="M0 640 Q300 580 600 640 T1200 630 V720 H0Z" fill="#ffffff" opacity="0.15"/>',
    grad("b", "#5b9cf6", "#3f74d8")))
art["menuAreaBlockBg.png"] = (300, 720, svg(300, 720,
    '<rect width="300" height="720" fill="url(#m)"/><rect x="296" width="4" height="720" fill="#ffffff" opacity="0.4"/>',
    grad("m", "#3d5a99", "#2c4275")))
for i, colour in enumerate([SKY, MINT, CORAL, TEAL], 1):
    art["menuBg%d.png" % i] = (300, 60, svg(300, 60,
        '<rect x="6" y="4" width="288" height="52" rx="26" fill="%s" stroke="#ffffff" stroke-width="3"/>'
        '<rect x="20" y="9" width="260" height="12" rx="6" fill="#ffffff" opacity="0.22"/>' % colour))
art["queryButtonBg.png"] = (300, 60, svg(300, 60,
    '<rect x="6" y="4" width="288" height="52" rx="26" fill="url(#q)" stroke="#ffffff" stroke-width="3"/>'
    '<rect x="20" y="9" width="260" height="12" rx="6" fill="#ffffff" opacity="0.3"/>', grad("q", "#ffb347", ORANGE)))
art["queryButtonBg_pre.png"] = (300, 60, svg(300, 60,
    '<rect x="6" y="4" width="288" height="52" rx="26" fill="url(#q)" stroke="#ffffff" stroke-width="3"/>',
    grad("q", "#f07a2a", "#d9621a")))
art["arrow_down.png"] = (40, 40, svg(40, 40,
    '<path d="M8 14 L20 27 L32 14" fill="none" stroke="#ffffff" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>'))
art["arrow_up.png"] = (40, 40, svg(40, 40,
    '<path d="M8 26 L20 13 L32 26" fill="none" stroke="#ffffff" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>'))
art["loading_small.png"] = (48, 48, svg(48, 48, "".join(
    '<circle cx="24" cy="6" r="%.1f" fill="#ffffff" opacity="%.2f" transform="rotate(%d 24 24)"/>'
    % (3 + i * 0.35, 0.25 + i * 0.1, i * 45) for i in range(8))))
art["arrow_return.png"] = (60, 60, svg(60, 60,
    '<circle cx="30" cy="30" r="26" fill="#ffffff" opacity="0.25"/>'
    '<path d="M34 16 L20 30 L34 44" fill="none" stroke="#ffffff" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>'))
art["share.png"] = (60, 60, svg(60, 60,
    '<circle cx="30" cy="30" r="26" fill="#ffffff" opacity="0.25"/>'
    '<path d="M22 30 L38 20 M22 30 L38 40" stroke="#ffffff" stroke-width="4" stroke-linecap="round"/>'
    '<circle cx="20" cy="30" r="6" fill="#ffffff"/><circle cx="40" cy="19" r="6" fill="#ffffff"/>'
    '<circle cx="40" cy="41" r="6" fill="#ffffff"/>'))
art["line.png"] = (600, 6, svg(600, 6, '<rect x="0" y="1" width="600" height="4" rx="2" fill="url(#l)"/>',
    grad("l", "#4eaeea", "#a8dbf7", 1, 0)))
art["titleBarBg.png"] = (990, 57, svg(990, 57,
    '<rect width="990" height="57" fill="url(#t)"/><rect y="54" width="990" height="3" fill="#ffffff" opacity="0.6"/>',
    grad("t", "#6fa8f7", SKY)))
art["itemLongBg1.png"] = (990, 85, svg(990, 85,
    '<rect width="990" height="85" fill="#ffffff"/><rect y="83" width="990" height="2" fill="#e4e8ef"/>'))
art["itemLongBg2.png"] = (990, 85, svg(990, 85,
    '<rect width="990" height="85" fill="#f2f3f5"/><rect y="83" width="990" height="2" fill="#e4e8ef"/>'))
# Nine-patch bars: round ends in the corners, a tileable middle.
art["slider1Bg9.png"] = (36, 24, svg(36, 24,
    '<rect x="1" y="1" width="34" height="22" rx="11" fill="#e6eaf1" stroke="#d3d9e4" stroke-width="2"/>'))
art["slider2Bg9.png"] = (36, 24, svg(36, 24,
    '<rect x="1" y="1" width="34" height="22" rx="11" fill="#ffffff" stroke="#d3d9e4" stroke-width="2"/>'))
art["sliderValueBg9.png"] = (36, 24, svg(36, 24,
    '<rect x="1" y="1" width="34" height="22" rx="11" fill="url(#v)" stroke="#ffffff" stroke-width="2"/>',
    grad("v", "#7fb0ff", "#3f7ee8")))


def main():
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        render = os.path.join(tmp, "svgrender")
        flags = subprocess.check_output(["pkg-config", "--cflags", "--libs", "Qt5Svg", "Qt5Gui"]).decode().split()
        subprocess.check_call(["g++", "-std=c++17", "-fPIC", "-O1",
                               os.path.join(here, "..", "..", "theme", "src", "svgrender.cpp"), "-o", render] + flags)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        for name, (w, h, text) in sorted(art.items()):
            source = os.path.join(here, name[:-4] + ".svg")
            with open(source, "w") as f:
                f.write(text)
            subprocess.check_call([render, source, os.path.join(out_dir, name), str(w), str(h)], env=env)
    with open(os.path.join(here, "..", "report.qrc"), "w") as f:
        f.write('<RCC>\n  <qresource prefix="/">\n')
        for name in sorted(art):
            f.write("    <file>other/statistics/%s</file>\n" % name)
        f.write("  </qresource>\n</RCC>\n")


if __name__ == "__main__":
    sys.exit(main())
