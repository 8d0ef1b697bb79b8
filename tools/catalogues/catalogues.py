"""Keeps the catalogues in the form their parser accepts and lists the characters they show.

The parser ends a record only at CR LF and takes a byte-order mark as part of the first column
name, so an editor that saves LF line ends or adds a mark would silently empty a table. Every
catalogue is rewritten with CR LF line ends and without a mark; a file already in that form is
left untouched.
"""

import csv
import io
import pathlib

ASSETS = pathlib.Path("assets")
HERE = pathlib.Path("tools/catalogues")

CATALOGUES = [
    "texts.csv",
    "sound.csv",
    "textures.csv",
    "player.csv",
    "Achievement.csv",
    "channel.csv",
    "csv/lb.csv",
]

# The columns whose texts reach the screen, per catalogue.
SHOWN_COLUMNS = {
    "texts.csv": ["CN", "EN"],
    "Achievement.csv": ["Title_CN", "Title_EN", "Text_CN", "Text_EN"],
}

BOM = "\ufeff".encode("utf-8")


def normalise(path: pathlib.Path) -> None:
    data = path.read_bytes()
    tidy = data[len(BOM):] if data.startswith(BOM) else data
    tidy = tidy.replace(b"\r\n", b"\n").replace(b"\r", b"\n")
    lines = tidy.split(b"\n")
    while lines and lines[-1] == b"":
        lines.pop()
    tidy = b"".join(line + b"\r\n" for line in lines)
    if tidy != data:
        path.write_bytes(tidy)
        print(f"   rewrote {path}")


def shown_texts():
    for name, columns in SHOWN_COLUMNS.items():
        text = (ASSETS / name).read_text(encoding="utf-8")
        for row in csv.DictReader(io.StringIO(text, newline="")):
            for column in columns:
                yield row[column]
    yield from (HERE / "zh_literals.txt").read_text(encoding="utf-8").splitlines()


def write_charset() -> None:
    characters = sorted({c for text in shown_texts() for c in text if ord(c) > 0x7F})
    content = ("".join(characters) + "\n").encode("utf-8")
    target = HERE / "zh_charset.txt"
    if not target.exists() or target.read_bytes() != content:
        target.write_bytes(content)
        print(f"   wrote {target} ({len(characters)} characters)")


def main() -> None:
    for name in CATALOGUES:
        normalise(ASSETS / name)
    write_charset()


if __name__ == "__main__":
    main()
