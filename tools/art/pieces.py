"""Every picture of the game other than the character animations, as SVG documents."""
import math

from characters import Pose, placed
from lettering import word_paths, width_of
from palette import BACKGROUND, INK, WHITE, THEMES, rgb, lighter, darker, mix
from svg import document, circle, ellipse, rect, path, stroke_path, radial, linear

W = rgb(WHITE)


# ---- board -----------------------------------------------------------------------------------

BLOCK = 85  # a block fills its 91 px cell pitch but for a 6 px gutter


def block(theme):
    """The block of a theme: a rounded square with a darker lip; the level is the label on top."""
    _, _, colour, shade = theme
    s = BLOCK
    body = (rect(0, 0, s, s, 22, rgb(shade))
            + rect(0, 0, s, s - 7, 22, rgb(colour))
            + rect(10, 7, s - 20, 16, 8, rgb(WHITE, 0.22)))
    return document(s, s, body)


def board_bg():
    """The board: a soft panel with 36 wells on the 91 px pitch, wells starting 6 px in."""
    s = 552
    wells = "".join(rect(6 + c * 91, 6 + r * 91, 85, 85, 22, rgb(mix(BACKGROUND, (0, 0, 0), 0.05)))
                    for c in range(6) for r in range(6))
    return document(s, s, rect(0, 0, s, s, 34, rgb(WHITE)) + wells)


def board_backdrop():
    return document(572, 572, rect(0, 0, 572, 572, 42, W))


def black_box():
    s = BLOCK
    body = (rect(2, 2, s - 4, s - 4, 22, rgb((0, 0, 0), 0.10))
            + rect(4, 4, s - 8, s - 8, 20, "none", stroke=rgb((0, 0, 0), 0.22), stroke_width=4,
                   stroke_dasharray="12 9", stroke_linecap="round")
            + circle(s / 2, s / 2, 8, rgb((0, 0, 0), 0.22)))
    return document(s, s, body)


def failure():
    s = 85
    ink = rgb((86, 82, 90))
    body = (circle(s / 2, s / 2, 36, rgb(WHITE)) + circle(s / 2, s / 2, 31, ink)
            + stroke_path("M 30,30 L 55,55 M 55,30 L 30,55", W, 8))
    return document(s, s, body)


def burst_white(k):
    """The blast frames "baozha": white (the game tints them), an expanding ring of drops."""
    s = 150
    c = s / 2
    t = (k - 1) / 4
    out = []
    if k == 1:
        out.append(circle(c, c, 34, W))
        for n in range(8):
            a = n * math.pi / 4
            out.append(stroke_path(f"M {c + 42*math.cos(a):.1f},{c + 42*math.sin(a):.1f} "
                                   f"L {c + 56*math.cos(a):.1f},{c + 56*math.sin(a):.1f}", W, 9))
    else:
        ring_r = 30 + 36 * t
        out.append(circle(c, c, ring_r, "none", stroke=W, stroke_width=max(2, 16 * (1 - t)),
                          opacity=1 - 0.5 * t))
        if k == 2:
            out.append(circle(c, c, 18, rgb(WHITE, 0.8)))
        for n in range(8):
            a = n * math.pi / 4 + math.pi / 8
            d = 34 + 36 * t
            out.append(circle(c + d * math.cos(a), c + d * math.sin(a), max(2.5, 10 * (1 - t) + 2), W,
                              opacity=1 - 0.6 * t))
        for n in range(4):
            a = n * math.pi / 2 + 0.3
            d = 20 + 44 * t
            out.append(star_shape(c + d * math.cos(a), c + d * math.sin(a), 7 * (1 - t) + 3, W,
                                  opacity=1 - 0.5 * t))
    return document(s, s, "".join(out))


def star_shape(x, y, r, fill, points=4, inner=0.42, **kw):
    pts = []
    for n in range(points * 2):
        a = -math.pi / 2 + n * math.pi / points
        rr = r if n % 2 == 0 else r * inner
        pts.append(f"{x + rr * math.cos(a):.2f},{y + rr * math.sin(a):.2f}")
    return path("M " + " L ".join(pts) + " Z", fill=fill, stroke=fill, stroke_width=r * 0.12,
                stroke_linejoin="round", **kw)


