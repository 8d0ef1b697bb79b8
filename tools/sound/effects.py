"""The game's sound effects, each a short recipe over the synthesiser. Keys are the file names under Music/."""

import numpy as np

import synth
from synth import RATE, band, fade, hz, place, reverb, rng, sweep, times


def sequence(notes, instrument, gap, velocity=0.8, held=0.1, start=0.0, growth=1.0):
    """Notes one after another, `gap` seconds apart, each `growth` times as loud as the one before."""
    tail = 1.5
    out = np.zeros(int((start + gap * len(notes) + held + tail) * RATE))
    for i, name in enumerate(notes):
        note = synth.INSTRUMENTS[instrument](hz(name), held, velocity * growth ** i)
        place(out, note, (start + i * gap) * RATE)
    return out


def mix(length, *parts):
    """Sums (signal, start seconds, gain) parts into one buffer of `length` seconds."""
    out = np.zeros(int(length * RATE))
    for signal, start, gain in parts:
        place(out, signal * gain, start * RATE)
    return out


def finish(signal, seconds):
    """Cuts a sound to `seconds`, letting its last third die away so the cut is never heard."""
    out = signal[: int(seconds * RATE)].copy()
    n = len(out) // 3
    out[-n:] *= np.linspace(1, 0, n) ** 2
    return out


def blip(start_hz, end_hz, seconds, decay):
    """A pitched pop: a quick glide with a fast decay."""
    t = times(seconds)
    return np.sin(sweep(start_hz, end_hz, seconds, 2.0)) * np.exp(-t / decay) * np.clip(t / 0.002, 0, 1)


def noise_swell(name, seconds, low, high, peak_at):
    """Filtered noise that swells to its peak at `peak_at` (0..1 of its length) and fades."""
    t = times(seconds)
    x = t / seconds
    env = np.where(x < peak_at, (x / peak_at) ** 2, ((1 - x) / (1 - peak_at)) ** 1.5)
    return band(rng(name).standard_normal(len(t)), low, high) * env


def button():
    """Soft rounded pop for every button press."""
    body = blip(520, 980, 0.09, 0.028)
    overtone = 0.25 * blip(1040, 1960, 0.05, 0.012)
    return fade(mix(0.1, (body, 0, 1.0), (overtone, 0, 1.0)), 0, 0.01)


def click():
    """A small dry tick when a finger lands on the board."""
    t = times(0.05)
    tick = np.sin(2 * np.pi * 1850 * t) * np.exp(-t / 0.008)
    snap = band(rng("click").standard_normal(len(t)), 3000, 9000) * np.exp(-t / 0.003) * 0.4
    return fade(tick + snap, 0, 0.005)


def move():
    """The slide of the blocks towards the tapped cell: an airy swish with a rising glide."""
    swish = noise_swell("move", 0.28, 900, 5500, 0.55)
    t = times(0.28)
    glide = np.sin(sweep(260, 560, 0.28)) * np.sin(np.pi * t / 0.28) ** 2 * 0.25
    return fade(swish * 0.6 + glide, 0.005, 0.02)


COMBINE_NOTES = {
    2: ["E5", "A5"],
    3: ["G5", "C6", "E6"],
    4: ["A5", "C6", "E6", "A6"],
    5: ["C6", "E6", "G6", "C7", "E7"],
}


def combine(level):
    """The merge chime: one note more and a step higher for every level, so bigger merges sound bigger."""
    notes = COMBINE_NOTES[level]
    bells = sequence(notes, "marimba", 0.045, velocity=0.7, growth=1.05)
    shine = sequence(notes, "bell", 0.045, velocity=0.18 + 0.05 * level)
    thump = blip(180, 320, 0.12, 0.05) * 0.6
    out = mix(1.2, (bells, 0, 1.0), (shine, 0, 1.0), (thump, 0, 1.0))
    return finish(reverb(out, 0.6, 0.12, "combine%d" % level), 0.75)


def boom():
    """The blast: a round cartoon boom with a puff of noise and falling sparkles."""
    t = times(0.9)
    low = np.sin(sweep(130, 34, 0.9, 3.0)) * np.exp(-t / 0.28)
    puff = band(rng("boom").standard_normal(len(t)), 80, 3500) * np.exp(-t / 0.18) * np.clip(t / 0.004, 0, 1)
    crackle = band(rng("boom-crackle").standard_normal(len(t)), 3000, 12000) * np.exp(-t / 0.06) * 0.3
    body = np.tanh(1.8 * (low + 0.7 * puff + crackle))
    sparkles = sequence(["G7", "E7", "C7", "G6"], "celesta", 0.06, velocity=0.16, start=0.12)
    out = mix(1.6, (body, 0, 1.0), (sparkles, 0, 1.0))
    return finish(reverb(out, 0.9, 0.15, "boom-room"), 1.3)


def eliminate():
    """Blocks cleared away: a cascade of little bubble pops."""
    pops = [blip(f, f * 1.9, 0.07, 0.025) for f in (420, 560, 700, 880)]
    out = mix(0.45, *[(pop, 0.06 * i, 0.8) for i, pop in enumerate(pops)])
    return finish(reverb(out, 0.4, 0.1, "eliminate"), 0.45)


def show_block():
    """One block popping into view when the board is revealed."""
    pop = blip(700, 1250, 0.1, 0.03)
    air = band(rng("showBlock").standard_normal(len(pop)), 2500, 8000) * np.exp(-times(0.1) / 0.01) * 0.15
    return fade(pop + air, 0, 0.01)


