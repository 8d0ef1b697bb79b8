"""Icons and badges. Plain icons are white on a transparent ground: the screens tint them or lay
them on theme-coloured buttons. Badges (medals, rewards, selection mark) carry their own colours."""
from lettering import word_paths, width_of
from palette import INK, WHITE, THEMES, GOLD, SILVER, BRONZE, rgb, darker
from pieces import star_shape
from svg import document, group, circle, ellipse, rect, path, stroke_path

W = rgb(WHITE)
S = 7  # icon stroke width
HEART = "M 32,55 C 10,41 5,29 9,20 C 14,9 28,9 32,20 C 36,9 50,9 55,20 C 59,29 54,41 32,55 Z"


def icon(body, defs="", size=64):
    return document(size, size, body, defs)


def masked(shape, holes, ident="m", size=64):
    """shape with holes cut out of it (holes are drawn in black into the mask)."""
    defs = (f'<mask id="{ident}"><rect width="{size}" height="{size}" fill="#fff"/>{holes}</mask>')
    return icon(f'<g mask="url(#{ident})">{shape}</g>', defs, size)


def line(d, width=S):
    return stroke_path(d, W, width)


ICONS = {}


def _register(name, purpose):
    def wrap(fn):
        ICONS[name] = (fn, purpose)
        return fn
    return wrap


@_register("icon_close", "close / exit button face")
def _close():
    return icon(line("M 19,19 L 45,45 M 45,19 L 19,45", 8))


@_register("icon_home", "main menu / home button face")
def _home():
    d = "M 32,10 L 56,31 L 49,31 L 49,53 L 38,53 L 38,40 L 26,40 L 26,53 L 15,53 L 15,31 L 8,31 Z"
    return icon(path(d, fill=W, stroke=W, stroke_width=4, stroke_linejoin="round"))


@_register("icon_replay", "play again / new game button face")
def _replay():
    arc = "M 47,22 A 19 19 0 1 0 51,36"
    return icon(line(arc) + path("M 38,13 L 55,10 L 52,27 Z", fill=W, stroke=W, stroke_width=3,
                                 stroke_linejoin="round"))


@_register("icon_play", "start / resume button face")
def _play():
    return icon(path("M 22,13 L 51,32 L 22,51 Z", fill=W, stroke=W, stroke_width=7, stroke_linejoin="round"))


@_register("icon_pause", "pause button face (game screen Button_stop)")
def _pause():
    return icon(rect(16, 13, 11, 38, 5, W) + rect(37, 13, 11, 38, 5, W))


@_register("icon_themes", "themes button face: a character head")
def _themes():
    head = (circle(32, 36, 21, W) + path("M 13,30 L 14,9 L 28,18 Z M 51,30 L 50,9 L 36,18 Z", fill=W,
                                           stroke=W, stroke_width=4, stroke_linejoin="round"))
    holes = (circle(24, 35, 4, "#000") + circle(40, 35, 4, "#000")
             + stroke_path("M 27,45 Q 32,49 37,45", "#000", 3.5))
    return masked(head, holes)


@_register("icon_share", "share button face")
def _share():
    return icon(line("M 20,32 L 44,18 M 20,32 L 44,46", 5) + circle(45, 17, 9, W) + circle(19, 32, 9, W)
                + circle(45, 47, 9, W))


@_register("icon_rank", "leaderboard button face: a cup")
def _rank():
    cup = "M 18,10 L 46,10 L 46,25 C 46,37 39,42 32,42 C 25,42 18,37 18,25 Z"
    return icon(path(cup, fill=W, stroke=W, stroke_width=4, stroke_linejoin="round")
                + line("M 18,15 C 8,15 8,29 19,31 M 46,15 C 56,15 56,29 45,31", 5)
                + rect(29, 40, 6, 10, 2, W) + rect(20, 49, 24, 7, 3.5, W))


@_register("icon_heart", "lives button face / lives icon")
def _heart():
    return icon(path(HEART, fill=W, stroke=W, stroke_width=3, stroke_linejoin="round"))


