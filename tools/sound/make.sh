#!/usr/bin/env bash
# Rebuilds every sound of the game under assets/Music/ from the sources in tools/sound/.
# The same sources give the same bytes: noise is seeded, sox runs repeatable without dither and
# lame writes no date.
set -euo pipefail
cd "$(dirname "$0")/../.."

for tool in /usr/bin/python3 sox lame espeak-ng; do
    command -v "$tool" >/dev/null || { echo "tools/sound: $tool is missing (scripts/install-deps.sh assets)" >&2; exit 1; }
done
/usr/bin/python3 -c 'import numpy' 2>/dev/null || { echo "tools/sound: python3-numpy is missing (scripts/install-deps.sh assets)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/wav" "$work/tmp" "$work/mp3"

PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 tools/sound/render.py "$work/wav" "$work/tmp"

# Peak levels in dBFS: effects and voices sit well above the music under them.
declare -A peak=([effects]=-1 [voices]=-1.5 [music]=-10)

for kind in effects voices music; do
    for wav in "$work/wav/$kind"/*.wav; do
        name=$(basename "$wav" .wav)
        sox -D -R -V1 "$wav" -b 16 "$work/tmp/$name.wav" gain -n "${peak[$kind]}"
        lame --quiet --noreplaygain -m m --cbr -b 96 -q 2 "$work/tmp/$name.wav" "$work/mp3/$name.mp3"
    done
done

# Replace the folder whole so that a sound taken out of the sources leaves no file behind.
rm -rf assets/Music
mkdir -p assets
mv "$work/mp3" assets/Music
chmod 755 assets/Music
chmod 644 assets/Music/*.mp3
echo "tools/sound: $(ls assets/Music | wc -l) files in assets/Music"
