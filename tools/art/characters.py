"""The six round characters and their animation poses.

A character is drawn around its body centre (0, 0) in "unit" space: the body is an ellipse
60 x 54, features stand on top of it, the feet touch y = 54. Every picture places the unit
drawing with a transform, so the same code gives the menu animations, the bursts and the portraits.
"""
import math
from dataclasses import dataclass

from palette import INK, WHITE, LEAF_GREEN, rgb, lighter, darker, mix
from svg import circle, ellipse, group, path, stroke_path

BODY_RX, BODY_RY = 60, 54
RIM = 11  # white sticker rim, in unit pixels (both sides of the outline)


@dataclass
class Pose:
    dy: float = 0.0  # lift of the whole body, unit px, negative is up
    sx: float = 1.0  # squash and stretch about the feet
    sy: float = 1.0
    rot: float = 0.0  # lean about the feet, degrees
    sway: float = 0.0  # swing of ears, leaf, antennae, degrees
    eyes: str = "open"  # open, closed, happy, squeeze, wide
    mouth: str = "smile"  # smile, open, o, grin
    shadow: float = 1.0  # ground shadow strength


def _rot(deg, x, y):
    return f"rotate({deg:.2f} {x} {y})"


def _feature_shapes(theme, sway, fill_override=None, rim=0):
    """The silhouette pieces above the body (ears, leaf, antennae, horns, eye bumps).

    With fill_override every piece is drawn in that colour, widened by rim: the sticker outline."""
    index, _, colour, shade = theme
    body = fill_override or rgb(colour)
    inner = fill_override or rgb(lighter(colour, 0.45))
    extra = {"stroke": fill_override, "stroke_width": rim, "stroke_linejoin": "round"} if rim else {}
    out = []
    if index == 1:  # cat ears
        for side in (-1, 1):
            ear = (f"M {side*52},-20 Q {side*60},-80 {side*46},-86 Q {side*30},-80 {side*12},-50 Z")
            inner_ear = (f"M {side*44},-34 Q {side*48},-70 {side*42},-74 Q {side*32},-68 {side*22},-50 Z")
            piece = path(ear, fill=body, **extra)
            if not fill_override:
                piece += path(inner_ear, fill=inner)
            out.append(group(piece, transform=_rot(side * sway * 0.6, side * 32, -40)))
    elif index == 2:  # stem and leaf
        stem_colour = fill_override or rgb(darker(LEAF_GREEN, 0.25))
        leaf_colour = fill_override or rgb(LEAF_GREEN)
        vein = "" if fill_override else stroke_path("M 6,-70 Q 24,-80 40,-80", rgb(lighter(LEAF_GREEN, 0.35)), 3)
        stem = stroke_path("M 0,-48 Q 0,-62 5,-72", stem_colour, 7 + rim)
        leaf = path("M 5,-70 C 12,-98 44,-100 52,-82 C 38,-66 20,-62 5,-70 Z", fill=leaf_colour, **extra)
        out.append(group(stem + leaf + vein, transform=_rot(sway, 0, -52)))
    elif index == 3:  # antennae with round tips
        stalk = fill_override or rgb(darker(shade, 0.18))
        tip = fill_override or rgb(darker(shade, 0.05))
        for side in (-1, 1):
            piece = stroke_path(f"M {side*16},-48 Q {side*20},-76 {side*36},-88", stalk, 6 + rim)
            piece += circle(side * 37, -89, 10 + rim / 2, tip)
            if not fill_override:
                piece += circle(side * 34, -92, 3.5, rgb(WHITE, 0.6))
            out.append(group(piece, transform=_rot(side * sway, side * 16, -48)))
    elif index == 4:  # long bunny ears
        for side in (-1, 1):
            piece = ellipse(side * 24, -80, 15, 34, body, **extra)
            if not fill_override:
                piece += ellipse(side * 24, -78, 7, 24, inner)
            out.append(group(piece, transform=_rot(side * (14 + sway * 0.8), side * 22, -48)))
    elif index == 5:  # little curled horns
        horn = fill_override or rgb(mix(lighter(colour, 0.5), (255, 226, 170), 0.35))
        for side in (-1, 1):
            d = (f"M {side*40},-36 C {side*52},-58 {side*54},-80 {side*40},-92 "
                 f"C {side*38},-76 {side*30},-62 {side*16},-50 Z")
            out.append(group(path(d, fill=horn, **extra), transform=_rot(side * sway * 0.4, side * 28, -44)))
    elif index == 6:  # frog eye bumps
        for side in (-1, 1):
            out.append(circle(side * 28, -44, 24 + rim / 2, body))
    return "".join(out)


def _eyes(theme, kind):
    index = theme[0]
    if index == 6:
        centres = [(-28, -46), (28, -46)]
    else:
        centres = [(-22, -8), (22, -8)]
    ink = rgb(INK)
    out = []
    for n, (x, y) in enumerate(centres):
        side = -1 if n == 0 else 1
        if index == 6 and kind not in ("closed", "happy", "squeeze"):
            out.append(circle(x, y, 16, rgb(WHITE)))
        if kind in ("open", "wide"):
            big = 1.15 if kind == "wide" else 1.0
            rx, ry = (9 * big, 11.5 * big) if index != 6 else (8.5 * big, 9.5 * big)
            out.append(ellipse(x, y + 1, rx, ry, ink))
            out.append(circle(x - 3, y - 3.5, 3.8 * big, rgb(WHITE)))
            out.append(circle(x + 3, y + 4.5, 1.6 * big, rgb(WHITE, 0.8)))
        elif kind == "closed":
            out.append(stroke_path(f"M {x-10},{y+1} Q {x},{y+8} {x+10},{y+1}", ink, 5))
        elif kind == "happy":
            out.append(stroke_path(f"M {x-10},{y+4} Q {x},{y-8} {x+10},{y+4}", ink, 5))
        elif kind == "squeeze":
            out.append(stroke_path(f"M {x+8*side},{y-8} L {x-7*side},{y} L {x+8*side},{y+8}", ink, 5))
    return "".join(out)