@_register("icon_video", "watch a video (rewarded video buttons)")
def _video():
    return icon(rect(7, 17, 36, 30, 8, W)
                + path("M 44,28 L 57,19 L 57,45 L 44,36 Z", fill=W, stroke=W, stroke_width=4,
                       stroke_linejoin="round"))


@_register("icon_settings", "settings panel toggle (But_Option): a cog")
def _settings():
    teeth = "".join(rect(28, 6, 8, 14, 3, W, transform=f"rotate({n * 45} 32 32)") for n in range(8))
    return icon(teeth + circle(32, 32, 14, "none", stroke=W, stroke_width=10))


@_register("icon_about", "about screen button face: an i")
def _about():
    return icon(circle(32, 32, 24, "none", stroke=W, stroke_width=6) + circle(32, 20, 4.5, W)
                + line("M 32,30 L 32,45", 7))


@_register("icon_help", "tutorial (help) button face")
def _help():
    return icon(circle(32, 32, 24, "none", stroke=W, stroke_width=6)
                + line("M 24,25 C 24,15 40,15 40,25 C 40,32 32,32 32,38", 6) + circle(32, 46, 4, W))


@_register("icon_achievement", "achievements button face: a medal")
def _achievement():
    medal = (path("M 20,6 L 30,26 L 22,30 L 12,8 Z M 44,6 L 34,26 L 42,30 L 52,8 Z", fill=W,
                  stroke=W, stroke_width=3, stroke_linejoin="round") + circle(32, 40, 17, W))
    return masked(medal, star_shape(32, 40, 9, "#000", points=5, inner=0.45)
                  + stroke_path("M 22,28 L 42,28", "#000", 3))


@_register("icon_community", "community / news button face")
def _community():
    back = rect(22, 8, 36, 26, 12, W) + path("M 46,32 L 52,42 L 38,33 Z", fill=W)
    front = rect(6, 22, 38, 28, 13, W) + path("M 14,48 L 10,58 L 24,49 Z", fill=W)
    holes = rect(2, 18, 46, 36, 16, "#000")
    dots = "".join(circle(15 + 10 * n, 36, 3.5, "#000") for n in range(3))
    defs = ('<mask id="cut"><rect width="64" height="64" fill="#fff"/>' + holes + "</mask>"
            '<mask id="dots"><rect width="64" height="64" fill="#fff"/>' + dots + "</mask>")
    return icon(f'<g mask="url(#cut)">{back}</g><g mask="url(#dots)">{front}</g>', defs)


@_register("icon_arrow_up", "open the bottom panel (But_Up)")
def _up():
    return icon(line("M 14,40 L 32,22 L 50,40", 8))


@_register("icon_arrow_down", "close the bottom panel (But_Tail)")
def _down():
    return icon(line("M 14,24 L 32,42 L 50,24", 8))


@_register("icon_back", "back arrow")
def _back():
    return icon(line("M 38,14 L 20,32 L 38,50 M 22,32 L 50,32", 7))


@_register("icon_more", "more games button face")
def _more():
    return icon("".join(circle(14 + 18 * n, 32, 6.5, W) for n in range(3)))


@_register("icon_star", "rate button face / score")
def _star():
    return icon(star_shape(32, 34, 26, W, points=5, inner=0.48))


@_register("icon_lock", "locked theme")
def _lock():
    shape = line("M 21,30 L 21,22 C 21,8 43,8 43,22 L 43,30", 7) + rect(12, 28, 40, 30, 9, W)
    return masked(shape, circle(32, 40, 5, "#000") + rect(30, 40, 4, 10, 2, "#000"))


@_register("icon_check", "confirm / done")
def _check():
    return icon(line("M 13,33 L 27,47 L 52,18", 9))


@_register("icon_plus", "add (lives cap, more)")
def _plus():
    return icon(line("M 32,12 L 32,52 M 12,32 L 52,32", 10))


