#!/usr/bin/env python3
"""Draws the six frames of the busy spinner: a ring of twelve round dots in the client's
friendly colours, with a bright head that moves a sixth of a turn per frame and a fading tail
behind it. Writes loadingN.svg beside this script and renders ../image/loadingN.png with
ImageMagick's own drawing (drawn four times larger, then scaled down for smooth edges)."""
import math, os, subprocess

colours = ["#ff8a3d", "#ffb347", "#ffd166", "#7bd389", "#4cc9f0", "#7b8cde"]
here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "..", "image")


def dots(frame):
    for i in range(12):
        angle = 2 * math.pi * i / 12 - math.pi / 2
        behind = (2 * frame - i) % 12            # distance behind the head (dot 2*frame)
        yield (48 + 34 * math.cos(angle), 48 + 34 * math.sin(angle),
               9.0 - min(behind, 6) * 0.7, colours[i // 2], max(0.18, 1.0 - behind * 0.14))


for frame in range(6):
    svg = ['<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">']
    draw = []
    for x, y, r, colour, opacity in dots(frame):
        svg.append('<circle cx="%.2f" cy="%.2f" r="%.2f" fill="%s" fill-opacity="%.2f"/>'
                   % (x, y, r, colour, opacity))
        alpha = "%02x" % int(round(opacity * 255))
        draw += ["-fill", colour + alpha, "-draw",
                 "circle %.1f,%.1f %.1f,%.1f" % (4 * x, 4 * y, 4 * x + 4 * r, 4 * y)]
    svg.append("</svg>")
    with open(os.path.join(here, "loading%d.svg" % frame), "w") as f:
        f.write("\n".join(svg) + "\n")
    subprocess.run(["/usr/bin/convert", "-size", "384x384", "xc:none", *draw, "-resize", "96x96",
                    os.path.join(out, "loading%d.png" % frame)], check=True)