def theme_burst(theme, k):
    """The "Combie" frames: the character puffs up, trembles and pops into drops."""
    _, _, colour, shade = theme
    s = 150
    c = s / 2
    out = []
    if k <= 6:
        grow = 0.42 + 0.04 * k
        wobble = 0.06 * math.sin(k * 2.2)
        pose = Pose(sx=1 + wobble, sy=1 - wobble, eyes="squeeze", mouth="o", shadow=0)
        out.append(placed(theme, pose, c, c + 14, grow))
    elif k <= 8:
        r = 52 + 10 * (k - 7)
        out.append(circle(c, c, r + 6, W))
        out.append(circle(c, c, r, rgb(colour)))
        out.append(circle(c, c, r * 0.62, rgb(lighter(colour, 0.6))))
        out.append(circle(c, c, r * 0.3, W))
    else:
        t = (k - 9) / 5
        out.append(circle(c, c, 40 * (1 - t) + 6, rgb(lighter(colour, 0.7)), opacity=1 - t))
        for n in range(10):
            a = n * math.pi / 5 + (0.3 if n % 2 else 0)
            d = 30 + 30 * t + (5 if n % 2 else 0)
            r = 11 * (1 - t) + 3
            out.append(circle(c + d * math.cos(a), c + d * math.sin(a), r + 2, W, opacity=1 - 0.5 * t))
            out.append(circle(c + d * math.cos(a), c + d * math.sin(a), r, rgb(colour if n % 2 else shade),
                              opacity=1 - 0.5 * t))
        for n in range(3):
            a = n * 2 * math.pi / 3 - 0.6
            out.append(star_shape(c + 22 * math.cos(a) * (1 + t), c + 22 * math.sin(a) * (1 + t),
                                  9 * (1 - t) + 3, W))
    return document(s, s, "".join(out))


# ---- effects ---------------------------------------------------------------------------------

def ring(size, width):
    return document(size, size, circle(size / 2, size / 2, size / 2 - width / 2 - 1, "none", stroke=W,
                                       stroke_width=width))


def soft_disc(size, inner_alpha=0.9):
    defs = radial("g", [(0, "#fff", inner_alpha), (0.55, "#fff", inner_alpha * 0.7), (1, "#fff", 0)])
    return document(size, size, circle(size / 2, size / 2, size / 2 - 1, "url(#g)"), defs)


def trail():
    """The streak behind a sliding block (white, tinted to the theme)."""
    defs = linear("g", [(0, "#fff", 0), (0.6, "#fff", 0.75), (1, "#fff", 1)], 0, 0, 0, 1)
    return document(64, 42, rect(4, 0, 56, 42, 21, "url(#g)"), defs)


def elasticity():
    """The band between a sliding block and the tapped cell; stretched lengthwise."""
    d = "M 4,48 L 10,4 Q 14,0 18,4 L 24,48 Z"
    return document(28, 48, path(d, fill=W))


def dot(size, colour):
    defs = radial("g", [(0, rgb(colour), 0.95), (0.6, rgb(colour), 0.6), (1, rgb(colour), 0)])
    return document(size, size, circle(size / 2, size / 2, size / 2 - 1, "url(#g)"), defs)


def note():
    ink = rgb(INK)
    body = (ellipse(22, 48, 11, 8, ink, transform="rotate(-20 22 48)") + stroke_path("M 32,46 L 32,10", ink, 5)
            + path("M 32,10 Q 44,16 50,28 Q 44,22 32,22 Z", fill=ink))
    return document(64, 64, body)


def spinner(size=96):
    c = size / 2
    out = []
    for n in range(10):
        a = -math.pi / 2 + n * 2 * math.pi / 10
        out.append(circle(c + 34 * math.cos(a), c + 34 * math.sin(a), 4 + n * 0.55, W,
                          opacity=0.25 + 0.075 * n))
    return document(size, size, "".join(out))


def sparkle(size=48):
    return document(size, size, star_shape(size / 2, size / 2, size / 2 - 3, W, inner=0.3))


# ---- lettering -------------------------------------------------------------------------------

def title_en():
    word = "SIXFOLD"
    scale, stroke = 1.0, 24
    spacing = 16
    w = width_of(word, spacing) * scale
    width, height = int(w + 70), 170
    x0, y0 = 35, 30
    colours = [rgb(t[2]) for t in THEMES] + [rgb(THEMES[0][2])]
    shades = [rgb(darker(t[3], 0.1)) for t in THEMES] + [rgb(darker(THEMES[0][3], 0.1))]
    body = (word_paths(word, x0, y0 + 8, scale, stroke + 18, [rgb((0, 0, 0), 0.12)], spacing)
            + word_paths(word, x0, y0, scale, stroke + 18, [W], spacing)
            + word_paths(word, x0, y0 + 4, scale, stroke, shades, spacing)
            + word_paths(word, x0, y0, scale, stroke, colours, spacing)
            + word_paths(word, x0 - 4, y0 - 4, scale, 5, [rgb(WHITE, 0.45)], spacing,
                         stroke_dasharray="10 400"))
    return document(width, height, body)


CN_TITLE = "六六方块"
CN_FONT = "Noto Sans CJK SC"


