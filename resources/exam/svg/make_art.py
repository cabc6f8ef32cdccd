#!/usr/bin/env python3
"""Draws the exam screens' pictures as SVG and renders them to PNG under the resource paths the
exam widgets load:

  resources/exam/       onlineTest/qs (marks, number buttons, clocks, quit box),
                        onlineTest/chrIcon (digit pictures), onlineTest (big buttons),
                        other/handwritingboard (scratch board tools, its paper and cursor),
                        the question area (onlineTest letters def_a..sel_h, hihi, ng;
                        image/downarrow; public/loading)
  resources/examtheme/  the children's pictures of the built-in theme (onlineTest/qs: board and
                        row backgrounds, clock panel, dialog, boy, exam backdrop, big clock)

The SVG sources are written to the svg/ folder beside each area's pictures. Rendering needs an
SVG renderer taking "in.svg out.png width height": set SVG2PNG (the committed PNGs were rendered
with the theme's svgrender, resources/theme/src/svgrender.cpp). Palette and line weight follow
the home screen: friendly colours, white outlines, round caps."""
import math, os, subprocess, sys

ORANGE, APRICOT, SUN, MINT, SKY, LAVENDER = "#ff8a3d", "#ffb347", "#ffd166", "#7bd389", "#4cc9f0", "#7b8cde"
CORAL, INK, CREAM, PAPER = "#ef6f6c", "#3d405b", "#fff8ec", "#fffdf7"
FONT = "WenQuanYi Micro Hei"
here = os.path.dirname(os.path.abspath(__file__))
exam_root = os.path.join(here, "..")
theme_root = os.path.join(here, "..", "..", "examtheme")


def svg(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '<defs>%s</defs>\n%s\n</svg>\n' % (w, h, w, h, defs, body))


