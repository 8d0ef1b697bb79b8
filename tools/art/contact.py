"""The contact sheet: every picture with its name, grouped, on the game's background.
White pictures that the game tints are shown in the Orange theme colour."""
import base64
import os
import subprocess
import tempfile

from palette import BACKGROUND, INK, THEMES, rgb, mix
from pngio import read_rgba, write_png
from svg import document, rect, text

COLUMNS = 15
CELL_W, CELL_H = 140, 162
BOX = 124
HEAD = 44
MARGIN = 24


def _png_bytes(image):
    with tempfile.NamedTemporaryFile(suffix=".png", delete=False) as handle:
        name = handle.name
    try:
        write_png(name, image.width, image.height, image.pixels)
        with open(name, "rb") as handle:
            return handle.read()
    finally:
        os.unlink(name)


def sheet(entries, images, target):
    tint = THEMES[1][2]
    r, g, b = (c / 255 for c in tint)
    defs = (f'<filter id="tint" color-interpolation-filters="sRGB"><feColorMatrix type="matrix" '
            f'values="{r:.4f} 0 0 0 0 0 {g:.4f} 0 0 0 0 0 {b:.4f} 0 0 0 0 0 1 0"/></filter>')
    body = []
    y = MARGIN
    column = 0
    group = None
    ink = rgb(INK)
    for entry, image in zip(entries, images):
        if entry.group != group:
            if group is not None:
                y += CELL_H
            group = entry.group
            column = 0
            body.append(text(MARGIN, y + 28, group, 24, ink, anchor="start"))
            y += HEAD
        elif column == COLUMNS:
            column = 0
            y += CELL_H
        x = MARGIN + column * CELL_W
        body.append(rect(x + 2, y, CELL_W - 4, CELL_H - 6, 10, rgb(mix(BACKGROUND, (255, 255, 255), 0.5))))
        scale = min(1.0, BOX / image.width, BOX / image.height)
        w, h = image.width * scale, image.height * scale
        data = base64.b64encode(_png_bytes(image)).decode()
        body.append(f'<image x="{x + (CELL_W - w) / 2:.1f}" y="{y + 6 + (BOX - h) / 2:.1f}" width="{w:.1f}" '
                    f'height="{h:.1f}" href="data:image/png;base64,{data}"'
                    + (' filter="url(#tint)"' if entry.tint else "") + "/>")
        label = entry.path or entry.name
        size = 11 if len(label) <= 20 else 9 if len(label) <= 25 else 7.5
        body.append(text(x + CELL_W / 2, y + BOX + 20, label, size, ink, weight="normal"))
        body.append(text(x + CELL_W / 2, y + BOX + 32, f"{image.width} x {image.height}", 9,
                         rgb(mix(INK, BACKGROUND, 0.5)), weight="normal"))
        column += 1
    y += CELL_H + MARGIN
    width = MARGIN * 2 + COLUMNS * CELL_W
    doc = document(width, y, rect(0, 0, width, y, 0, rgb(BACKGROUND)) + "".join(body), defs)
    with tempfile.TemporaryDirectory() as work:
        source, png = os.path.join(work, "sheet.svg"), os.path.join(work, "sheet.png")
        with open(source, "w") as out:
            out.write(doc)
        subprocess.run(["rsvg-convert", "--format=png", "-o", png, source], check=True)
        pixels = read_rgba(png, width, y)
    rgb_pixels = bytearray(width * y * 3)
    rgb_pixels[0::3], rgb_pixels[1::3], rgb_pixels[2::3] = pixels[0::4], pixels[1::4], pixels[2::4]
    os.makedirs(os.path.dirname(target), exist_ok=True)
    write_png(target, width, y, bytes(rgb_pixels), channels=3)
