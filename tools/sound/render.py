"""Renders every sound of the game as a WAV file into a folder: effects, voices and theme music.

Usage: render.py OUT_DIR WORK_DIR. make.sh normalises and encodes the results.
"""

import importlib
import pathlib
import sys

import effects
import sequencer
import synth
import voices

THEMES = ["Red", "Orange", "Yellow", "Blue", "Purple", "Green"]


def main():
    out_dir, work_dir = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    (out_dir / "effects").mkdir(parents=True, exist_ok=True)
    (out_dir / "voices").mkdir(parents=True, exist_ok=True)
    (out_dir / "music").mkdir(parents=True, exist_ok=True)
    for name, recipe in effects.EFFECTS.items():
        sound = synth.fade(synth.trim_silence(recipe(), threshold=1e-3), 0.0, 0.015)
        synth.write_wav(out_dir / "effects" / (name + ".wav"), sound)
    voices.render_all(out_dir / "voices", work_dir)
    for theme in THEMES:
        song = sequencer.Song(importlib.import_module("songs." + theme.lower()).SONG)
        synth.write_wav(out_dir / "music" / ("BGM_%s.wav" % theme), song.render())


if __name__ == "__main__":
    main()
