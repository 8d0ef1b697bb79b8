"""Trimming, shelf packing and the property-list writer of the sprite atlases."""


class Image:
    def __init__(self, name, width, height, pixels):
        self.name, self.width, self.height, self.pixels = name, width, height, pixels

    def crop(self, x, y, w, h):
        rows = bytearray()
        stride = self.width * 4
        for row in range(y, y + h):
            start = row * stride + x * 4
            rows += self.pixels[start:start + w * 4]
        return bytes(rows)


def opaque_bounds(image):
    """The smallest rectangle holding every pixel with alpha > 0, grown so the trimmed margins
    are even on both axes (frame offsets then stay whole pixels). None for an empty picture."""
    w, h = image.width, image.height
    stride = w * 4
    top = bottom = None
    left, right = w, -1
    for y in range(h):
        alpha = image.pixels[y * stride + 3:(y + 1) * stride:4]
        first = len(alpha) - len(alpha.lstrip(b"\0"))
        if first == len(alpha):
            continue
        last = len(alpha.rstrip(b"\0")) - 1
        top = y if top is None else top
        bottom = y
        left, right = min(left, first), max(right, last)
    if top is None:
        return None
    x0, y0, x1, y1 = left, top, right + 1, bottom + 1
    if (w - (x1 - x0)) % 2:
        x1, x0 = (x1 + 1, x0) if x1 < w else (x1, x0 - 1)
    if (h - (y1 - y0)) % 2:
        y1, y0 = (y1 + 1, y0) if y1 < h else (y1, y0 - 1)
    return x0, y0, x1 - x0, y1 - y0


def touches_edge(image):
    """True when a pixel on the picture's border is not fully transparent."""
    w, h = image.width, image.height
    stride = w * 4
    rows = image.pixels[3:stride:4] + image.pixels[(h - 1) * stride + 3::4]
    columns = image.pixels[3::stride] + image.pixels[stride - 1::stride]
    return any(rows) or any(columns)


class Frame:
    def __init__(self, image):
        bounds = opaque_bounds(image) or (0, 0, image.width, image.height)
        self.name = image.name
        self.source = (image.width, image.height)
        self.trim = bounds
        x, y, w, h = bounds
        self.pixels = image.crop(x, y, w, h)
        self.size = (w, h)
        # centre of the trimmed rectangle minus centre of the source, y up
        self.offset = (x + w // 2 - image.width // 2, -(y + h // 2 - image.height // 2))
        self.position = None


PADDING = 2
MAX_SIDE = 2048


def pack(frames, page_width=MAX_SIDE):
    """Shelf packing, tallest first, ties broken by width then name: the same input always gives
    the same page. Returns the page's (width, height), cropped to its content and its padding (the
    renderer takes textures of any size), or raises when the frames do not fit."""
    order = sorted(frames, key=lambda f: (-f.size[1], -f.size[0], f.name))
    x = y = shelf = 0
    for frame in order:
        w, h = frame.size
        if x + w + PADDING > page_width:
            x, y, shelf = 0, y + shelf, 0
        frame.position = (x + PADDING, y + PADDING)
        x += w + PADDING
        shelf = max(shelf, h + PADDING)
    used = y + shelf + PADDING
    if used > MAX_SIDE:
        raise RuntimeError(f"atlas overflow: {used} px high")
    width = max(f.position[0] + f.size[0] for f in frames) + PADDING
    print(f"  packed {len(frames)} frames into {width} x {used} px")
    return width, used


def compose(frames, width, height):
    page = bytearray(width * height * 4)
    for frame in frames:
        fx, fy = frame.position
        w, h = frame.size
        for row in range(h):
            start = ((fy + row) * width + fx) * 4
            page[start:start + w * 4] = frame.pixels[row * w * 4:(row + 1) * w * 4]
    return bytes(page)


def plist(frames, texture, width, height):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<plist version="1.0">', "<dict>", "  <key>frames</key>", "  <dict>"]
    for frame in sorted(frames, key=lambda f: f.name):
        x, y = frame.position
        w, h = frame.size
        lines += [f"    <key>{frame.name}</key>", "    <dict>",
                  f"      <key>frame</key><string>{{{{{x},{y}}},{{{w},{h}}}}}</string>",
                  f"      <key>offset</key><string>{{{frame.offset[0]},{frame.offset[1]}}}</string>",
                  "      <key>rotated</key><false/>",
                  f"      <key>sourceSize</key><string>{{{frame.source[0]},{frame.source[1]}}}</string>",
                  "    </dict>"]
    lines += ["  </dict>", "  <key>metadata</key>", "  <dict>",
              "    <key>format</key><integer>2</integer>",
              f"    <key>textureFileName</key><string>{texture}</string>",
              f"    <key>size</key><string>{{{width},{height}}}</string>",
              "  </dict>", "</dict>", "</plist>", ""]
    return "\n".join(lines)