@_register("icon_clock", "time to the next life")
def _clock():
    return icon(circle(32, 33, 23, "none", stroke=W, stroke_width=6) + line("M 32,20 L 32,34 L 42,40", 6)
                + rect(26, 3, 12, 6, 3, W))


def _speaker():
    return path("M 8,24 L 19,24 L 32,12 L 32,52 L 19,40 L 8,40 Z", fill=W, stroke=W, stroke_width=4,
                stroke_linejoin="round")


@_register("icon_sound_on", "sound switch, on")
def _sound_on():
    return icon(_speaker() + line("M 41,24 Q 46,32 41,40", 5) + line("M 48,16 Q 58,32 48,48", 5))


@_register("icon_sound_off", "sound switch, off")
def _sound_off():
    return icon(_speaker() + line("M 42,24 L 56,40 M 56,24 L 42,40", 6))


def _note():
    return (ellipse(17, 47, 9, 7, W, transform="rotate(-20 17 47)")
            + ellipse(45, 41, 9, 7, W, transform="rotate(-20 45 41)")
            + line("M 25,45 L 25,15 L 53,9 L 53,39", 5) + path("M 25,15 L 53,9 L 53,19 L 25,25 Z", fill=W))


@_register("icon_music_on", "music switch, on")
def _music_on():
    return icon(_note())


@_register("icon_music_off", "music switch, off")
def _music_off():
    return masked(_note() + line("M 10,10 L 54,54", 5), stroke_path("M 14,6 L 58,50", "#000", 6))


def _phone():
    return rect(20, 8, 24, 48, 7, "none", stroke=W, stroke_width=6) + rect(28, 46, 8, 4, 2, W)


@_register("icon_vibration_on", "vibration switch, on")
def _vibration_on():
    return icon(_phone() + line("M 11,22 L 7,27 L 11,32 L 7,37 L 11,42", 4)
                + line("M 53,22 L 57,27 L 53,32 L 57,37 L 53,42", 4))


@_register("icon_vibration_off", "vibration switch, off")
def _vibration_off():
    return masked(_phone() + line("M 10,10 L 54,54", 5), stroke_path("M 14,6 L 58,50", "#000", 6))


def _face(mouth):
    holes = circle(24, 27, 4.5, "#000") + circle(40, 27, 4.5, "#000") + stroke_path(mouth, "#000", 5)
    return masked(circle(32, 32, 27, W), holes)


@_register("icon_happy", "rate prompt: happy")
def _happy():
    return _face("M 21,38 Q 32,50 43,38")


@_register("icon_sad", "rate prompt: not happy")
def _sad():
    return _face("M 22,46 Q 32,36 42,46")


@_register("icon_gift", "lottery / gift / promotion")
def _gift():
    shape = (rect(8, 24, 48, 12, 4, W) + rect(12, 38, 40, 20, 4, W)
             + line("M 32,24 C 24,8 12,14 20,22 Z M 32,24 C 40,8 52,14 44,22 Z", 5))
    return masked(shape, rect(29, 20, 6, 40, 0, "#000"))


# ---- named frames the game asks for ----------------------------------------------------------

def main_music(on):
    """The sound switch picture of the main menu: a note, crossed out when off."""
    return _music_on() if on else _music_off()


def heart_white(size=72):
    return document(size, size, f'<g transform="scale({size / 64})">'
                    + path(HEART, fill=W, stroke=W, stroke_width=3, stroke_linejoin="round") + "</g>")


def lives_heart(outline):
    s = 240
    body = f'<g transform="scale({s / 64})">'
    if outline:
        body += path(HEART, fill="none", stroke=W, stroke_width=4.5, stroke_linejoin="round")
    else:
        body += path(HEART, fill=W)
    return document(s, s, body + "</g>")


def loading_gauge():
    return document(400, 28, rect(0, 0, 400, 28, 14, W))


