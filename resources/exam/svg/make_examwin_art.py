#!/usr/bin/env python3
"""Draws the timed exam windows' pictures as SVG and renders them to PNG (and the adult
background to JPEG) under resources/exam/onlineTest, and writes the six exam sounds as short
tones (16-bit mono PCM WAV data; the players detect the format from the data, the file names
are the ones the practice container copies):

  onlineTest/dialogCenter_bg.png          the answer analysis box's frame (border 61 x 52)
  onlineTest/qs/exam_bg.jpg               the adult window's background
  onlineTest/qs/leftArea_block_Bg.png     the adult window's left panel
  onlineTest/qs/title_bg.png              the children's title banner
  onlineTest/qs/{exit,next,pause,previous,sound,analyze}.png, sound_dis.png, sound_ban.png
  onlineTest/qs/sketchpad.png             the handwriting board's button
  onlineTest/sound/*.mp3                  CountDown, AnswerCorrect, AnswerWrong, AnswerTimeout,
                                          Bubbling, ButtonClick

SVG sources go to svg/examwin/. Rendering needs an SVG renderer taking "in.svg out.png width
height" in SVG2PNG (resources/theme/src/svgrender.cpp) and imagemagick for the JPEG.
Palette and line weight follow the home screen: friendly colours, white outlines, round caps."""
import math, os, struct, subprocess, wave

ORANGE, APRICOT, SUN, MINT, SKY, LAVENDER = "#ff8a3d", "#ffb347", "#ffd166", "#7bd389", "#4cc9f0", "#7b8cde"
CORAL, INK, CREAM, PAPER = "#ef6f6c", "#3d405b", "#fff8ec", "#fffdf7"
here = os.path.dirname(os.path.abspath(__file__))
root = os.path.join(here, "..")


def svg(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '<defs>%s</defs>\n%s\n</svg>\n' % (w, h, w, h, defs, body))


