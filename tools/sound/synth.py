"""Small additive/FM synthesiser: oscillators, envelopes, instruments, drums, reverb, WAV output.

Everything is a mono numpy float array at RATE samples per second. Noise comes from generators
seeded by name, so every render gives the same samples.
"""

import wave
import zlib

import numpy as np

RATE = 44100

NOTE_OFFSETS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note_to_midi(name):
    """'C4' -> 60, 'F#3' -> 54, 'Bb5' -> 82."""
    letter, rest = name[0].upper(), name[1:]
    semitone = NOTE_OFFSETS[letter]
    while rest and rest[0] in "#b":
        semitone += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return semitone + 12 * (int(rest) + 1)


def midi_to_hz(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def hz(name):
    return midi_to_hz(note_to_midi(name))


def rng(name):
    """A noise generator of its own for every named use, so changing one sound moves no other."""
    return np.random.default_rng(zlib.crc32(name.encode()))


def times(seconds):
    return np.arange(int(round(seconds * RATE))) / RATE


def adsr(length, attack, decay, sustain, release, note_seconds=None):
    """Envelope of `length` samples: attack, decay to `sustain`, hold until the note ends, release."""
    t = np.arange(length) / RATE
    held = note_seconds if note_seconds is not None else length / RATE - release
    env = np.where(t < attack, t / max(attack, 1e-6), 1.0)
    after_attack = np.clip((t - attack) / max(decay, 1e-6), 0.0, 1.0)
    env = np.where(t >= attack, 1.0 - (1.0 - sustain) * after_attack, env)
    level_at_release = np.interp(held, t, env) if length else 0.0
    released = np.clip(1.0 - (t - held) / max(release, 1e-6), 0.0, 1.0) * level_at_release
    return np.where(t >= held, released, env)


def vibrato_phase(t, freq, depth_cents, rate, delay):
    """Phase (radians) of a tone at `freq` with vibrato that fades in after `delay` seconds."""
    depth = np.clip((t - delay) / 0.2, 0.0, 1.0) * depth_cents
    inst = freq * 2.0 ** (depth * np.sin(2 * np.pi * rate * t) / 1200.0)
    return 2 * np.pi * np.cumsum(inst) / RATE


def harmonics(phase, t, amplitudes, decays=None):
    """Sum of partials k * phase with the given amplitudes and optional per-partial decay times."""
    out = np.zeros_like(t)
    for k, amp in enumerate(amplitudes, start=1):
        if amp == 0:
            continue
        partial = amp * np.sin(k * phase)
        if decays is not None:
            partial *= np.exp(-t / decays[k - 1])
        out += partial
    return out


def band(signal, low, high):
    """Keeps the frequencies between `low` and `high` Hz (a brick-wall filter in the spectrum)."""
    spectrum = np.fft.rfft(signal)
    freqs = np.fft.rfftfreq(len(signal), 1.0 / RATE)
    spectrum[(freqs < low) | (freqs > high)] = 0
    return np.fft.irfft(spectrum, len(signal))


def sweep(start_hz, end_hz, seconds, curve=1.0):
    """Phase of a glide from start_hz to end_hz; curve > 1 moves fast at first."""
    t = times(seconds)
    x = (t / seconds) ** (1.0 / curve)
    inst = start_hz * (end_hz / start_hz) ** x
    return 2 * np.pi * np.cumsum(inst) / RATE


# Pitched instruments: f(freq, seconds held, velocity) -> samples, including the release tail.


def lead(freq, held, vel):
    """Soft square lead: odd partials with a gentle roll-off and a little vibrato."""
    t = times(held + 0.12)
    phase = vibrato_phase(t, freq, 12, 5.5, 0.18)
    tone = harmonics(phase, t, [1, 0, 0.30, 0, 0.14, 0, 0.07, 0, 0.035])
    return vel * tone * adsr(len(t), 0.006, 0.12, 0.65, 0.1, held)


def whistle(freq, held, vel):
    t = times(held + 0.1)
    phase = vibrato_phase(t, freq, 18, 6.0, 0.12)
    breath = band(rng("whistle%.1f" % freq).standard_normal(len(t)), freq * 0.9, freq * 1.2) * 0.05
    return vel * (np.sin(phase) + 0.08 * np.sin(2 * phase) + breath) * adsr(len(t), 0.03, 0.1, 0.8, 0.08, held)


def flute(freq, held, vel):
    t = times(held + 0.15)
    phase = vibrato_phase(t, freq, 10, 5.0, 0.2)
    breath = band(rng("flute%.1f" % freq).standard_normal(len(t)), freq * 0.8, freq * 3) * 0.06
    tone = harmonics(phase, t, [1, 0.35, 0.12, 0.05])
    return vel * (tone + breath) * adsr(len(t), 0.05, 0.15, 0.75, 0.12, held)


def marimba(freq, held, vel):
    t = times(0.9)
    phase = 2 * np.pi * freq * t
    tone = np.sin(phase) * np.exp(-t / 0.35) + 0.35 * np.sin(4 * phase) * np.exp(-t / 0.05)
    tone += 0.12 * np.sin(10 * phase) * np.exp(-t / 0.012)
    return vel * tone * adsr(len(t), 0.002, 0.0, 1.0, 0.05)


def pluck(freq, held, vel):
    """Ukulele-like pluck: bright partials that die away faster the higher they are."""
    t = times(max(held, 0.25) + 0.3)
    phase = 2 * np.pi * freq * t
    amps = [1, 0.6, 0.4, 0.25, 0.18, 0.1, 0.06, 0.04]
    decays = [0.5 / k ** 0.7 for k in range(1, len(amps) + 1)]
    return vel * harmonics(phase, t, amps, decays) * adsr(len(t), 0.002, 0.0, 1.0, 0.08, max(held, 0.25) + 0.2)


def kalimba(freq, held, vel):
    t = times(1.2)
    phase = 2 * np.pi * freq * t
    tone = np.sin(phase) * np.exp(-t / 0.45) + 0.25 * np.sin(5.9 * phase) * np.exp(-t / 0.04)
    return vel * tone * adsr(len(t), 0.001, 0.0, 1.0, 0.05)


def epiano(freq, held, vel):
    """Two-operator FM piano: a bell-like attack that mellows while the note rings."""
    t = times(held + 0.5)
    index = 1.6 * np.exp(-t / 0.5) + 0.2
    tone = np.sin(2 * np.pi * freq * t + index * np.sin(2 * np.pi * freq * t))
    tone += 0.15 * np.sin(2 * np.pi * 14 * freq * t) * np.exp(-t / 0.02)
    return vel * tone * np.exp(-t / 1.6) * adsr(len(t), 0.004, 0.0, 1.0, 0.4, held)


def celesta(freq, held, vel):
    t = times(1.8)
    phase = 2 * np.pi * freq * t
    tone = np.sin(phase + 0.8 * np.exp(-t / 0.2) * np.sin(3.5 * phase))
    tone += 0.3 * np.sin(2 * phase) * np.exp(-t / 0.3)
    return vel * tone * np.exp(-t / 0.6) * adsr(len(t), 0.002, 0.0, 1.0, 0.1)


def bell(freq, held, vel):
    t = times(1.4)
    phase = 2 * np.pi * freq * t
    tone = np.sin(phase + 1.2 * np.exp(-t / 0.3) * np.sin(2.76 * phase))
    tone += 0.25 * np.sin(2.76 * phase) * np.exp(-t / 0.15)
    return vel * tone * np.exp(-t / 0.45) * adsr(len(t), 0.001, 0.0, 1.0, 0.05)


def pad(freq, held, vel):
    """Warm pad: three detuned saw-like voices with a slow swell."""
    t = times(held + 0.6)
    amps = [1.0 / k ** 1.6 for k in range(1, 9)]
    tone = np.zeros_like(t)
    for detune in (-7, 0, 7):
        f = freq * 2.0 ** (detune / 1200.0)
        tone += harmonics(2 * np.pi * f * t + detune, t, amps)
    return vel * tone / 3 * adsr(len(t), 0.35, 0.4, 0.8, 0.55, held)


def organ(freq, held, vel):
    t = times(held + 0.08)
    phase = vibrato_phase(t, freq, 6, 6.5, 0.0)
    tone = harmonics(phase, t, [1, 0.5, 0.25, 0.2, 0, 0.1])
    return vel * tone * adsr(len(t), 0.01, 0.05, 0.85, 0.07, held)


def bass(freq, held, vel):
    """Round picked bass."""
    t = times(held + 0.08)
    phase = 2 * np.pi * freq * t
    tone = np.sin(phase) + 0.35 * np.sin(2 * phase) * np.exp(-t / 0.15) + 0.12 * np.sin(3 * phase) * np.exp(-t / 0.06)
    return vel * tone * adsr(len(t), 0.004, 0.25, 0.55, 0.06, held)


def sub_bass(freq, held, vel):
    t = times(held + 0.2)
    tone = np.sin(2 * np.pi * freq * t) + 0.1 * np.sin(4 * np.pi * freq * t)
    return vel * tone * adsr(len(t), 0.04, 0.3, 0.8, 0.18, held)


def brass(freq, held, vel):
    """Bright brass-like stab for fanfares: partials open up during the attack."""
    t = times(held + 0.12)
    phase = vibrato_phase(t, freq, 8, 5.5, 0.25)
    opening = 1.0 - np.exp(-t / 0.04)
    amps = [1, 0.7, 0.5, 0.35, 0.25, 0.15, 0.1]
    tone = np.zeros_like(t)
    for k, amp in enumerate(amps, start=1):
        tone += amp * opening ** (k * 0.5) * np.sin(k * phase)
    return vel * tone / 2 * adsr(len(t), 0.02, 0.1, 0.8, 0.1, held)


INSTRUMENTS = {
    "lead": lead, "whistle": whistle, "flute": flute, "marimba": marimba, "pluck": pluck,
    "kalimba": kalimba, "epiano": epiano, "celesta": celesta, "bell": bell, "pad": pad,
    "organ": organ, "bass": bass, "sub_bass": sub_bass, "brass": brass,
}


# Drums: f(velocity, seed name) -> samples.


def kick(vel, seed):
    t = times(0.35)
    tone = np.sin(sweep(150, 45, 0.35, 3.0)) * np.exp(-t / 0.12)
    click = rng(seed).standard_normal(len(t)) * np.exp(-t / 0.003) * 0.3
    return vel * (tone + click)


def snare(vel, seed):
    t = times(0.25)
    noise = band(rng(seed).standard_normal(len(t)), 1200, 9000) * np.exp(-t / 0.06)
    body = np.sin(sweep(240, 180, 0.25)) * np.exp(-t / 0.04)
    return vel * (0.55 * noise + 0.5 * body)


def clap(vel, seed):
    t = times(0.25)
    noise = band(rng(seed).standard_normal(len(t)), 900, 5000)
    env = np.exp(-t / 0.05)
    for offset in (0.0, 0.011, 0.022):
        env += 0.8 * np.exp(-np.clip(t - offset, 0, None) / 0.004) * (t >= offset)
    return vel * 0.35 * noise * env


def hat(vel, seed):
    t = times(0.06)
    noise = band(rng(seed).standard_normal(len(t)), 7000, 16000)
    return vel * 0.5 * noise * np.exp(-t / 0.015)


def open_hat(vel, seed):
    t = times(0.3)
    noise = band(rng(seed).standard_normal(len(t)), 6000, 16000)
    return vel * 0.4 * noise * np.exp(-t / 0.09)


def shaker(vel, seed):
    t = times(0.09)
    noise = band(rng(seed).standard_normal(len(t)), 5000, 12000)
    env = np.sin(np.pi * np.clip(t / 0.07, 0, 1)) ** 2
    return vel * 0.35 * noise * env


def brush(vel, seed):
    t = times(0.3)
    noise = band(rng(seed).standard_normal(len(t)), 2000, 9000)
    env = np.clip(t / 0.02, 0, 1) * np.exp(-t / 0.1)
    return vel * 0.25 * noise * env


def woodblock(vel, seed):
    t = times(0.12)
    tone = np.sin(2 * np.pi * 1250 * t) * np.exp(-t / 0.018) + 0.4 * np.sin(2 * np.pi * 2870 * t) * np.exp(-t / 0.008)
    return vel * 0.6 * tone


def tom(vel, seed):
    t = times(0.4)
    return vel * 0.8 * np.sin(sweep(200, 110, 0.4, 2.0)) * np.exp(-t / 0.14)


DRUMS = {
    "kick": kick, "snare": snare, "clap": clap, "hat": hat, "open_hat": open_hat, "shaker": shaker,
    "brush": brush, "woodblock": woodblock, "tom": tom,
}


# Mixing and output.


def place(buffer, sound, start, wrap=False):
    """Adds `sound` into `buffer` at sample `start`; with wrap, what runs past the end comes round to the start."""
    start = int(start)
    if wrap:
        idx = (start + np.arange(len(sound))) % len(buffer)
        np.add.at(buffer, idx, sound)
        return
    end = min(len(buffer), start + len(sound))
    if end > start:
        buffer[start:end] += sound[: end - start]


def reverb(signal, seconds, mix, seed, circular=False, brightness=6000.0):
    """Convolution with a decaying-noise room; circular keeps a loop seamless (its tail wraps round)."""
    ir_len = int(seconds * RATE)
    t = np.arange(ir_len) / RATE
    ir = band(rng(seed).standard_normal(ir_len), 150, brightness) * np.exp(-t * 6.9 / seconds)
    ir[: int(0.012 * RATE)] = 0  # pre-delay keeps the dry attack clear
    ir /= np.sqrt(np.sum(ir ** 2))
    if circular:
        n = len(signal)
        wet = np.fft.irfft(np.fft.rfft(signal) * np.fft.rfft(ir, n), n)
        return signal + mix * wet
    n = len(signal) + ir_len
    wet = np.fft.irfft(np.fft.rfft(signal, n) * np.fft.rfft(ir, n), n)
    dry = np.concatenate([signal, np.zeros(ir_len)])
    out = dry + mix * wet
    return trim_silence(out)


def trim_silence(signal, threshold=1e-4):
    loud = np.nonzero(np.abs(signal) > threshold * max(np.max(np.abs(signal)), 1e-9))[0]
    return signal[: loud[-1] + 1] if len(loud) else signal


def fade(signal, fade_in=0.0, fade_out=0.0):
    out = signal.copy()
    n_in, n_out = int(fade_in * RATE), int(fade_out * RATE)
    if n_in:
        out[:n_in] *= np.linspace(0, 1, n_in)
    if n_out:
        out[-n_out:] *= np.linspace(1, 0, n_out)
    return out


def soft_clip(signal):
    return np.tanh(signal)


def write_wav(path, signal, peak=0.9):
    """16-bit mono WAV scaled so that its peak is `peak` of full scale."""
    top = np.max(np.abs(signal))
    scaled = signal * (peak / top) if top > 0 else signal
    pcm = np.round(np.clip(scaled, -1, 1) * 32767).astype("<i2")
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(pcm.tobytes())