def grad(name, top, bottom, x2=0, y2=1):
    return ('<linearGradient id="%s" x1="0" y1="0" x2="%s" y2="%s"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (name, x2, y2, top, bottom))


def star(cx, cy, outer, inner, n=5):
    pts = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / n
        pts.append("%.2f,%.2f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return " ".join(pts)


exam, theme = {}, {}

# ---- digit pictures (26 : 40): w white on the clock panel, b the question on show, o the others
DIGIT_STYLES = {
    "w": ("#ffffff", "#2a2d45"),
    "b": (ORANGE, "#ffffff"),
    "o": (INK, "#ffffff"),
}
for suffix, (fill, outline) in DIGIT_STYLES.items():
    for d in "0123456789":
        # The font has no bold face: an outline layer, then the digit with a stroke of its own colour.
        glyph = ('<text x="26" y="68" text-anchor="middle" font-family="%s" font-size="74" fill="%%s" stroke="%%s" '
                 'stroke-width="%%s" stroke-linejoin="round">%s</text>' % (FONT, d))
        exam["onlineTest/chrIcon/%s%s.png" % (d, suffix)] = (52, 80, svg(52, 80,
            glyph % (outline, outline, 11) + glyph % (fill, fill, 4)))
    exam["onlineTest/chrIcon/d%s.png" % suffix] = (52, 80, svg(52, 80,
        '<circle cx="26" cy="28" r="7" fill="%s" stroke="%s" stroke-width="2"/>'
        '<circle cx="26" cy="56" r="7" fill="%s" stroke="%s" stroke-width="2"/>' % (fill, outline, fill, outline)))

# ---- question marks and number backgrounds
exam["onlineTest/qs/good.png"] = (100, 100, svg(100, 100, "\n".join([
    '<circle cx="50" cy="50" r="44" fill="url(#g)" stroke="#fff" stroke-width="6"/>',
    '<path d="M29 52 L44 66 L72 36" fill="none" stroke="#fff" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>',
]), grad("g", "#9be3a6", "#43b45e")))
exam["onlineTest/qs/bad.png"] = (100, 100, svg(100, 100, "\n".join([
    '<circle cx="50" cy="50" r="44" fill="url(#r)" stroke="#fff" stroke-width="6"/>',
    '<path d="M34 34 L66 66 M66 34 L34 66" stroke="#fff" stroke-width="10" stroke-linecap="round"/>',
]), grad("r", "#ff9b8f", "#e0524f")))
exam["onlineTest/qs/qsnumbg.png"] = (100, 100, svg(100, 100,
    '<rect x="5" y="5" width="90" height="90" rx="24" fill="#fff" stroke="#d6dcf5" stroke-width="5"/>'))
exam["onlineTest/qs/qsnumbg_sel.png"] = (100, 100, svg(100, 100,
    '<rect x="5" y="5" width="90" height="90" rx="24" fill="url(#s)" stroke="%s" stroke-width="5"/>' % ORANGE,
    grad("s", "#ffe08a", APRICOT)))


def alarm_clock(w, h, body, light, hand_at="10:10"):
    """An alarm clock with two bells, a white face and hands, centred in w x h."""
    cx, cy, r = w / 2, h * 0.56, min(w, h) * 0.36
    bell = r * 0.42
    parts = [
        '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#000" fill-opacity="0.12"/>' % (cx, h - h * 0.05, r * 0.9, h * 0.035),
        '<path d="M%.1f %.1f L%.1f %.1f M%.1f %.1f L%.1f %.1f" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>'
        % (cx - r * 0.6, cy + r * 0.8, cx - r * 0.85, cy + r * 1.18, cx + r * 0.6, cy + r * 0.8, cx + r * 0.85, cy + r * 1.18,
           INK, r * 0.12),
        '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="#fff" stroke-width="%.1f"/>'
        % (cx - r * 0.72, cy - r * 0.78, bell, light, r * 0.07),
        '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="#fff" stroke-width="%.1f"/>'
        % (cx + r * 0.72, cy - r * 0.78, bell, light, r * 0.07),
        '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s"/>'
        % (cx - r * 0.12, cy - r * 1.22, r * 0.24, r * 0.3, r * 0.06, INK),
        '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="url(#body)" stroke="#fff" stroke-width="%.1f"/>' % (cx, cy, r, r * 0.08),
        '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#fff"/>' % (cx, cy, r * 0.78),
    ]
    for i in range(12):
        a = i * math.pi / 6
        inner = r * (0.6 if i % 3 == 0 else 0.66)
        parts.append('<path d="M%.1f %.1f L%.1f %.1f" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>'
                     % (cx + inner * math.sin(a), cy - inner * math.cos(a), cx + r * 0.7 * math.sin(a),
                        cy - r * 0.7 * math.cos(a), INK if i % 3 == 0 else "#b8bfcc", r * (0.06 if i % 3 == 0 else 0.04)))
    hh, mm = [int(x) for x in hand_at.split(":")]
    ah = (hh % 12 + mm / 60.0) * math.pi / 6
    am = mm * math.pi / 30
    parts.append('<path d="M%.1f %.1f L%.1f %.1f" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>'
                 % (cx, cy, cx + r * 0.38 * math.sin(ah), cy - r * 0.38 * math.cos(ah), INK, r * 0.09))
    parts.append('<path d="M%.1f %.1f L%.1f %.1f" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>'
                 % (cx, cy, cx + r * 0.58 * math.sin(am), cy - r * 0.58 * math.cos(am), ORANGE, r * 0.06))
    parts.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (cx, cy, r * 0.08, INK))
    return svg(w, h, "\n".join(parts), grad("body", light, body))


exam["onlineTest/qs/aralmClock.png"] = (200, 220, alarm_clock(200, 220, ORANGE, SUN))
exam["onlineTest/qs/timerBg.png"] = (60, 60, svg(60, 60,
    '<rect x="2" y="2" width="56" height="56" rx="14" fill="url(#t)" stroke="#fff" stroke-width="3"/>',
    grad("t", "#8e9cf0", "#5b6bc4")))

# The normal quit and pause box: a white card with an orange bar for the two flat buttons.
exam["onlineTest/qs/quit_clew_bg.png"] = (469, 248, svg(469, 248, "\n".join([
    '<rect x="4" y="6" width="461" height="240" rx="22" fill="#000" fill-opacity="0.16"/>',
    '<rect x="2" y="2" width="465" height="240" rx="22" fill="%s" stroke="#fff" stroke-width="4"/>' % PAPER,
    '<path d="M4 176 L465 176 L465 220 Q465 240 445 240 L24 240 Q4 240 4 220 Z" fill="url(#bar)"/>',
    '<circle cx="36" cy="34" r="7" fill="%s"/><circle cx="433" cy="34" r="7" fill="%s"/>' % (SUN, SKY),
]), grad("bar", APRICOT, ORANGE)))

# Picture buttons of the children's prompts: orange (normal) and sky (the other / pressed).
for name, (top, bottom) in {"bigBtn_bg.png": ("#ffc078", ORANGE), "bigBtn_bg2.png": ("#8fdcf7", "#2fa9d6")}.items():
    exam["onlineTest/" + name] = (188, 51, svg(188, 51, "\n".join([
        '<rect x="3" y="5" width="182" height="44" rx="22" fill="#000" fill-opacity="0.15"/>',
        '<rect x="2" y="2" width="184" height="44" rx="22" fill="url(#b)" stroke="#fff" stroke-width="3"/>',
        '<rect x="18" y="7" width="152" height="12" rx="6" fill="#fff" fill-opacity="0.28"/>',
    ]), grad("b", top, bottom)))

# ---- handwriting board
grain = "".join('<path d="M0 %d Q16 %d 32 %d T64 %d" fill="none" stroke="#d9b27c" stroke-width="1.5" stroke-opacity="0.55"/>'
                % (y, y - 3, y, y) for y in (9, 25, 41, 57))
exam["other/handwritingboard/background.png"] = (64, 64, svg(64, 64,
    '<rect width="64" height="64" fill="#eccb98"/>' + grain))
for name, (fill, stroke) in {"button_default.png": (CREAM, "#d9b27c"), "button_hover.png": ("#fff1c9", APRICOT),
                             "button_select.png": ("url(#sel)", ORANGE)}.items():
    exam["other/handwritingboard/" + name] = (80, 80, svg(80, 80,
        '<rect x="4" y="4" width="72" height="72" rx="18" fill="%s" stroke="%s" stroke-width="5"/>' % (fill, stroke),
        grad("sel", SUN, APRICOT)))
TOOL = 'stroke="%s" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"' % INK
HANDLE = 'stroke="%s" stroke-width="8" stroke-linecap="round"' % INK
tools = {
    "pencil.png": '<g transform="rotate(45 34 34)"><rect x="26" y="6" width="16" height="40" rx="3" fill="%s" %s/>'
                  '<path d="M26 46 L34 62 L42 46 Z" fill="#ffe3bd" %s/><path d="M31 56 L34 62 L37 56 Z" fill="%s"/>'
                  '<rect x="26" y="6" width="16" height="8" fill="%s" %s/></g>' % (SUN, TOOL, TOOL, INK, CORAL, TOOL),
    "eraser.png": '<g transform="rotate(-35 34 34)"><rect x="12" y="22" width="44" height="24" rx="5" fill="#ff9fb8" %s/>'
                  '<path d="M30 22 L30 46" %s/></g><path d="M14 58 L54 58" %s/>' % (TOOL, TOOL, TOOL),
    "hand.png": '<path d="M22 36 L22 20 Q22 15 26 15 Q30 15 30 20 L30 32 L30 14 Q30 9 34 9 Q38 9 38 14 L38 32 L38 17 '
                'Q38 12 42 12 Q46 12 46 17 L46 34 L46 24 Q46 20 50 20 Q54 20 54 24 L54 42 Q54 60 38 60 Q26 60 20 50 '
                'L12 38 Q10 33 15 32 Q19 31 22 36 Z" fill="#ffe3bd" %s/>' % TOOL,
    "zoom-in.png": '<circle cx="29" cy="29" r="18" fill="#fff" %s/><path d="M42 42 L58 58" %s/>'
                   '<path d="M20 29 L38 29 M29 20 L29 38" %s/>' % (TOOL, HANDLE, TOOL),
    "zoom-out.png": '<circle cx="29" cy="29" r="18" fill="#fff" %s/><path d="M42 42 L58 58" %s/>'
                    '<path d="M20 29 L38 29" %s/>' % (TOOL, HANDLE, TOOL),
    "clear.png": '<path d="M18 22 L50 22 L46 60 L22 60 Z" fill="%s" %s/><path d="M12 18 L56 18 M28 12 L40 12" %s/>'
                 '<path d="M29 30 L30 52 M39 30 L38 52" %s/>' % (SKY, TOOL, TOOL, TOOL),
    "close.png": '<circle cx="34" cy="34" r="26" fill="%s" stroke="#fff" stroke-width="5"/>'
                 '<path d="M24 24 L44 44 M44 24 L24 44" stroke="#fff" stroke-width="7" stroke-linecap="round"/>' % CORAL,
}
for name, body in tools.items():
    exam["other/handwritingboard/" + name] = (68, 68, svg(68, 68, body))
# The pencil cursor: the tip at the centre (the cursor's default hot spot), the body up and right.
exam["other/handwritingboard/pen_cursor.png"] = (32, 32, svg(32, 32,
    '<g transform="rotate(45 16 16)"><rect x="13" y="-10" width="6" height="20" rx="1" fill="%s" stroke="%s" stroke-width="1.5"/>'
    '<path d="M13 10 L16 16 L19 10 Z" fill="#ffe3bd" stroke="%s" stroke-width="1.5" stroke-linejoin="round"/>'
    '<path d="M15 14 L16 16 L17 14 Z" fill="%s"/></g>' % (SUN, INK, INK, INK)))

# ---- the children's pictures of the built-in theme
theme["onlineTest/qs/qsList_bg.png"] = (300, 500, svg(300, 500, "\n".join([
    '<rect x="4" y="6" width="292" height="490" rx="26" fill="#000" fill-opacity="0.12"/>',
    '<rect x="2" y="2" width="292" height="488" rx="26" fill="%s" stroke="#fff" stroke-width="4"/>' % PAPER,
    '<path d="M2 28 Q2 2 28 2 L268 2 Q294 2 294 28 L294 20 L2 20 Z" fill="%s"/>' % SUN,
    '<rect x="2" y="2" width="292" height="14" rx="7" fill="%s"/>' % SUN,
]))) 
theme["onlineTest/qs/btn_row_bg.png"] = (500, 90, svg(500, 90, "\n".join([
    '<rect x="3" y="5" width="494" height="80" rx="30" fill="url(#row)" stroke="#d6ecf7" stroke-width="4"/>',
    '<rect x="20" y="70" width="460" height="8" rx="4" fill="%s" fill-opacity="0.35"/>' % SKY,
]), grad("row", "#f4fbff", "#dff2fb")))
theme["onlineTest/qs/timeView.png"] = (130, 48, svg(130, 48, "\n".join([
    '<rect x="2" y="2" width="126" height="44" rx="14" fill="url(#panel)" stroke="#fff" stroke-width="3"/>',
    '<rect x="10" y="6" width="110" height="10" rx="5" fill="#fff" fill-opacity="0.18"/>',
]), grad("panel", "#5b6bc4", INK)))
theme["onlineTest/qs/dialog_bg.png"] = (648, 288, svg(648, 288, "\n".join([
    '<rect x="8" y="12" width="636" height="272" rx="34" fill="#000" fill-opacity="0.16"/>',
    '<rect x="4" y="4" width="636" height="272" rx="34" fill="%s" stroke="#fff" stroke-width="6"/>' % PAPER,
    '<path d="M4 64 L4 38 Q4 4 38 4 L606 4 Q640 4 640 38 L640 64 Z" fill="url(#head)"/>',
    '<polygon points="%s" fill="#fff" fill-opacity="0.8"/>' % star(600, 34, 13, 6),
    '<circle cx="560" cy="250" r="9" fill="%s"/><circle cx="590" cy="240" r="6" fill="%s"/>' % (MINT, SKY),
    '<circle cx="612" cy="256" r="5" fill="%s"/>' % ORANGE,
]), grad("head", SUN, APRICOT)))
theme["onlineTest/qs/bigClock.png"] = (400, 440, alarm_clock(400, 440, "#2fa9d6", "#8fdcf7", "3:40"))

# A boy riding a big pencil, waving.
boy = "\n".join([
    '<ellipse cx="150" cy="258" rx="120" ry="9" fill="#000" fill-opacity="0.12"/>',
    # pencil
    '<g transform="rotate(-12 150 200)">',
    '<rect x="40" y="182" width="190" height="38" rx="6" fill="%s" stroke="#fff" stroke-width="4"/>' % SUN,
    '<rect x="40" y="182" width="190" height="12" fill="#ffe08a"/>',
    '<rect x="22" y="182" width="26" height="38" rx="6" fill="#ff9fb8" stroke="#fff" stroke-width="4"/>',
    '<rect x="44" y="182" width="10" height="38" fill="#b8bfcc"/>',
    '<path d="M230 182 L280 201 L230 220 Z" fill="#ffe3bd" stroke="#fff" stroke-width="4" stroke-linejoin="round"/>',
    '<path d="M262 194 L280 201 L262 208 Z" fill="%s"/>' % INK,
    '</g>',
    # legs
    '<path d="M128 196 L112 238 L96 240" fill="none" stroke="%s" stroke-width="14" stroke-linecap="round" stroke-linejoin="round"/>' % "#4a72e8",
    '<path d="M150 192 L160 234 L176 236" fill="none" stroke="%s" stroke-width="14" stroke-linecap="round" stroke-linejoin="round"/>' % "#4a72e8",
    '<ellipse cx="92" cy="242" rx="12" ry="7" fill="%s"/><ellipse cx="180" cy="238" rx="12" ry="7" fill="%s"/>' % (CORAL, CORAL),
    # body and arms
    '<path d="M112 190 Q108 130 140 118 Q172 130 168 190 Z" fill="%s" stroke="#fff" stroke-width="4"/>' % MINT,
    '<path d="M162 138 L196 104 L206 84" fill="none" stroke="%s" stroke-width="12" stroke-linecap="round" stroke-linejoin="round"/>' % MINT,
    '<circle cx="208" cy="80" r="10" fill="#ffcf9e"/>',
    '<path d="M118 140 L100 170 L118 186" fill="none" stroke="%s" stroke-width="12" stroke-linecap="round" stroke-linejoin="round"/>' % MINT,
    # head
    '<circle cx="140" cy="86" r="38" fill="#ffcf9e" stroke="#fff" stroke-width="4"/>',
    '<path d="M104 80 Q104 44 140 46 Q178 44 178 80 Q164 64 140 66 Q118 64 104 80 Z" fill="#6b4a2e"/>',
    '<circle cx="126" cy="88" r="4.5" fill="%s"/><circle cx="154" cy="88" r="4.5" fill="%s"/>' % (INK, INK),
    '<path d="M128 102 Q140 112 152 102" fill="none" stroke="#c0504d" stroke-width="4" stroke-linecap="round"/>',
    '<circle cx="116" cy="100" r="6" fill="#ff9fb8" fill-opacity="0.6"/><circle cx="164" cy="100" r="6" fill="#ff9fb8" fill-opacity="0.6"/>',
])
theme["onlineTest/qs/boy-on-pen.png"] = (300, 270, svg(300, 270, boy))

clouds = "".join('<g fill="#fff" fill-opacity="0.9"><ellipse cx="%d" cy="%d" rx="%d" ry="%d"/><ellipse cx="%d" cy="%d" rx="%d" ry="%d"/>'
                 '<ellipse cx="%d" cy="%d" rx="%d" ry="%d"/></g>' % (x, y, 60 * s, 26 * s, x - 44 * s, y + 10 * s, 40 * s, 20 * s,
                                                                  x + 48 * s, y + 8 * s, 44 * s, 22 * s)
                 for x, y, s in ((260, 120, 1), (760, 90, 1.3), (1040, 200, 0.9), (520, 240, 0.7)))
theme["onlineTest/qs/exam_bg.png"] = (1200, 720, svg(1200, 720, "\n".join([
    '<rect width="1200" height="720" fill="url(#sky)"/>',
    '<circle cx="1080" cy="90" r="56" fill="%s" stroke="#fff" stroke-width="8"/>' % SUN,
    clouds,
    '<path d="M0 600 Q300 520 600 590 Q900 650 1200 560 L1200 720 L0 720 Z" fill="#9be3a6"/>',
    '<path d="M0 650 Q360 600 720 660 Q980 700 1200 640 L1200 720 L0 720 Z" fill="%s"/>' % MINT,
    '<polygon points="%s" fill="%s"/>' % (star(120, 80, 16, 7), SUN),
    '<polygon points="%s" fill="#fff"/>' % star(640, 60, 10, 4),
]), grad("sky", "#bfe9fb", "#eaf8ff")))


# ---- question area: choice letters, verdict faces, the fields' drop-down arrow, the spinner
# Up to h: a wrong question letters up to eight answers; later letters are drawn by the view.
LETTER_COLOURS = {"a": SKY, "b": MINT, "c": APRICOT, "d": LAVENDER, "e": CORAL, "f": INK, "g": ORANGE,
                  "h": "#2fa98c"}
for letter, colour in LETTER_COLOURS.items():
    glyph = ('<text x="50" y="66" text-anchor="middle" font-family="%s" font-size="50" fill="%s" '
             'stroke="%s" stroke-width="2">%s</text>')
    exam["onlineTest/def_%s.png" % letter] = (100, 100, svg(100, 100, "\n".join([
        '<circle cx="50" cy="52" r="42" fill="#000" fill-opacity="0.10"/>',
        '<circle cx="50" cy="48" r="42" fill="%s" stroke="%s" stroke-width="6"/>' % (PAPER, colour),
        glyph % (FONT, colour, colour, letter.upper()),
    ])))
    exam["onlineTest/sel_%s.png" % letter] = (100, 100, svg(100, 100, "\n".join([
        '<circle cx="50" cy="52" r="42" fill="#000" fill-opacity="0.14"/>',
        '<circle cx="50" cy="48" r="42" fill="url(#f)" stroke="#fff" stroke-width="6"/>',
        glyph % (FONT, "#fff", "#fff", letter.upper()),
        '<circle cx="82" cy="18" r="13" fill="%s" stroke="#fff" stroke-width="4"/>' % ORANGE,
        '<path d="M75 18 L80 23 L89 13" fill="none" stroke="#fff" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>',
    ]), grad("f", colour, INK if letter in "dg" else ORANGE)))

exam["onlineTest/hihi.png"] = (96, 96, svg(96, 96, "\n".join([
    '<circle cx="48" cy="50" r="42" fill="#000" fill-opacity="0.10"/>',
    '<circle cx="48" cy="46" r="42" fill="url(#s)" stroke="#fff" stroke-width="5"/>',
    '<path d="M28 40 Q34 32 40 40 M56 40 Q62 32 68 40" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round"/>' % INK,
    '<path d="M28 54 Q48 78 68 54 Z" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (CORAL, INK),
    '<circle cx="22" cy="54" r="6" fill="#ff9fb8" fill-opacity="0.7"/><circle cx="74" cy="54" r="6" fill="#ff9fb8" fill-opacity="0.7"/>',
]), grad("s", "#ffe08a", APRICOT)))
exam["onlineTest/ng.png"] = (96, 96, svg(96, 96, "\n".join([
    '<circle cx="48" cy="50" r="42" fill="#000" fill-opacity="0.10"/>',
    '<circle cx="48" cy="46" r="42" fill="url(#s)" stroke="#fff" stroke-width="5"/>',
    '<circle cx="34" cy="40" r="5" fill="%s"/><circle cx="62" cy="40" r="5" fill="%s"/>' % (INK, INK),
    '<path d="M32 66 Q48 52 64 66" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round"/>' % INK,
    '<path d="M70 48 Q74 58 70 62 Q66 58 70 48 Z" fill="%s"/>' % SKY,
]), grad("s", "#c9d3ff", LAVENDER)))
exam["image/downarrow.png"] = (32, 32, svg(32, 32, "\n".join([
    '<rect x="2" y="2" width="28" height="28" rx="8" fill="%s"/>' % SKY,
    '<path d="M9 13 L16 20 L23 13" fill="none" stroke="#fff" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>',
])))
dots = []
for i in range(12):
    a = i * math.pi / 6
    dots.append('<circle cx="%.2f" cy="%.2f" r="%.2f" fill="%s" fill-opacity="%.2f"/>'
                % (32 + 22 * math.cos(a), 32 + 22 * math.sin(a), 3 + i * 0.35, ORANGE, 0.25 + i * 0.06))
exam["public/loading.png"] = (64, 64, svg(64, 64, "\n".join(dots)))



def write(root, art):
    renderer = os.environ.get("SVG2PNG")
    for rel, (w, h, text) in sorted(art.items()):
        src = os.path.join(root, "svg", rel.replace("/", "_").replace(".png", ".svg"))
        os.makedirs(os.path.dirname(src), exist_ok=True)
        with open(src, "w") as f:
            f.write(text)
        if renderer:
            out = os.path.join(root, rel)
            os.makedirs(os.path.dirname(out), exist_ok=True)
            subprocess.check_call([renderer, src, out, str(w), str(h)])


write(exam_root, exam)
write(theme_root, theme)
