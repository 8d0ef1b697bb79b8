"""PNG reading (through ImageMagick) and writing (our own, so no timestamps or other metadata)."""
import os
import struct
import subprocess
import zlib


def write_png(filename, width, height, pixels, channels=4):
    """pixels: bytes of width x height x channels (RGBA or RGB), rows top to bottom."""
    stride = width * channels
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        raw += pixels[y * stride:(y + 1) * stride]
    colour_type = 6 if channels == 4 else 2

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))
    os.makedirs(os.path.dirname(filename) or ".", exist_ok=True)
    with open(filename, "wb") as out:
        out.write(data)


def read_rgba(filename, width, height):
    """The straight-alpha RGBA bytes of a PNG of known size."""
    raw = subprocess.run(["convert", filename, "-depth", "8", "RGBA:-"], check=True,
                         capture_output=True).stdout
    if len(raw) != width * height * 4:
        raise RuntimeError(f"{filename}: expected {width}x{height} pixels")
    return raw
