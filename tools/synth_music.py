#!/usr/bin/env python3
"""Renders the game's music from the scores under content/music into looping WAV files.

A score is JSON: a tempo in beats a minute and voices, each an instrument, a gain and a line of notes.
A note is PITCH:BEATS ("D4:1", "A3+D4:2" for a chord, "r:2" for a rest). A voice shorter than the longest
repeats until the piece ends; a note still sounding at the end rings on at the start, so the loop is seamless.
Every instrument is made from sine waves, noise and envelopes; the noise has a fixed seed, so the same
score always gives the same bytes.

    tools/synth_music.py OUTPUT_DIR SCORE.json...
"""
import json
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050
NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


class ScoreError(Exception):
    pass


def frequency(pitch):
    # "D4", "F#3", "Bb2": equal temperament, A4 = 440 Hz.
    name, rest = pitch[0].upper(), pitch[1:]
    if name not in NOTE_INDEX or not rest:
        raise ScoreError(f"unknown pitch {pitch!r}")
    shift = 0
    while rest and rest[0] in "#b":
        shift += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    if not rest.lstrip("-").isdigit():
        raise ScoreError(f"unknown pitch {pitch!r}")
    midi = 12 * (int(rest) + 1) + NOTE_INDEX[name] + shift
    return 440.0 * 2 ** ((midi - 69) / 12)


def parse_line(line):
    notes = []
    for token in line.split():
        pitch, _, beats = token.partition(":")
        try:
            length = float(beats)
        except ValueError:
            raise ScoreError(f"note {token!r} has no length") from None
        if length <= 0:
            raise ScoreError(f"note {token!r} has no length")
        pitches = [] if pitch == "r" else [frequency(p) for p in pitch.split("+")]
        notes.append((pitches, length))
    if not notes:
        raise ScoreError("a voice has no notes")
    return notes


# --- Instruments: f(frequency, t seconds into the note, held seconds) -> sample, and how long it rings after.


def pluck(noise):
    # A long-necked lute: bright harmonics that fade faster than the fundamental.
    def voice(f, t, held):
        decay = math.exp(-t * 3.2)
        return decay * (math.sin(2 * math.pi * f * t) + 0.5 * math.exp(-t * 4) * math.sin(4 * math.pi * f * t)
                        + 0.25 * math.exp(-t * 7) * math.sin(6 * math.pi * f * t)) * min(1.0, t / 0.004)
    return voice, 0.9


def flute(noise):
    # A reed flute: a soft breath, a slow vibrato, a little air.
    def voice(f, t, held):
        attack = min(1.0, t / 0.08)
        release = 1.0 if t < held else max(0.0, 1 - (t - held) / 0.15)
        wobble = 1 + 0.006 * math.sin(2 * math.pi * 5 * t)
        phase = 2 * math.pi * f * t * wobble
        return attack * release * (math.sin(phase) + 0.18 * math.sin(2 * phase) + 0.04 * noise())
    return voice, 0.15


def drone(noise):
    # The held ground under everything: a note and its fifth, swelling in and out.
    def voice(f, t, held):
        attack = min(1.0, t / 0.6)
        release = 1.0 if t < held else max(0.0, 1 - (t - held) / 0.6)
        return attack * release * (math.sin(2 * math.pi * f * t) + 0.5 * math.sin(2 * math.pi * f * 1.5 * t))
    return voice, 0.6


def drum(noise):
    # A big frame drum: a falling thump with a slap of noise on top.
    def voice(f, t, held):
        body = math.sin(2 * math.pi * (f * t + 40 * (1 - math.exp(-t * 30)) / 30)) * math.exp(-t * 9)
        return 0.9 * body + 0.35 * noise() * math.exp(-t * 40)
    return voice, 0.35


def rattle(noise):
    # Jingles on the frame: a short hiss.
    def voice(f, t, held):
        return noise() * math.exp(-t * 55)
    return voice, 0.08


INSTRUMENTS = {"pluck": pluck, "flute": flute, "drone": drone, "drum": drum, "rattle": rattle}


def render(score, noise):
    tempo = score.get("tempo")
    if not isinstance(tempo, (int, float)) or tempo <= 0:
        raise ScoreError("the score has no tempo")
    beat = 60.0 / tempo
    voices = []
    for v in score.get("voices", []):
        if v.get("instrument") not in INSTRUMENTS:
            raise ScoreError(f"unknown instrument {v.get('instrument')!r}")
        voices.append((INSTRUMENTS[v["instrument"]](noise), float(v.get("gain", 0.2)), parse_line(v["notes"])))
    if not voices:
        raise ScoreError("the score has no voices")
    beats = max(sum(length for _, length in notes) for _, _, notes in voices)
    total = int(round(beats * beat * RATE))
    samples = [0.0] * total
    for (voice, tail), gain, notes in voices:
        start = 0.0
        while start < beats - 1e-9:
            for pitches, length in notes:
                if start >= beats - 1e-9:
                    break
                held = length * beat
                first = int(round(start * beat * RATE))
                count = int((held + tail) * RATE)
                for f in pitches:
                    for i in range(count):
                        samples[(first + i) % total] += gain * voice(f, i / RATE, held)
                start += length
    peak = max(1e-9, max(abs(s) for s in samples))
    # Loud enough to be heard, soft enough to sit under the effects.
    scale = min(1.0, 0.6 / peak)
    return [s * scale for s in samples]


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name in sys.argv[2:]:
        path = Path(name)
        generator = random.Random(7)
        noise = lambda: generator.uniform(-1, 1)
        try:
            samples = render(json.loads(path.read_text(encoding="utf-8")), noise)
        except (ScoreError, json.JSONDecodeError, KeyError) as error:
            print(f"{path}: {error}", file=sys.stderr)
            return 2
        with wave.open(str(out / f"{path.stem}.wav"), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)) for s in samples))
    return 0


if __name__ == "__main__":
    sys.exit(main())
