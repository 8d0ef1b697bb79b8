# Yellow: sunny and bright. A whistled tune over a strummed ukulele, claps and a shaker.
SONG = {
    "name": "Yellow",
    "tempo": 120,
    "beats_per_bar": 4,
    "steps_per_beat": 2,
    "reverb": (1.1, 0.14),
    "form": ["A", "B", "A", "C"],
    "sections": {
        "A": {
            "chords": "G | C | G | D",
            "melody": "D5 - G5 - B5 - A5 G5 | E5 - G5 - C6 - B5 A5 | B5 - G5 - D5 - G5 A5 | F#5 - - - A5 - - .",
        },
        "B": {
            "chords": "Em | C | G | D",
            "melody": "G5 - E5 - B4 - E5 G5 | E5 - C5 - G5 - - . | D5 - G5 - B5 - D6 - | C6 - B5 - A5 - - .",
        },
        "C": {
            "chords": "C | D | Bm Em | Am D",
            "melody": "G5 - E5 G5 C6 - - . | A5 - F#5 A5 D6 - - . | B5 - A5 G5 E5 - G5 - | A5 - - . F#5 - D5 .",
            "fill": "fill",
        },
    },
    "grooves": {
        "main": {
            "kick": "x . . . x . . .",
            "clap": ". . x . . . x .",
            "shaker": "o x o x o x o x",
        },
        "fill": {
            "kick": "x . . . x . x .",
            "clap": ". . x . . . x .",
            "shaker": "o x o x o x o x",
            "tom": ". . . . . x x x",
        },
    },
    "tracks": [
        {"line": "melody", "instrument": "whistle", "volume": 0.45},
        {"chords": "[135] . [135] [135] . [135] [135] .", "instrument": "pluck", "octave": 4, "volume": 0.16},
        {"chords": "1 . . . 5 . . .", "instrument": "bass", "octave": 2, "volume": 0.48},
        {"drums": "main", "volume": 0.45},
    ],
}
