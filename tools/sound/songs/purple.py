# Purple: dreamy. A music-box waltz: celesta arpeggios and bell tune over a slow pad, no drums.
SONG = {
    "name": "Purple",
    "tempo": 84,
    "beats_per_bar": 3,
    "steps_per_beat": 2,
    "reverb": (2.6, 0.32),
    "form": ["A", "B", "A", "C"],
    "sections": {
        "A": {
            "chords": "Ebmaj7 | Cm7 | Abmaj7 | Bb",
            "melody": "G5 - - Bb5 - - | G5 - - Eb5 - - | C5 - Eb5 - G5 - | F5 - - - - .",
        },
        "B": {
            "chords": "Gm7 | Cm7 | Fm7 | Bb",
            "melody": "Bb5 - - D6 - - | C6 - - G5 - - | Ab5 - G5 - F5 - | D5 - - - - .",
        },
        "C": {
            "chords": "Abmaj7 | Bb | Gm7 Cm7 | Fm7 Bb",
            "melody": "Eb6 - - C6 - - | D6 - - Bb5 - - | Bb5 - - G5 - - | F5 - - D5 - -",
        },
    },
    "grooves": {
        "main": {
            "shaker": "o . . . o .",
        },
    },
    "tracks": [
        {"line": "melody", "instrument": "bell", "volume": 0.6},
        {"chords": "1 5 8 9 8 5", "instrument": "celesta", "octave": 4, "volume": 0.22},
        {"chords": "[1357] - - - - -", "instrument": "pad", "octave": 3, "volume": 0.16},
        {"chords": "1 - - - - -", "instrument": "sub_bass", "octave": 2, "volume": 0.28},
        {"drums": "main", "volume": 0.6},
    ],
}
