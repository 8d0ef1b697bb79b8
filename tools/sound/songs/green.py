# Green: fresh and light, like a walk in a garden. Kalimba tune, a breathy flute, woodblock and shaker.
SONG = {
    "name": "Green",
    "tempo": 100,
    "beats_per_bar": 4,
    "steps_per_beat": 2,
    "swing": 0.1,
    "reverb": (1.2, 0.16),
    "form": ["A", "B", "A", "C"],
    "sections": {
        "A": {
            "chords": "D | C | G | D",
            "melody": "F#5 . A5 . D6 . A5 . | E5 . G5 . C6 . G5 . | D5 . G5 . B5 . D6 . | A5 - F#5 - D5 - . .",
        },
        "B": {
            "chords": "G | A | Bm | A",
            "melody": "B5 . A5 . G5 . D5 . | C#5 . E5 . A5 - - . | B5 . D6 . F#5 . B5 . | A5 - E5 - C#5 - . .",
            "counter": "D5 - - - - - - - | E5 - - - - - - - | F#5 - - - - - - - | E5 - - - - - - .",
        },
        "C": {
            "chords": "G | D | Em A | D",
            "melody": "D6 . B5 . G5 . B5 . | A5 . F#5 . D5 . F#5 . | G5 . E5 . B4 . C#5 . | D5 - - - - - . .",
            "counter": "B4 - - - - - - - | A4 - - - - - - - | B4 - - - C#5 - - - | D5 - - - - - - -",
            "fill": "fill",
        },
    },
    "grooves": {
        "main": {
            "kick": "x . . . x . . .",
            "woodblock": ". . x . . . x o",
            "shaker": "o x o x o x o x",
        },
        "fill": {
            "kick": "x . . . x . x .",
            "woodblock": ". . x . x x x x",
            "shaker": "o x o x o x o x",
        },
    },
    "tracks": [
        {"line": "melody", "instrument": "kalimba", "volume": 0.7},
        {"line": "counter", "instrument": "flute", "volume": 0.22},
        {"chords": "[135] - - . [135] - - .", "instrument": "pluck", "octave": 4, "volume": 0.12},
        {"chords": "1 . . 5 . . 8 .", "instrument": "bass", "octave": 2, "volume": 0.4},
        {"drums": "main", "volume": 0.4},
    ],
}
