#!/usr/bin/env python3
"""Draws the module browsers' search bar as SVG: a rounded bar in the navy of the browsers'
buttons, half transparent over the page background, with a white rim and a soft highlight,
leaving room at the right end for the round search button.

Prints "file width height" for each drawing; make.sh renders them.
"""
import os
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else "svg"
os.makedirs(OUT, exist_ok=True)
NAVY = "#132e4f"
sizes = []


def svg(name, w, h, body, defs=""):
    with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
                '<defs>%s</defs>%s</svg>\n' % (w, h, w, h, defs, body))
    sizes.append((name, w, h))


# The bar: 1100 x 58 at the design size (the browser scales it to its width).
W, H = 1100, 58
r = H / 2 - 2
defs = ('<linearGradient id="fill" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="%s" stop-opacity="0.55"/>'
        '<stop offset="1" stop-color="%s" stop-opacity="0.75"/></linearGradient>' % (NAVY, NAVY))
body = ('<rect x="2" y="2" width="%d" height="%d" rx="%.1f" fill="url(#fill)" stroke="white" stroke-width="3"/>'
        % (W - 4, H - 4, r))
# A soft highlight along the top edge.
body += ('<rect x="%d" y="6" width="%d" height="%d" rx="%.1f" fill="white" fill-opacity="0.12"/>'
         % (r, W - 2 * r - 60, H / 2 - 8, (H / 2 - 8) / 2))
svg("searchbar", W, H, body, defs)

for name, w, h in sizes:
    print(name, w, h)