def achievement_kind(kind):
    """Kind icons, white: best score, blasts of two, three and four blocks, all blasts, all themes."""
    s = 80
    if kind == 1:
        body = star_shape(40, 42, 34, W, points=5, inner=0.48)
    elif kind in (2, 3, 4):
        cells = {2: [(12, 28), (42, 28)], 3: [(8, 42), (42, 42), (25, 10)],
                 4: [(10, 10), (42, 10), (10, 42), (42, 42)]}[kind]
        size = 28
        body = "".join(rect(x, y, size, size, 8, W) for x, y in cells)
    elif kind == 5:
        body = star_shape(40, 40, 36, W, points=9, inner=0.62) + ""
        body = f'<g mask="url(#h)">{body}</g>'
        defs = '<mask id="h"><rect width="80" height="80" fill="#fff"/>' + circle(40, 40, 12, "#000") + "</mask>"
        return document(s, s, body, defs)
    else:
        d = "M 8,58 L 12,22 L 28,38 L 40,14 L 52,38 L 68,22 L 72,58 Z"
        body = (path(d, fill=W, stroke=W, stroke_width=6, stroke_linejoin="round") + rect(8, 62, 64, 9, 4.5, W)
                + circle(12, 20, 6, W) + circle(40, 12, 6, W) + circle(68, 20, 6, W))
    return document(s, s, body)


def reward_icon(number):
    """Reward badges, in colour: 1 lives (71 x 63), 3 a higher cap, 5 a theme ready, 7 a theme locked."""
    red = THEMES[0][2]
    if number == 1:
        w, h = 71, 63
        body = (f'<g transform="translate(0.5 -2) scale({70 / 64})">'
                + path(HEART, fill=W, stroke=W, stroke_width=6, stroke_linejoin="round")
                + path(HEART, fill=rgb(red))
                + ellipse(20, 22, 5, 3.5, rgb(WHITE, 0.5), transform="rotate(-35 20 22)") + "</g>")
        return document(w, h, body)
    s = 77
    if number == 3:
        body = (f'<g transform="translate(0 4) scale({66 / 64})">'
                + path(HEART, fill=W, stroke=W, stroke_width=6, stroke_linejoin="round")
                + path(HEART, fill=rgb(red)) + "</g>"
                + circle(58, 20, 16, W) + circle(58, 20, 13, rgb(GOLD))
                + stroke_path("M 58,13 L 58,27 M 51,20 L 65,20", W, 4.5))
        return document(s, s, body)
    ready = number == 5
    box = THEMES[4][2] if ready else (196, 196, 196)
    ribbon = GOLD if ready else (226, 226, 226)
    lid = THEMES[4][3] if ready else (176, 176, 176)
    body = (rect(8, 30, 61, 40, 8, rgb(box)) + rect(4, 22, 69, 14, 6, rgb(lid))
            + rect(33, 22, 11, 48, 0, rgb(ribbon))
            + stroke_path("M 38,22 C 28,4 14,12 24,20 Z M 38,22 C 48,4 62,12 52,20 Z", rgb(ribbon), 6))
    if not ready:
        body += circle(60, 60, 13, W) + stroke_path("M 55,57 L 55,54 C 55,48 65,48 65,54 L 65,57", rgb((150, 150, 150)), 3) \
            + rect(52, 56, 16, 11, 3, rgb((150, 150, 150)))
    return document(s, s, body)


def medal(place):
    """Rank medals one, two, three, with the rank drawn on them."""
    colour = {1: GOLD, 2: SILVER, 3: BRONZE}[place]
    w, h = 76, 92
    ribbon = (path("M 18,2 L 32,2 L 44,34 L 30,40 Z", fill=rgb(THEMES[3][2]))
              + path("M 58,2 L 44,2 L 32,34 L 46,40 Z", fill=rgb(THEMES[0][2])))
    disc = (circle(38, 58, 31, W) + circle(38, 58, 28, rgb(darker(colour, 0.12)))
            + circle(38, 56, 24, rgb(colour)) + ellipse(28, 45, 7, 4, rgb(WHITE, 0.5), transform="rotate(-35 28 45)"))
    digit = str(place)
    scale = 0.34
    dw = width_of(digit, 0) * scale
    number = word_paths(digit, 38 - dw / 2, 56 - 17, scale, 7, [W], 0)
    return document(w, h, ribbon + disc + number)


