"""Turns a song written as text (chords, note lines, drum grooves) into one seamless loop.

Notation, one token per step, bar lines "|" are only for the eye:
  note line     "E5 - G5 . C6! - - ."   a note starts, "-" holds it, "." is silence, "!" accents
  chord line    "C | G | Am F | F"      one bar per "|"; several chords in a bar share it evenly
  chord pattern "1 . 5 . 8 . 5 ."       chord tones: 1 root, 3 third, 5 fifth, 7 seventh,
                "[135] - - -"           6 sixth, 8 octave, 9 ninth; brackets sound together
  drum pattern  "x . o . x . o ."       "x" a hit, "o" a soft hit, "." nothing
Patterns repeat every bar. The loop's notes that ring past its end are added to its start, and the
room is a circular reverb, so the last sample leads straight into the first.
"""

import re

import numpy as np

import synth

CHORD_QUALITIES = {
    "": [0, 4, 7], "m": [0, 3, 7], "7": [0, 4, 7, 10], "maj7": [0, 4, 7, 11], "m7": [0, 3, 7, 10],
    "sus2": [0, 2, 7], "sus4": [0, 5, 7], "add9": [0, 4, 7, 14], "6": [0, 4, 7, 9], "m6": [0, 3, 7, 9],
    "dim": [0, 3, 6], "9": [0, 4, 7, 10, 14], "maj9": [0, 4, 7, 11, 14], "m9": [0, 3, 7, 10, 14],
}
CHORD_RE = re.compile(r"^([A-G][#b]?)(.*)$")


def parse_chord(name):
    match = CHORD_RE.match(name)
    if not match or match.group(2) not in CHORD_QUALITIES:
        raise ValueError("unknown chord %r" % name)
    root = synth.note_to_midi(match.group(1) + "0") % 12
    return root, CHORD_QUALITIES[match.group(2)]


def chord_tone(chord, degree):
    root, intervals = chord
    has_seventh = len(intervals) > 3 and intervals[3] in (10, 11)
    table = {
        "1": intervals[0], "3": intervals[1], "5": intervals[2],
        "7": intervals[3] if has_seventh else 10, "6": 9, "8": 12,
        "9": 14, "2": 2, "4": 5,
    }
    return root + table[degree]


def tokens(text):
    return [tok for tok in text.replace("|", " ").split() if tok]


class Song:
    def __init__(self, spec):
        self.spec = spec
        self.tempo = spec["tempo"]
        self.beats_per_bar = spec.get("beats_per_bar", 4)
        self.steps_per_beat = spec.get("steps_per_beat", 2)
        self.steps_per_bar = self.beats_per_bar * self.steps_per_beat
        self.step_seconds = 60.0 / self.tempo / self.steps_per_beat
        self.swing = spec.get("swing", 0.0)
        self.sections = [spec["sections"][name] for name in spec["form"]]
        self.bars = [len(section["chords"].split("|")) for section in self.sections]
        self.total_bars = sum(self.bars)
        self.seconds = self.total_bars * self.steps_per_bar * self.step_seconds
        self.length = int(round(self.seconds * synth.RATE))

    def step_time(self, step):
        """Start of a step in seconds, with swing delaying every second step."""
        late = self.swing * self.step_seconds if step % 2 == 1 else 0.0
        return step * self.step_seconds + late

    def section_chords(self, section):
        """The chord of every step of a section."""
        chords = []
        for bar in section["chords"].split("|"):
            names = bar.split()
            share = self.steps_per_bar // len(names)
            for i in range(self.steps_per_bar):
                chords.append(parse_chord(names[min(i // share, len(names) - 1)]))
        return chords

    def render(self):
        mix = np.zeros(self.length)
        first_step = 0
        for section, bars in zip(self.sections, self.bars):
            steps = bars * self.steps_per_bar
            chords = self.section_chords(section)
            for track in self.spec["tracks"]:
                layer = np.zeros(self.length)
                if "line" in track:
                    self.render_line(layer, section.get(track["line"], ""), track, first_step, steps)
                elif "chords" in track:
                    self.render_pattern(layer, track, chords, steps, first_step)
                elif "drums" in track:
                    self.render_drums(layer, section, track, bars, first_step)
                mix += layer * track.get("volume", 1.0)
            first_step += steps
        seconds, amount = self.spec.get("reverb", (1.0, 0.15))
        wet = synth.reverb(mix, seconds, amount, "room-" + self.spec["name"], circular=True)
        # A gentle limiter: the loudest hits are rounded off by a few dB, so the tune sits up under them.
        return synth.soft_clip(1.5 * wet / np.max(np.abs(wet))) / np.tanh(1.5)

    def play_note(self, layer, instrument, midi, start_step, held_steps, velocity):
        start = self.step_time(start_step)
        held = held_steps * self.step_seconds * 0.92
        sound = synth.INSTRUMENTS[instrument](synth.midi_to_hz(midi), held, velocity)
        synth.place(layer, sound, start * synth.RATE, wrap=True)

    def render_line(self, layer, text, track, first_step, steps):
        line = tokens(text)
        if line and len(line) != steps:
            raise ValueError("%s: line %r has %d steps where its section has %d"
                             % (self.spec["name"], track["line"], len(line), steps))
        shift = 12 * track.get("octave_shift", 0)
        i = 0
        while i < len(line):
            tok = line[i]
            if tok in ("-", "."):
                i += 1
                continue
            held = 1
            while i + held < len(line) and line[i + held] == "-":
                held += 1
            accent = tok.endswith("!")
            midi = synth.note_to_midi(tok.rstrip("!")) + shift
            self.play_note(layer, track["instrument"], midi, first_step + i, held, 1.0 if accent else 0.8)
            i += held

    def render_pattern(self, layer, track, chords, steps, first_step):
        pattern = tokens(track["chords"])
        if len(pattern) != self.steps_per_bar:
            raise ValueError("%s: chord pattern %r does not fill a bar" % (self.spec["name"], track["chords"]))
        base = 12 * (track.get("octave", 3) + 1)
        for step in range(steps):
            tok = pattern[step % len(pattern)]
            if tok in ("-", "."):
                continue
            held = 1
            while held < len(pattern) and pattern[(step + held) % len(pattern)] == "-" and step + held < steps:
                held += 1
            degrees = tok.strip("[]")
            for degree in degrees:
                midi = base + chord_tone(chords[step], degree)
                self.play_note(layer, track["instrument"], midi, first_step + step, held, track.get("velocity", 0.8))

    def render_drums(self, layer, section, track, bars, first_step):
        grooves = self.spec["grooves"]
        for bar in range(bars):
            name = track["drums"]
            if bar == bars - 1 and "fill" in section:
                name = section["fill"]
            for drum, text in grooves[name].items():
                pattern = tokens(text)
                stride = self.steps_per_bar // len(pattern)
                if stride * len(pattern) != self.steps_per_bar:
                    raise ValueError("%s: %s groove %r does not fill a bar" % (self.spec["name"], drum, name))
                for i, tok in enumerate(pattern):
                    if tok == ".":
                        continue
                    velocity = 1.0 if tok == "x" else 0.55
                    step = first_step + bar * self.steps_per_bar + i * stride
                    seed = "%s-%s-%d" % (self.spec["name"], drum, step)
                    hit = synth.DRUMS[drum](velocity, seed)
                    synth.place(layer, hit, self.step_time(step) * synth.RATE, wrap=True)
