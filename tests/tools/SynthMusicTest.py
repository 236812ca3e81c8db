"""Runs tools/synth_music.py on small scores: a piece lasts as long as its longest voice, the same score
gives the same bytes, and a bad score is refused naming its file and fault, writing nothing."""

import json
import os
import subprocess
import sys
import tempfile
import wave

TOOL = sys.argv[1]
failures = []


def render(folder, name, score):
    path = os.path.join(folder, name + ".json")
    with open(path, "w", encoding="utf-8") as f:
        f.write(score if isinstance(score, str) else json.dumps(score))
    out = os.path.join(folder, "out")
    run = subprocess.run([sys.executable, TOOL, out, path], capture_output=True, text=True)
    return run, os.path.join(out, name + ".wav")


with tempfile.TemporaryDirectory() as folder:
    # Two bars of 4 at 120 a minute: 4 s, the one-beat drum repeated under the melody.
    score = {"tempo": 120, "voices": [{"instrument": "flute", "notes": "D4:2 F#4+A4:2 r:2 C5:2"},
                                      {"instrument": "drum", "notes": "D2:1"}]}
    run, wav = render(folder, "Piece", score)
    if run.returncode != 0:
        failures.append("a good score was refused: " + run.stderr)
    else:
        with wave.open(wav) as w:
            seconds = w.getnframes() / w.getframerate()
            if abs(seconds - 4.0) > 1e-3:
                failures.append(f"the piece lasts {seconds} s, not 4")
            frames = w.readframes(w.getnframes())
        if max(abs(int.from_bytes(frames[i:i + 2], "little", signed=True)) for i in range(0, len(frames), 2)) == 0:
            failures.append("the piece is silent")
        again, wav_again = render(folder, "Again", score)
        with open(wav, "rb") as a, open(wav_again, "rb") as b:
            if a.read()[44:] != b.read()[44:]:
                failures.append("the same score gave other samples")

    for what, score, names in [
        ("an unknown pitch", {"tempo": 90, "voices": [{"instrument": "pluck", "notes": "H4:1"}]}, "'H4'"),
        ("an unknown instrument", {"tempo": 90, "voices": [{"instrument": "harp", "notes": "D4:1"}]}, "'harp'"),
        ("a note without length", {"tempo": 90, "voices": [{"instrument": "pluck", "notes": "D4"}]}, "'D4'"),
        ("no tempo", {"voices": [{"instrument": "pluck", "notes": "D4:1"}]}, "tempo"),
        ("broken JSON", "{\"tempo\": ", "Bad.json"),
    ]:
        run, wav = render(folder, "Bad", score)
        if run.returncode != 2 or "Bad.json" not in run.stderr or names not in run.stderr:
            failures.append(f"{what}: exit {run.returncode}, said {run.stderr.strip()!r}")
        if os.path.exists(wav):
            failures.append(f"{what}: wrote {wav}")
            os.remove(wav)

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