def selected_mark():
    green = THEMES[5][3]
    s = 60
    return document(s, s, circle(30, 31, 27, rgb((0, 0, 0), 0.12)) + circle(30, 29, 27, W)
                    + circle(30, 29, 22, rgb(green)) + stroke_path("M 19,30 L 27,38 L 42,22", W, 6))


def link_chat():
    """Follow button picture (Chinese screens): a chat bubble."""
    s = 44
    shape = rect(2, 4, 40, 30, 13, W) + path("M 10,32 L 6,42 L 20,33 Z", fill=W)
    defs = ('<mask id="m"><rect width="44" height="44" fill="#fff"/>'
            + "".join(circle(12 + 10 * n, 19, 3.3, "#000") for n in range(3)) + "</mask>")
    return document(s, s, f'<g mask="url(#m)">{shape}</g>', defs)


def link_out():
    """Follow button picture (other languages), 30 x 39: an arrow out of a page."""
    body = (rect(3, 10, 22, 26, 5, "none", stroke=W, stroke_width=4)
            + stroke_path("M 13,24 L 26,6 M 17,5 L 27,5 L 27,15", W, 4))
    defs = '<mask id="m"><rect width="30" height="39" fill="#fff"/>' + rect(12, 0, 18, 22, 0, "#000") + "</mask>"
    return document(30, 39, f'<g mask="url(#m)">{body}</g>' + stroke_path("M 13,24 L 26,6 M 18,5 L 27,5 L 27,14", W, 4), defs)


def new_record_badge():
    w, h = 200, 74
    gold, deep = GOLD, darker(GOLD, 0.22)
    body = (path("M 4,22 L 30,22 L 30,64 L 4,64 L 16,43 Z", fill=rgb(deep))
            + path("M 196,22 L 170,22 L 170,64 L 196,64 L 184,43 Z", fill=rgb(deep))
            + rect(22, 6, 156, 52, 18, W) + rect(26, 10, 148, 44, 15, rgb(gold))
            + star_shape(40, 32, 9, W, points=5) + star_shape(160, 32, 9, W, points=5))
    return document(w, h, body)


def badge_dot():
    return document(30, 30, circle(15, 15, 14, W) + circle(15, 15, 11, rgb(THEMES[0][3])))


def avatar_default():
    s = 88
    grey = (206, 208, 202)
    body = (circle(44, 44, 43, W) + circle(44, 44, 39, rgb(grey))
            + circle(44, 38, 15, W) + path("M 18,74 C 22,54 66,54 70,74 Q 44,88 18,74 Z", fill=W))
    return document(s, s, body)


def tutorial_hand():
    """A pointing hand for the tutorial; the fingertip is at (51, 18)."""
    s = 120
    ink = rgb(INK)
    shapes = [("rect", 36, 10, 19, 62, 9.5), ("rect", 32, 52, 64, 48, 22), ("thumb",)]

    def draw(fill, stroke):
        out = []
        for shape in shapes:
            if shape[0] == "rect":
                _, x, y, w, h, r = shape
                out.append(rect(x, y, w, h, r, fill, stroke=stroke, stroke_width=10 if stroke else None))
            else:
                out.append(ellipse(30, 84, 10, 17, fill, transform="rotate(-40 30 84)", stroke=stroke,
                                   stroke_width=10 if stroke else None))
        return "".join(out)

    knuckles = stroke_path("M 62,56 L 62,68 M 74,56 L 74,68 M 86,58 L 86,68", ink, 4)
    taps = stroke_path("M 45.5,-4 L 45.5,-2 M 28,4 L 30,6 M 63,4 L 61,6", rgb(INK, 0.55), 4)
    body = draw(ink, ink) + draw(W, None) + knuckles + taps
    return document(s, s, group(body, transform="translate(6 8)"))
