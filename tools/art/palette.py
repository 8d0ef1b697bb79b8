"""Colours shared by every picture: the six themes and the neutral tones around them."""

BACKGROUND = (241, 242, 237)
INK = (64, 50, 60)  # eyes, mouths and dark details
WHITE = (255, 255, 255)

# index, name, theme colour, button colour (the darker shade used for lips and shadows)
THEMES = [
    (1, "Red", (235, 71, 108), (207, 39, 80)),
    (2, "Orange", (249, 108, 81), (231, 85, 62)),
    (3, "Yellow", (255, 206, 85), (246, 187, 67)),
    (4, "Blue", (89, 187, 233), (49, 146, 192)),
    (5, "Purple", (190, 112, 174), (163, 72, 144)),
    (6, "Green", (160, 212, 104), (140, 192, 81)),
]

LEAF_GREEN = (120, 186, 84)
GOLD = (255, 196, 64)
SILVER = (184, 196, 208)
BRONZE = (214, 140, 92)


def rgb(colour, alpha=None):
    r, g, b = colour
    if alpha is None:
        return f"rgb({r},{g},{b})"
    return f"rgba({r},{g},{b},{alpha:g})"


def mix(a, b, t):
    """Blend colour a toward b by t (0 keeps a, 1 gives b)."""
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def lighter(colour, t):
    return mix(colour, WHITE, t)


def darker(colour, t):
    return mix(colour, (0, 0, 0), t)