def _mouth(theme, kind):
    index = theme[0]
    y = 16 if index != 6 else 8
    w = 10 if index != 6 else 20
    ink = rgb(INK)
    tongue = rgb((255, 128, 140))
    if kind == "smile":
        return stroke_path(f"M {-w},{y} Q 0,{y+10 + (4 if index == 6 else 0)} {w},{y}", ink, 4.5)
    if kind == "grin":
        return stroke_path(f"M {-w-2},{y-1} Q 0,{y+14} {w+2},{y-1}", ink, 5)
    if kind == "open":
        d = f"M {-w-2},{y-2} Q 0,{y-4} {w+2},{y-2} Q {w},{y+18} 0,{y+18} Q {-w},{y+18} {-w-2},{y-2} Z"
        return (path(d, fill=ink) + ellipse(0, y + 12, w * 0.55, 4.5, tongue))
    if kind == "o":
        return ellipse(0, y + 4, 6.5, 7.5, ink) + ellipse(0, y + 7, 3.5, 2.5, tongue)
    return ""


def character_unit(theme, pose):
    """The character in unit space with its pose applied (feet at y = 54 before the lift)."""
    _, _, colour, shade = theme
    sway = pose.sway
    feet = "".join(ellipse(side * 26, 50, 15, 9, rgb(shade)) for side in (-1, 1))
    rim_colour = rgb(WHITE)
    rim = (ellipse(0, 0, BODY_RX + RIM / 2, BODY_RY + RIM / 2, rim_colour)
           + "".join(ellipse(side * 26, 50, 15 + RIM / 2, 9 + RIM / 2, rim_colour) for side in (-1, 1))
           + _feature_shapes(theme, sway, fill_override=rim_colour, rim=RIM))
    features = _feature_shapes(theme, sway)
    body = ellipse(0, 0, BODY_RX, BODY_RY, rgb(colour))
    belly = ellipse(0, 37, 30, 12, rgb(lighter(colour, 0.26)))
    shine = group(ellipse(0, 0, 13, 7, rgb(WHITE, 0.4)), transform="translate(-32 -28) rotate(-35)")
    cheek_colour = rgb((255, 196, 206), 0.7) if theme[0] in (1, 5) else rgb((255, 120, 130), 0.38)
    cheek_y = 10 if theme[0] != 6 else -14
    cheeks = "".join(ellipse(side * 40, cheek_y, 9.5, 6, cheek_colour) for side in (-1, 1))
    face = _eyes(theme, pose.eyes) + _mouth(theme, pose.mouth)
    # the feet stay on the ground line; the body leans and squashes about them
    shape = rim + feet + features + body + belly + shine + cheeks + face
    transform = (f"translate(0 {pose.dy:.2f}) translate(0 54) rotate({pose.rot:.2f}) "
                 f"scale({pose.sx:.3f} {pose.sy:.3f}) translate(0 -54)")
    shadow_scale = max(0.55, 1 + pose.dy / 60)
    shadow = ellipse(0, 62, 50 * shadow_scale, 8 * shadow_scale, rgb((0, 0, 0), 0.10 * pose.shadow))
    return shadow + group(shape, transform=transform)


def placed(theme, pose, x, y, scale):
    """The character with its body centre at (x, y) of a picture, drawn at scale."""
    return group(character_unit(theme, pose), transform=f"translate({x} {y}) scale({scale})")


# ---- animation poses ------------------------------------------------------------------------

IDLE_FRAMES = 14
START_FRAMES = 14
BURST_FRAMES = 15


def idle_pose(k):
    """Breathing bob with a blink near the end of the loop."""
    phase = 2 * math.pi * k / IDLE_FRAMES
    breath = math.cos(phase)
    eyes = "closed" if k in (9, 10) else "open"
    return Pose(dy=-3.5 * (1 - breath), sx=1 - 0.035 * breath, sy=1 + 0.04 * breath,
                sway=7 * math.sin(phase), eyes=eyes, mouth="smile")


def start_pose(k):
    """A wiggle and a hop: crouch, jump with a twist, land, settle back to the idle start."""
    t = k / (START_FRAMES - 1)
    crouch = 1 - 0.12 * math.sin(math.pi * min(1, k / 2)) if k <= 2 else 1.0
    hop = -17 * math.sin(math.pi * (k - 2) / 8) if 2 <= k <= 10 else 0.0
    land = 1 - 0.08 * math.sin(math.pi * (k - 10) / 3) if 10 <= k <= 13 else 1.0
    wiggle = 16 * math.sin(2 * math.pi * k * 2 / (START_FRAMES - 1)) * (1 - t)
    sy = crouch * land * (1.05 if 3 <= k <= 8 else 1.0)
    sx = 2 - sy
    eyes = "happy" if 2 <= k <= 11 else "open"
    mouth = "open" if 2 <= k <= 11 else "smile"
    return Pose(dy=hop, sx=sx, sy=sy, rot=wiggle, sway=-wiggle * 1.2, eyes=eyes, mouth=mouth,
                shadow=1.0)