def themes_turn():
    """The all-round reward twinkle: a quick rising run with a shimmer."""
    run = sequence(["C6", "E6", "G6", "C7", "E7"], "celesta", 0.05, velocity=0.5)
    shimmer = noise_swell("themesTurn", 0.5, 7000, 14000, 0.3) * 0.08
    out = mix(1.4, (run, 0, 1.0), (shimmer, 0.05, 1.0))
    return finish(reverb(out, 0.8, 0.15, "themesTurn-room"), 0.9)


def throw():
    """The game-over panel thrown in: a whoosh that lands with a soft thud."""
    whoosh = noise_swell("throw", 0.32, 400, 4000, 0.7) * 0.7
    thud = synth.tom(0.9, "throw-thud")
    t = times(0.32)
    glide = np.sin(sweep(700, 300, 0.32)) * np.sin(np.pi * t / 0.32) ** 2 * 0.15
    return synth.trim_silence(mix(0.75, (whoosh, 0, 1.0), (glide, 0, 1.0), (thud, 0.3, 0.8)))


def unlock():
    """Something new is unlocked: a magic arpeggio resolving on a ringing chord."""
    run = sequence(["C5", "E5", "G5", "C6", "E6", "G6"], "celesta", 0.06, velocity=0.45)
    chord = sum(synth.bell(hz(n), 0.5, 0.3) for n in ("C6", "E6", "G6"))
    warm = sum(synth.pad(hz(n), 0.5, 0.25) for n in ("C4", "G4", "E5"))
    shimmer = noise_swell("unlock", 1.0, 8000, 15000, 0.2) * 0.06
    out = mix(2.0, (run, 0, 1.0), (chord, 0.36, 1.0), (warm, 0.3, 1.0), (shimmer, 0.36, 1.0))
    return finish(reverb(out, 1.2, 0.2, "unlock-room"), 1.8)


def add_hp():
    """A life gained: a soft heartbeat and a warm ding."""
    t = times(0.18)
    beat = np.sin(sweep(110, 60, 0.18)) * np.exp(-t / 0.06)
    ding = sequence(["G5", "C6"], "bell", 0.09, velocity=0.45)
    out = mix(1.2, (beat, 0, 0.9), (beat, 0.16, 0.7), (ding, 0.12, 1.0))
    return finish(reverb(out, 0.6, 0.12, "addhp"), 0.8)


def new_record():
    """A new best score: a short brass fanfare with a cymbal."""
    horns = np.zeros(int(1.8 * RATE))
    for start, name, held in ((0.0, "G4", 0.08), (0.1, "C5", 0.08), (0.2, "E5", 0.08), (0.3, "G5", 0.6)):
        for interval in (0, -12) if name == "G5" else (0,):
            place(horns, synth.brass(hz(name) * 2 ** (interval / 12), held, 0.6), start * RATE)
    cymbal = synth.open_hat(1.0, "newRecord") * 0.5
    t = times(1.0)
    long_cymbal = band(rng("newRecord-crash").standard_normal(len(t)), 5000, 15000) * np.exp(-t / 0.35) * 0.2
    sparkle = sequence(["C7", "G6", "E7"], "celesta", 0.08, velocity=0.15, start=0.35)
    out = mix(2.0, (horns, 0, 1.0), (cymbal, 0.3, 1.0), (long_cymbal, 0.3, 1.0), (sparkle, 0, 1.0))
    return finish(reverb(out, 1.0, 0.18, "newRecord-room"), 2.0)


def over():
    """Game over: a gentle, slightly cheeky falling 'wah wah wah waah'."""
    out = np.zeros(int(2.0 * RATE))
    for i, name in enumerate(("G4", "F#4", "F4")):
        place(out, synth.organ(hz(name), 0.22, 0.6), i * 0.3 * RATE)
    t = times(0.8)
    last = vibrato_bend(hz("E4"), 0.8)
    place(out, last * synth.adsr(len(t), 0.02, 0.1, 0.8, 0.3, 0.5) * 0.6, 0.9 * RATE)
    return finish(reverb(out, 0.8, 0.15, "over-room"), 2.0)


def vibrato_bend(freq, seconds):
    """A held organ note that sags a little and wobbles, for the last 'waah'."""
    t = times(seconds)
    sag = 2.0 ** ((-0.6 * t / seconds + 0.25 * np.sin(2 * np.pi * 5.0 * t) * np.clip(t / 0.2, 0, 1)) / 12)
    phase = 2 * np.pi * np.cumsum(freq * sag) / RATE
    return synth.harmonics(phase, t, [1, 0.5, 0.25, 0.2, 0, 0.1])


def block_turn():
    """An achievement card flipping over: two papery flaps and a tick."""
    flap1 = noise_swell("blockTurn1", 0.09, 1500, 7000, 0.4)
    flap2 = noise_swell("blockTurn2", 0.12, 1000, 6000, 0.4)
    tick = blip(1500, 1700, 0.03, 0.006) * 0.5
    return fade(mix(0.4, (flap1, 0, 0.8), (flap2, 0.16, 0.7), (tick, 0.3, 1.0)), 0, 0.02)


EFFECTS = {
    "Button": button,
    "Click": click,
    "move": move,
    "combine_2": lambda: combine(2),
    "combine_3": lambda: combine(3),
    "combine_4": lambda: combine(4),
    "combine_5": lambda: combine(5),
    "Boom": boom,
    "eliminate": eliminate,
    "showBlock": show_block,
    "ThemesTurn": themes_turn,
    "Throw": throw,
    "Unlock": unlock,
    "addhp": add_hp,
    "NewRecord": new_record,
    "Over": over,
    "Block_Turn": block_turn,
}
