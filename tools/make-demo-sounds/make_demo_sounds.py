#!/usr/bin/env python3
"""Writes the demo's sound clips: one short generated WAV (mono, 16-bit,
22050 Hz) for every clip the sound-rule documents name, and for the
interface sounds the game's scene plays (the menu opening and closing),
under <resources>/sounds/. Each clip's tone follows from its name, so the files
come out the same on every run.

usage: make_demo_sounds.py [RESOURCES]   (default: data/resources)
"""
import math
import pathlib
import re
import struct
import sys
import zlib

RATE = 22050
# The interface sounds, which no sound-rule document names.
INTERFACE = ["interface/menu-open.wav", "interface/menu-close.wav"]


def tone(name: str) -> bytes:
    seed = zlib.crc32(name.encode("utf-8"))
    frequency = 220.0 * 2 ** ((seed % 24) / 12.0)
    # Music and room tone are longer than the board's clicks.
    seconds = 1.0 if name.startswith(("music/", "ambience/")) else 0.15
    count = int(RATE * seconds)
    fade = max(1, int(RATE * 0.01))
    frames = bytearray()
    for i in range(count):
        envelope = min(1.0, i / fade, (count - 1 - i) / fade)
        value = 0.4 * envelope * math.sin(2 * math.pi * frequency * i / RATE)
        frames += struct.pack("<h", int(value * 32767))
    return bytes(frames)


def wav(data: bytes) -> bytes:
    header = struct.pack("<4sI4s", b"RIFF", 36 + len(data), b"WAVE")
    fmt = struct.pack("<4sIHHIIHH", b"fmt ", 16, 1, 1, RATE, RATE * 2, 2, 16)
    return header + fmt + struct.pack("<4sI", b"data", len(data)) + data


def main() -> int:
    resources = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "data/resources")
    documents = sorted((resources / "content" / "sounds").glob("*.xml"))
    clips = set(INTERFACE)
    for document in documents:
        clips.update(re.findall(r'clip="([^"]+)"', document.read_text(encoding="utf-8")))
    for clip in sorted(clips):
        target = resources / "sounds" / clip
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(wav(tone(clip)))
        print(target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