def grad(name, top, bottom):
    return ('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (name, top, bottom))


def round_button(top, bottom, glyph):
    """A 100 x 100 round button: soft shadow, gradient disc, white ring, white glyph."""
    return svg(100, 100, "\n".join([
        '<circle cx="50" cy="53" r="44" fill="#000" fill-opacity="0.14"/>',
        '<circle cx="50" cy="50" r="44" fill="url(#g)" stroke="#fff" stroke-width="5"/>',
        '<ellipse cx="50" cy="28" rx="26" ry="10" fill="#fff" fill-opacity="0.25"/>',
        glyph]), grad("g", top, bottom))


W = 'stroke="#fff" stroke-width="9" stroke-linecap="round" stroke-linejoin="round" fill="none"'
SPEAKER = '<path d="M28 42 H38 L52 30 V70 L38 58 H28 Z" fill="#fff" stroke="#fff" stroke-width="4" stroke-linejoin="round"/>'
art = {}
art["onlineTest/qs/exit.png"] = (50, 50, round_button("#ff9b8f", CORAL,
    '<path d="M36 36 L64 64 M64 36 L36 64" %s/>' % W))
art["onlineTest/qs/next.png"] = (50, 50, round_button("#8fdcf7", "#2fa8d8",
    '<path d="M42 30 L62 50 L42 70" %s/>' % W))
art["onlineTest/qs/previous.png"] = (50, 50, round_button("#8fdcf7", "#2fa8d8",
    '<path d="M58 30 L38 50 L58 70" %s/>' % W))
art["onlineTest/qs/pause.png"] = (50, 50, round_button("#ffd08a", ORANGE,
    '<path d="M41 32 V68 M59 32 V68" %s/>' % W))
art["onlineTest/qs/sound.png"] = (50, 50, round_button("#a8e6b2", "#43b45e", SPEAKER +
    '<path d="M60 40 Q66 50 60 60 M67 33 Q78 50 67 67" stroke="#fff" stroke-width="5" stroke-linecap="round" fill="none"/>'))
art["onlineTest/qs/sound_ban.png"] = (50, 50, round_button("#c9ccd8", "#8d91a8", SPEAKER +
    '<path d="M26 74 L74 26" stroke="#fff" stroke-width="7" stroke-linecap="round"/>'))
art["onlineTest/qs/sound_dis.png"] = (50, 50, round_button("#c9ccd8", "#8d91a8", SPEAKER +
    '<path d="M60 41 L74 59 M74 41 L60 59" stroke="#fff" stroke-width="6" stroke-linecap="round"/>'))
art["onlineTest/qs/analyze.png"] = (50, 50, round_button("#aab6f0", LAVENDER,
    '<circle cx="45" cy="45" r="15" %s/><path d="M56 56 L68 68" %s/>' % (W, W)))
art["onlineTest/qs/sketchpad.png"] = (48, 48, svg(100, 100, "\n".join([
    '<rect x="12" y="14" width="70" height="76" rx="12" fill="#000" fill-opacity="0.14"/>',
    '<rect x="10" y="10" width="70" height="76" rx="12" fill="%s" stroke="%s" stroke-width="5"/>' % (PAPER, SKY),
    '<path d="M22 32 H66 M22 48 H58 M22 64 H46" stroke="#c9d3f2" stroke-width="5" stroke-linecap="round"/>',
    '<g transform="rotate(45 70 58)"><rect x="62" y="18" width="16" height="62" rx="4" fill="%s" stroke="#fff" stroke-width="4"/>'
    '<path d="M62 80 L70 96 L78 80 Z" fill="%s" stroke="#fff" stroke-width="3" stroke-linejoin="round"/></g>' % (ORANGE, SUN),
])))
art["onlineTest/qs/title_bg.png"] = (600, 60, svg(600, 60, "\n".join([
    '<rect x="4" y="8" width="592" height="50" rx="25" fill="#000" fill-opacity="0.12"/>',
    '<rect x="3" y="3" width="594" height="50" rx="25" fill="url(#t)" stroke="#fff" stroke-width="4"/>',
    '<circle cx="36" cy="28" r="13" fill="%s" stroke="#fff" stroke-width="4"/>' % SUN,
    '<rect x="60" y="10" width="480" height="10" rx="5" fill="#fff" fill-opacity="0.3"/>',
]), grad("t", "#ffe2b8", APRICOT)))
art["onlineTest/qs/leftArea_block_Bg.png"] = (380, 680, svg(380, 680, "\n".join([
    '<rect x="4" y="6" width="372" height="670" rx="22" fill="#000" fill-opacity="0.08"/>',
    '<rect x="3" y="3" width="372" height="670" rx="22" fill="#ffffff" fill-opacity="0.92" stroke="#e3e7f6" stroke-width="3"/>',
    '<rect x="18" y="102" width="342" height="4" rx="2" fill="%s" fill-opacity="0.35"/>' % SKY,
])))
bubbles = "".join('<circle cx="%d" cy="%d" r="%d" fill="%s" fill-opacity="%.2f"/>' % c for c in [
    (80, 640, 70, SUN, 0.35), (1130, 90, 90, SKY, 0.22), (1080, 640, 50, MINT, 0.3), (170, 110, 36, LAVENDER, 0.22),
    (620, 690, 30, APRICOT, 0.3), (1160, 380, 24, CORAL, 0.22)])
art["onlineTest/qs/exam_bg.jpg"] = (1200, 720, svg(1200, 720,
    '<rect width="1200" height="720" fill="url(#bg)"/>' + bubbles +
    '<path d="M0 690 Q300 650 600 690 T1200 690 V720 H0 Z" fill="%s" fill-opacity="0.25"/>' % MINT,
    grad("bg", "#fff6e6", "#eaf6ff")))
art["onlineTest/dialogCenter_bg.png"] = (800, 560, svg(800, 560, "\n".join([
    '<rect x="10" y="16" width="780" height="536" rx="40" fill="#000" fill-opacity="0.18"/>',
    '<rect x="8" y="8" width="784" height="536" rx="40" fill="url(#f)" stroke="#fff" stroke-width="6"/>',
    '<rect x="46" y="40" width="708" height="472" rx="22" fill="%s" stroke="#ffe0b2" stroke-width="4"/>' % PAPER,
    '<circle cx="60" cy="26" r="9" fill="#fff" fill-opacity="0.8"/><circle cx="740" cy="26" r="9" fill="#fff" fill-opacity="0.8"/>',
    '<rect x="330" y="18" width="140" height="10" rx="5" fill="#fff" fill-opacity="0.5"/>',
]), grad("f", "#ffd08a", ORANGE)))


def render():
    renderer = os.environ.get("SVG2PNG")
    for rel, (w, h, text) in sorted(art.items()):
        src = os.path.join(here, "examwin", rel.replace("/", "_").rsplit(".", 1)[0] + ".svg")
        with open(src, "w") as f:
            f.write(text)
        if not renderer:
            continue
        out = os.path.join(root, rel)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        if out.endswith(".jpg"):
            subprocess.check_call([renderer, src, out + ".png", str(w), str(h)])
            subprocess.check_call(["convert", out + ".png", "-quality", "88", out])
            os.remove(out + ".png")
        else:
            subprocess.check_call([renderer, src, out, str(w), str(h)])


RATE = 22050


def tone(notes, volume=0.45):
    """notes: (frequency or 0 for rest, seconds, kind) with soft attack and release."""
    samples = []
    for freq, secs, kind in notes:
        n = int(RATE * secs)
        for i in range(n):
            t = i / RATE
            env = min(1.0, i / (RATE * 0.008)) * min(1.0, (n - i) / (RATE * 0.03))
            if freq == 0:
                v = 0.0
            elif kind == "bubble":
                f = freq * (1 + 1.6 * i / n)
                v = math.sin(2 * math.pi * f * t) * (1 - i / n)
            elif kind == "buzz":
                v = 0.6 * math.sin(2 * math.pi * freq * t) + 0.4 * math.sin(2 * math.pi * freq * 1.5 * t)
            else:
                v = 0.8 * math.sin(2 * math.pi * freq * t) + 0.2 * math.sin(4 * math.pi * freq * t)
            samples.append(int(32767 * volume * env * v))
    return samples


SOUNDS = {
    "CountDown": [(880, 0.09, ""), (0, 0.16, ""), (880, 0.09, ""), (0, 0.16, ""), (1175, 0.18, "")],
    "AnswerCorrect": [(784, 0.1, ""), (988, 0.1, ""), (1175, 0.1, ""), (1568, 0.28, "")],
    "AnswerWrong": [(392, 0.16, "buzz"), (0, 0.04, ""), (294, 0.3, "buzz")],
    "AnswerTimeout": [(523, 0.14, ""), (440, 0.14, ""), (349, 0.34, "")],
    "Bubbling": [(500, 0.07, "bubble"), (0, 0.03, ""), (650, 0.07, "bubble"), (0, 0.03, ""), (800, 0.09, "bubble")],
    "ButtonClick": [(1400, 0.035, ""), (0, 0.01, "")],
}


def sounds():
    folder = os.path.join(root, "onlineTest", "sound")
    os.makedirs(folder, exist_ok=True)
    for name, notes in SOUNDS.items():
        with wave.open(os.path.join(folder, name + ".mp3"), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(struct.pack("<h", s) for s in tone(notes)))


render()
sounds()
