# Red: bold and upbeat. Square lead over organ stabs, a driving bass and a four-on-the-floor beat.
SONG = {
    "name": "Red",
    "tempo": 124,
    "beats_per_bar": 4,
    "steps_per_beat": 2,
    "reverb": (0.9, 0.12),
    "form": ["A", "B", "A", "C"],
    "sections": {
        "A": {
            "chords": "C | G | Am | F",
            "melody": "G4 C5 E5 G5 - . E5 - | D5 - B4 G4 - . . . | A4 C5 E5 A5 - . G5 - | F5 E5 D5 C5 - . . .",
        },
        "B": {
            "chords": "C | G | F | G",
            "melody": "E5 - E5 G5 - E5 C5 . | D5 - D5 G5 - D5 B4 . | C5 - C5 F5 - A5 G5 F5 | E5 - D5 - G5 - - .",
        },
        "C": {
            "chords": "Am | F | C | G",
            "melody": "A5 - G5 E5 - C5 E5 . | F5 - E5 C5 - A4 C5 . | G5 - E5 C5 E5 G5 C6! - | B5 - - . D5 - G4 .",
            "fill": "fill",
        },
    },
    "grooves": {
        "main": {
            "kick": "x . x . x . x .",
            "snare": ". . x . . . x .",
            "hat": "o x o x o x o x",
        },
        "fill": {
            "kick": "x . x . x . x x",
            "snare": ". . x . x o x x",
            "hat": "o x o x o . . .",
            "tom": ". . . . . x . x",
        },
    },
    "tracks": [
        {"line": "melody", "instrument": "lead", "volume": 0.55},
        {"line": "melody", "instrument": "lead", "octave_shift": -1, "volume": 0.12},
        {"chords": ". [135] . [135] . [135] . [135]", "instrument": "organ", "octave": 4, "volume": 0.12},
        {"chords": "1 . 1 8 . 1 5 .", "instrument": "bass", "octave": 2, "volume": 0.42},
        {"drums": "main", "volume": 0.5},
    ],
}
