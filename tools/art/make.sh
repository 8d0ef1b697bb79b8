#!/usr/bin/env bash
# Draws every picture of the game from the generators in this folder: the two sprite atlases,
# the loose pictures, tools/art/manifest.json and docs/contact-sheet.png.
set -euo pipefail
cd "$(dirname "$0")"
for tool in python3 rsvg-convert convert; do
    command -v "$tool" >/dev/null || { echo "art: $tool is missing (bash scripts/install-deps.sh assets)" >&2; exit 1; }
done
PYTHONDONTWRITEBYTECODE=1 python3 build.py
