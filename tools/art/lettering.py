"""A small rounded stroke alphabet for the title, the logo and the medal numbers.

Each glyph is a stroke path in a box 100 units high; drawn with round caps and joins it gives
the soft, rounded lettering of the game without depending on an installed font."""
from svg import path

GLYPHS = {
    "S": (72, "M 66,18 C 56,2 18,4 18,28 C 18,52 70,46 70,72 C 70,98 24,100 12,80"),
    "I": (36, "M 18,6 L 18,94"),
    "X": (76, "M 12,8 L 64,92 M 64,8 L 12,92"),
    "F": (66, "M 60,8 L 18,8 L 18,94 M 18,50 L 52,50"),
    "O": (88, "M 44,8 C 90,8 90,92 44,92 C -2,92 -2,8 44,8 Z"),
    "L": (66, "M 18,6 L 18,92 L 60,92"),
    "D": (80, "M 18,8 L 18,92 L 34,92 C 86,92 86,8 34,8 Z"),
    "1": (58, "M 16,24 L 38,8 L 38,92"),
    "2": (80, "M 14,28 C 16,2 68,2 66,30 C 64,52 28,66 14,92 L 68,92"),
    "3": (80, "M 14,18 C 28,0 68,4 64,28 C 62,44 46,48 36,48 C 50,48 70,52 68,74 C 66,98 24,100 12,82"),
}


def width_of(word, spacing):
    return sum(GLYPHS[c][0] for c in word) + spacing * (len(word) - 1)


def word_paths(word, x, y, scale, stroke_width, colours, spacing=14, **kw):
    """The word's glyph strokes from (x, y) (top-left), one colour per letter (cycled)."""
    out = []
    cursor = 0.0
    for n, char in enumerate(word):
        advance, d = GLYPHS[char]
        colour = colours[n % len(colours)]
        out.append(f'<g transform="translate({x + cursor * scale:.2f} {y}) scale({scale})">'
                   + path(d, fill="none", stroke=colour, stroke_width=stroke_width / scale,
                          stroke_linecap="round", stroke_linejoin="round", **kw)
                   + "</g>")
        cursor += advance + spacing
    return "".join(out)
