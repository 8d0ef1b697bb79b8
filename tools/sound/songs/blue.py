# Blue: calm. A slow flute over soft electric-piano chords, a round low bass and brushes.
SONG = {
    "name": "Blue",
    "tempo": 84,
    "beats_per_bar": 4,
    "steps_per_beat": 2,
    "reverb": (1.8, 0.22),
    "form": ["A", "B", "A2", "C"],
    "sections": {
        "A": {
            "chords": "Cmaj7 | Am7 | Fmaj7 | G",
            "melody": "E5 - - - G5 - - . | C5 - - - - - . . | A4 - C5 - F5 - E5 - | D5 - - - - - . .",
        },
        "B": {
            "chords": "Em7 | Am7 | Dm7 | G",
            "melody": "G5 - - - B5 - - . | A5 - - - E5 - . . | F5 - E5 - D5 - C5 - | B4 - - - D5 - - .",
        },
        "A2": {
            "chords": "Cmaj7 | Am7 | Fmaj7 | G",
            "melody": "E5 - - - G5 - - . | C5 - - - - - . . | A4 - C5 - F5 - E5 - | D5 - - - - - . .",
            "sparkle": ". . . . . . B5 - | . . . . . . E6 - | . . . . . . A5 - | . . . . . . B5 -",
        },
        "C": {
            "chords": "Fmaj7 | Em7 | Dm7 | Gsus4 G",
            "melody": "A5 - - - G5 - - . | E5 - - - G5 - B5 - | A5 - - - F5 - D5 - | G5 - - - - - - .",
        },
    },
    "grooves": {
        "main": {
            "kick": "o . . . . . . .",
            "brush": "x . o . x . o .",
        },
    },
    "tracks": [
        {"line": "melody", "instrument": "flute", "volume": 0.5},
        {"line": "sparkle", "instrument": "celesta", "volume": 0.45},
        {"chords": "[1357] - - - . [35] - .", "instrument": "epiano", "octave": 4, "volume": 0.16},
        {"chords": "1 - - - - - 5 -", "instrument": "sub_bass", "octave": 2, "volume": 0.3},
        {"drums": "main", "volume": 0.4},
    ],
}
