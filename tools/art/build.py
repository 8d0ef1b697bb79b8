"""Draws every picture, packs the two atlases, writes the loose files, the manifest and the
contact sheet. Run through tools/art/make.sh; the output is the same, byte for byte, every run."""
import json
import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

import atlas
import catalogue
import contact
import pieces
from pngio import read_rgba, write_png

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
ATLASES = {1: "res/animation/animation", 2: "res/animation/animation2"}
# The desktop's icon theme: the application icon at every size a desktop asks for, and scalable.
DESKTOP_ICONS = os.path.join(ROOT, "packaging", "icons")
DESKTOP_ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)


def svg_size(doc):
    match = re.search(r'width="(\d+)" height="(\d+)"', doc)
    return int(match.group(1)), int(match.group(2))


def render(job):
    n, entry, work = job
    source = os.path.join(work, f"{n:04d}.svg")
    target = os.path.join(work, f"{n:04d}.png")
    with open(source, "w") as out:
        out.write(entry.svg)
    subprocess.run(["rsvg-convert", "--format=png", "-o", target, source], check=True)
    width, height = svg_size(entry.svg)
    return atlas.Image(entry.name, width, height, read_rgba(target, width, height))


def desktop_icons(work):
    scalable = pieces.app_icon()
    width, height = svg_size(scalable)
    os.makedirs(DESKTOP_ICONS, exist_ok=True)
    with open(os.path.join(DESKTOP_ICONS, "sixfold.svg"), "w") as out:
        out.write(scalable)
    for size in DESKTOP_ICON_SIZES:
        source = os.path.join(work, f"icon-{size}.svg")
        target = os.path.join(work, f"icon-{size}.png")
        with open(source, "w") as out:
            out.write(scalable)
        subprocess.run(["rsvg-convert", "--format=png", f"--width={size}", f"--height={size}", "-o", target,
                        source], check=True)
        write_png(os.path.join(DESKTOP_ICONS, f"sixfold-{size}.png"), size, size, read_rgba(target, size, size))
    print(f"packaging/icons: {len(DESKTOP_ICON_SIZES)} sizes from {width} x {height} and scalable")


def write_file(relative, data, mode="w"):
    target = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target, mode) as out:
        out.write(data)


def main():
    entries = catalogue.entries()
    names = [e.name for e in entries if e.atlas]
    duplicates = {n for n in names if names.count(n) > 1}
    if duplicates:
        sys.exit(f"duplicate frame names: {sorted(duplicates)}")

    with tempfile.TemporaryDirectory() as work:
        with ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
            images = list(pool.map(render, [(n, e, work) for n, e in enumerate(entries)]))
        desktop_icons(work)

    cut_off = [e.name for e, img in zip(entries, images)
               if not e.bleed and atlas.touches_edge(img)]
    if cut_off:
        sys.exit(f"pictures touching their edges (cut off?): {cut_off}")

    manifest = {"atlases": [], "frames": [], "files": []}
    for number, base in ATLASES.items():
        frames = [atlas.Frame(img) for e, img in zip(entries, images) if e.atlas == number]
        width, height = atlas.pack(frames)
        page = atlas.compose(frames, width, height)
        texture = os.path.basename(base) + ".png"
        write_png(os.path.join(ASSETS, base + ".png"), width, height, page)
        write_file(os.path.join("assets", base + ".plist"), atlas.plist(frames, texture, width, height))
        manifest["atlases"].append({"plist": base + ".plist", "page": base + ".png",
                                    "size": [width, height], "frames": len(frames)})
        print(f"{base}: {len(frames)} frames on {width} x {height}")

    for entry, image in zip(entries, images):
        if entry.path:
            write_png(os.path.join(ASSETS, entry.path), image.width, image.height, image.pixels)
            manifest["files"].append({"path": entry.path, "size": [image.width, image.height],
                                      "tint": entry.tint, "purpose": entry.purpose})
        else:
            manifest["frames"].append({"name": entry.name, "atlas": ATLASES[entry.atlas] + ".plist",
                                       "size": [image.width, image.height], "tint": entry.tint,
                                       "purpose": entry.purpose})

    # one entry per line: easy to read, to diff and to scan from a test
    lines = ["{", '  "about": "Pictures of the game. Frames are named sprite frames of the two atlases; files are '
             'paths under assets/. tint: white picture that the screens colour (theme or button colour).",']
    for key in ("atlases", "frames", "files"):
        lines.append(f'  "{key}": [')
        items = [json.dumps(item, ensure_ascii=False) for item in manifest[key]]
        lines += [f"    {item}," for item in items[:-1]] + [f"    {items[-1]}"]
        lines.append("  ]," if key != "files" else "  ]")
    lines.append("}")
    write_file("tools/art/manifest.json", "\n".join(lines) + "\n")

    contact.sheet(entries, images, os.path.join(ROOT, "docs", "contact-sheet.png"))
    print(f"{len(entries)} pictures")


if __name__ == "__main__":
    main()
