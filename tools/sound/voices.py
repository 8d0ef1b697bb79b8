"""The six characters' voices: short sung syllables from espeak-ng, turned into creature voices by sox.

A line is a list of syllables (word, espeak pitch 0..99, bend in cents at its end, 0 for none). Each
syllable is spoken on its own so that the line gets a sing-song melody, the silence around it is cut,
and the joined line is raised in pitch, sped up and given a little room.
"""

import subprocess

# voice: espeak-ng voice, speaking speed (words per minute), pitch raise in cents, tempo factor,
# gap between syllables in seconds, and extra sox effects for the character's colour.
CHARACTERS = {
    # Red: bold, energetic, a bit of a show-off.
    "Red": {
        "voice": "en+f1", "speed": 190, "raise": 700, "tempo": 1.15, "gap": 0.03,
        "colour": ["equalizer", "900", "1q", "+3", "reverb", "12", "50", "40"],
        "lines": {
            "Red_Talk_1": [("hey", 60, 0), ("yah", 80, 200)],
            "Red_Talk_2": [("hah", 70, 0), ("hah", 60, 0), ("hah", 78, 150)],
            "Red_Start": [("hup", 55, 0), ("hup", 65, 0), ("hey", 90, 300)],
        },
    },
    # Orange: warm and friendly, the first friend a player meets.
    "Orange": {
        "voice": "en+f2", "speed": 170, "raise": 1100, "tempo": 1.2, "gap": 0.04,
        "colour": ["equalizer", "2500", "1q", "+3", "reverb", "15", "50", "45"],
        "lines": {
            "Orange_Talk_1": [("wah", 60, 0), ("hoo", 85, 300)],
            "Orange_Talk_2": [("ooh", 50, 0), ("lah", 72, 0), ("lah", 56, -150)],
            "Orange_Start": [("yah", 60, 0), ("hoo", 92, 400)],
        },
    },
    # Yellow: tiny, chirpy and always excited.
    "Yellow": {
        "voice": "en+f4", "speed": 200, "raise": 1500, "tempo": 1.35, "gap": 0.025,
        "colour": ["equalizer", "4000", "1q", "+4", "reverb", "10", "50", "35"],
        "lines": {
            "Yellow_Talk_1": [("pip", 70, 0), ("pip", 86, 200)],
            "Yellow_Talk_2": [("hee", 72, 0), ("hee", 86, 0), ("hee", 96, 250)],
            "Yellow_Start": [("yippee", 80, 0), ("wee", 96, 500)],
        },
    },
    # Blue: calm and gentle, speaks softly and slowly.
    "Blue": {
        "voice": "en+f1", "speed": 140, "raise": 1250, "tempo": 1.0, "gap": 0.07,
        "colour": ["lowpass", "6000", "reverb", "35", "50", "70"],
        "lines": {
            "Blue_Talk_1": [("hmm", 42, 0), ("hmm", 56, 100)],
            "Blue_Talk_2": [("oh", 48, 0), ("hoo", 36, -100)],
            "Blue_Start": [("oh", 44, 0), ("yay", 62, 150)],
        },
    },
    # Purple: dreamy, half singing, with a shimmer in the voice.
    "Purple": {
        "voice": "en+f3", "speed": 150, "raise": 1150, "tempo": 1.1, "gap": 0.05,
        "colour": ["tremolo", "7", "25", "reverb", "55", "50", "85"],
        "lines": {
            "Purple_talk_1": [("lah", 60, 0), ("lee", 75, 0), ("loo", 90, 150)],
            "Purple_talk_2": [("ooh", 72, -200), ("lah", 56, 0)],
            "Purple_Start": [("lah", 50, 0), ("lah", 65, 0), ("lah", 82, 0), ("lah", 99, 200)],
        },
    },
    # Green: perky and bouncy, forever hopping about.
    "Green": {
        "voice": "en+f4", "speed": 190, "raise": 1400, "tempo": 1.3, "gap": 0.035,
        "colour": ["equalizer", "1800", "1q", "+3", "reverb", "18", "50", "45"],
        "lines": {
            "Green_Talk_1": [("boing", 60, 350)],
            "Green_Talk_2": [("hee", 70, 0), ("hee", 86, 0), ("hee", 76, -100)],
            "Green_Start": [("hup", 60, 0), ("hup", 76, 0), ("yay", 96, 300)],
        },
    },
}

SOX = ["sox", "-D", "-R", "-V1"]
TRIM_SILENCE = ["silence", "1", "0.005", "0.5%", "reverse", "silence", "1", "0.005", "0.5%", "reverse"]


def run(args):
    subprocess.run(args, check=True)


def syllable(path, character, word, pitch, bend):
    raw = path.with_suffix(".raw.wav")
    run(["espeak-ng", "-v", character["voice"], "-p", str(pitch), "-s", str(character["speed"]), "-a", "180",
         "-w", str(raw), word])
    effects = ["rate", "44100"] + TRIM_SILENCE
    if bend:
        effects += ["bend", "0.12,%d,0.18" % bend]
    effects += ["pad", "0", str(character["gap"])]
    run(SOX + [str(raw), "-b", "16", str(path)] + effects)
    raw.unlink()


def render_line(out_path, character, syllables, work_dir):
    pieces = []
    for i, (word, pitch, bend) in enumerate(syllables):
        piece = work_dir / ("%s-%d.wav" % (out_path.stem, i))
        syllable(piece, character, word, pitch, bend)
        pieces.append(str(piece))
    joined = work_dir / (out_path.stem + "-joined.wav")
    run(SOX + pieces + [str(joined)])
    effects = ["pitch", str(character["raise"]), "tempo", "-s", str(character["tempo"]), "highpass", "160",
               "pad", "0", "0.25"] + character["colour"] + ["fade", "t", "0.005", "-0", "0.04"]
    run(SOX + [str(joined), "-b", "16", str(out_path)] + effects)


def render_all(out_dir, work_dir):
    for character in CHARACTERS.values():
        for name, syllables in character["lines"].items():
            render_line(out_dir / (name + ".wav"), character, syllables, work_dir)
