#!/usr/bin/env python3
"""Synthesizes the game's sound clips into content/sounds as small WAV files.

Every clip is made from sine waves, noise and envelopes, so the game ships no recorded or downloaded sound.
The noise has a fixed seed: running the tool again writes the same bytes.

    tools/synth_sounds.py [OUTPUT_DIR]
"""
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def envelope(t, length, attack=0.005, release=None):
    release = length * 0.6 if release is None else release
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def render(length, voice):
    return [voice(i / RATE) for i in range(int(length * RATE))]


def tone(freq, t):
    return math.sin(2 * math.pi * freq * t)


def sweep(start, end, length, t):
    # Phase of a linear frequency sweep, so the pitch glides without clicks.
    k = (end - start) / length
    return math.sin(2 * math.pi * (start * t + k * t * t / 2))


def clips(noise):
    def click(t):
        return 0.6 * tone(1800, t) * math.exp(-t * 60)

    def swing(t):
        # Filtered noise rising and falling in pitch: air cut by a blade.
        length = 0.32
        return 0.5 * noise() * math.sin(math.pi * t / length) ** 2 * (0.5 + 0.5 * sweep(300, 900, length, t))

    def hit(t):
        return envelope(t, 0.25, release=0.22) * (0.5 * noise() * math.exp(-t * 25) + 0.4 * tone(140, t) * math.exp(-t * 12))

    def arrow(t):
        return 0.5 * envelope(t, 0.2) * (0.6 * sweep(900, 300, 0.2, t) + 0.3 * noise())

    def step(t):
        return 0.5 * noise() * math.exp(-t * 45) + 0.3 * tone(90, t) * math.exp(-t * 30)

    def death(t):
        return 0.45 * envelope(t, 0.8) * (sweep(220, 90, 0.8, t) + 0.3 * sweep(440, 180, 0.8, t))

    def coin(t):
        freq = 988 if t < 0.07 else 1319
        return 0.4 * tone(freq, t) * math.exp(-max(0.0, t - 0.07) * 12)

    def howl(t):
        pitch = 380 + 160 * math.sin(math.pi * min(t / 0.9, 1.0)) + 6 * math.sin(2 * math.pi * 5 * t)
        return 0.4 * envelope(t, 1.0, attack=0.15, release=0.4) * math.sin(2 * math.pi * pitch * t)

    def gallop(t):
        beat = t % 0.15
        return 0.5 * (noise() * 0.6 + tone(70, t)) * math.exp(-beat * 40)

    def fanfare(t):
        notes = [523, 659, 784, 1047]
        index = min(int(t / 0.2), len(notes) - 1)
        local = t - index * 0.2
        return 0.35 * (tone(notes[index], t) + 0.3 * tone(notes[index] * 2, t)) * math.exp(-local * 4)

    def lose(t):
        notes = [392, 330, 262]
        index = min(int(t / 0.25), len(notes) - 1)
        local = t - index * 0.25
        return 0.35 * tone(notes[index], t) * math.exp(-local * 3)

    return {
        "Click": (0.08, click),
        "Swing": (0.32, swing),
        "Hit": (0.25, hit),
        "Arrow": (0.2, arrow),
        "Step": (0.12, step),
        "Death": (0.8, death),
        "Coin": (0.35, coin),
        "Howl": (1.0, howl),
        "Gallop": (0.6, gallop),
        "LevelComplete": (0.9, fanfare),
        "GameOver": (0.8, lose),
    }


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "content" / "sounds"
    out.mkdir(parents=True, exist_ok=True)
    generator = random.Random(7)
    noise = lambda: generator.uniform(-1, 1)
    for name, (length, voice) in clips(noise).items():
        samples = render(length, voice)
        with wave.open(str(out / f"{name}.wav"), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)) for s in samples))
    print(f"wrote {len(clips(noise))} clips to {out}")


if __name__ == "__main__":
    main()
