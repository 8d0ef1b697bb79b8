# Orange: warm and playful. Swung marimba tune with plucked off-beats, claps and a shaker.
SONG = {
    "name": "Orange",
    "tempo": 112,
    "beats_per_bar": 4,
    "steps_per_beat": 2,
    "swing": 0.18,
    "reverb": (1.0, 0.14),
    "form": ["A", "B", "A", "C"],
    "sections": {
        "A": {
            "chords": "F | Dm | Gm C | F",
            "melody": "C5 . F5 . A5 . G5 F5 | D5 - F5 . A5 - . . | Bb5 . A5 G5 E5 . C5 . | F5 - - . . . C5 D5",
        },
        "B": {
            "chords": "Bb | C | Am Dm | Gm C",
            "melody": "D5 . F5 . Bb5 - A5 . | G5 . E5 . C5 - . . | A4 C5 E5 A5 F5 . D5 . | G5 . A5 . Bb5 - C6 -",
        },
        "C": {
            "chords": "Bb | C | F Dm | Gm C",
            "melody": "Bb5 - A5 . F5 . D5 . | C5 . E5 G5 C6 - . . | A5 G5 F5 . D5 F5 A5 . | G5 - . E5 F5 - - .",
            "fill": "fill",
        },
    },
    "grooves": {
        "main": {
            "kick": "x . . o x . . .",
            "clap": ". . x . . . x .",
            "shaker": "x o x o x o x o",
            "woodblock": ". . . . . o . .",
        },
        "fill": {
            "kick": "x . . o x . x .",
            "clap": ". . x . . x x x",
            "shaker": "x o x o x o x o",
        },
    },
    "tracks": [
        {"line": "melody", "instrument": "marimba", "volume": 0.7},
        {"line": "melody", "instrument": "marimba", "octave_shift": 1, "volume": 0.12},
        {"chords": ". [135] . [135] . [135] . [135]", "instrument": "pluck", "octave": 4, "volume": 0.16},
        {"chords": "1 . . 5 8 . 5 .", "instrument": "bass", "octave": 2, "volume": 0.42},
        {"drums": "main", "volume": 0.45},
    ],
}