def title_cn():
    """The title in Chinese, the layouts' default: the same coloured, rimmed lettering."""
    size, step = 120, 132
    width, height = 70 + step * len(CN_TITLE), 180
    layers = ((8, 30, lambda n: rgb((0, 0, 0), 0.12)), (0, 30, lambda n: W),
              (4, 12, lambda n: rgb(darker(THEMES[n][3], 0.1))), (0, 12, lambda n: rgb(THEMES[n][2])))
    body = []
    for dy, stroke, colour in layers:
        for n, char in enumerate(CN_TITLE):
            x = 35 + step * n + step / 2
            body.append(text_glyph(x, 138 + dy, char, size, colour(n), stroke))
    return document(width, height, "".join(body))


def text_glyph(x, y, char, size, colour, stroke):
    return (f'<text x="{x:.1f}" y="{y}" font-family="{CN_FONT}" font-size="{size}" font-weight="bold" '
            f'text-anchor="middle" fill="{colour}" stroke="{colour}" stroke-width="{stroke}" '
            f'stroke-linejoin="round">{char}</text>')


def six_flower(cx, cy, r):
    """The studio mark: six theme-coloured round petals around a white heart."""
    out = []
    for n, theme in enumerate(THEMES):
        a = -math.pi / 2 + n * math.pi / 3
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        out.append(circle(x, y, r * 0.62, W))
    for n, theme in enumerate(THEMES):
        a = -math.pi / 2 + n * math.pi / 3
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        out.append(circle(x, y, r * 0.55, rgb(theme[2])))
        out.append(circle(x - r * 0.16, y - r * 0.18, r * 0.14, rgb(WHITE, 0.4)))
    out.append(circle(cx, cy, r * 0.5, W))
    return "".join(out)


def logo():
    width, height = 640, 1136
    ink = rgb(mix(INK, BACKGROUND, 0.1))
    word = "SIXFOLD"
    scale = 0.62
    w = width_of(word, 16) * scale
    body = (rect(0, 0, width, height, 0, rgb(BACKGROUND))
            + six_flower(320, 470, 78)
            + face_on_flower(320, 470, 78)
            + word_paths(word, (width - w) / 2, 640, scale, 15, [ink], 16))
    return document(width, height, body)


def face_on_flower(cx, cy, r):
    ink = rgb(INK)
    return (ellipse(cx - 13, cy - 4, 5.5, 7, ink) + ellipse(cx + 13, cy - 4, 5.5, 7, ink)
            + stroke_path(f"M {cx-9},{cy+10} Q {cx},{cy+18} {cx+9},{cy+10}", ink, 4))


def app_icon(size=256):
    theme = THEMES[1]
    body = (rect(8, 8, size - 16, size - 16, 56, rgb(BACKGROUND))
            + rect(8, 8, size - 16, size - 16, 56, "none", stroke=rgb(lighter(theme[2], 0.55)), stroke_width=8)
            + placed(theme, Pose(mouth="open", eyes="open"), size / 2, size / 2 + 22, 1.25))
    return document(size, size, body)


def character_portrait(theme):
    s = 260
    return document(s, s, placed(theme, Pose(mouth="open"), s / 2, 162, 1.3))


# ---- buttons, panels and bubbles (white: the screens tint them) ----------------------------

def pill(w, h):
    return document(w, h, rect(0, 0, w, h, h / 2, W))


def rounded(w, h, r):
    return document(w, h, rect(0, 0, w, h, r, W))


def rounded_frame(w, h, r, width):
    return document(w, h, rect(width / 2, width / 2, w - width, h - width, r, "none", stroke=W,
                               stroke_width=width))


def bubble(w, h, tail_x):
    """A speech bubble, tail at the bottom at tail_x (fraction of the width)."""
    body_h = h - 24
    tx = w * tail_x
    d = f"M {tx-18},{body_h-2} L {tx-6},{h-2} Q {tx},{h+1} {tx+4},{h-4} L {tx+20},{body_h-2} Z"
    return document(w, h, rect(0, 0, w, body_h, 34, W) + path(d, fill=W, stroke=W, stroke_width=3,
                                                                stroke_linejoin="round"))


def progress(w, h, track):
    return document(w, h, rect(0, 0, w, h, h / 2, rgb(WHITE, 0.45) if track else W))


def panel_dialog():
    w, h = 540, 620
    return document(w, h + 10, rect(0, 10, w, h, 46, rgb(mix(BACKGROUND, (0, 0, 0), 0.08)))
                    + rect(0, 0, w, h, 46, W))


def panel_card():
    w, h = 560, 150
    return document(w, h + 6, rect(0, 6, w, h, 30, rgb(mix(BACKGROUND, (0, 0, 0), 0.08)))
                    + rect(0, 0, w, h, 30, W))


def start_button():
    w, h = 300, 104
    defs = ('<mask id="m"><rect width="300" height="104" fill="#fff"/>'
            + path("M 136,30 L 172,52 L 136,74 Z", fill="#000", stroke="#000", stroke_width=8,
                   stroke_linejoin="round") + "</mask>")
    return document(w, h, f'<g mask="url(#m)">{rect(0, 0, w, h, h / 2, W)}</g>', defs)
