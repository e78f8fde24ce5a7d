#!/usr/bin/env python3
"""Writes the demo's generated pictures: pages 1 and 2 of the demo sprite
sheet (sheets/demo/1.png and 2.png, the frames sheets/demo.xml lists on
them; page 2 holds the hotspot indicators and the default sprite) and the board
images (board/<name>.png) that content/main.xml's board-images name, and
the three title pictures (title/picture-<n>.png). Each
picture is drawn from plain shapes in fixed colours, so the files come out
the same on every run. Page 0 of the sheet predates this script and is left
as it is.

usage: make_demo_images.py [RESOURCES]   (default: data/resources)
"""
import pathlib
import struct
import sys
import zlib


def png(width, height, pixel):
    """A PNG of RGBA pixels; pixel(x, y) with y counted from the top."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows += bytes(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
            + chunk(b"IEND", b""))


CLEAR = (0, 0, 0, 0)

# Page 1: 128 x 64, eight 32 x 32 cells; (column, row from the top) of each
# frame's cell, as sheets/demo.xml places them (y there counts from the
# bottom: the top row is y=32).
def hedge(x, y):
    return (40, 120 + (x * 7 + y * 3) % 40, 40, 255) if y >= 8 else CLEAR


def gate(x, y):
    return (120, 80, 40, 255) if x % 8 < 3 or y in (10, 11, 22, 23) else CLEAR


def crate(x, y):
    edge = x < 2 or x > 29 or y < 2 or y > 29 or abs(x - y) < 2
    return (90, 60, 30, 255) if edge else (170, 120, 60, 255)


def key(x, y):
    ring = 25 <= (x - 9) ** 2 + (y - 16) ** 2 <= 49
    shaft = 14 <= x <= 28 and 15 <= y <= 17
    bit = x in (22, 23, 26, 27) and 18 <= y <= 21
    return (220, 180, 40, 255) if ring or shaft or bit else CLEAR


def needle(x, y):
    # Pointing east, as the unturned drawing does.
    return (200, 30, 30, 255) if abs(y - 16) <= (x - 4) // 8 and 4 <= x <= 28 else CLEAR


def shadow(x, y):
    return (0, 0, 0, 90) if abs(y - 16) <= (x - 4) // 8 and 4 <= x <= 28 else CLEAR


def hook(x, y):
    return (60, 60, 70, 255) if (14 <= x <= 17 and y <= 20) or (y in (20, 21) and 8 <= x <= 17) else CLEAR


PAGE_1 = {(0, 0): hedge, (1, 0): gate, (2, 0): crate, (3, 0): key,
          (0, 1): needle, (1, 1): shadow, (2, 1): hook}


def page_1(x, y):
    draw = PAGE_1.get((x // 32, y // 32))
    return draw(x % 32, y % 32) if draw else CLEAR


# Page 2: 128 x 64, the hotspot indicators and the sprite drawn for a record
# without one, in the same 32 x 32 cells.
def ring(x, y, filled):
    d = (x - 15.5) ** 2 + (y - 15.5) ** 2
    if filled and d <= 121:
        return (255, 255, 255, 230)
    return (255, 255, 255, 230) if 100 <= d <= 196 else CLEAR


def arrow(x, y, filled):
    # Pointing up: a chevron, filled when focused.
    inside = y >= 6 and abs(x - 15.5) <= (y - 6) * 0.8 and y <= 26
    edge = inside and (filled or abs(x - 15.5) >= (y - 6) * 0.8 - 3 or y >= 24)
    return (255, 255, 255, 230) if edge else CLEAR


def pulse(x, y):
    d = ((x - 15.5) ** 2 + (y - 15.5) ** 2) ** 0.5
    return (255, 240, 200, max(0, int(220 - d * 14))) if d <= 15.5 else CLEAR


def plain(x, y):
    return (255, 255, 255, 255)


PAGE_2 = {(0, 0): lambda x, y: ring(x, y, False), (1, 0): lambda x, y: ring(x, y, True),
          (2, 0): lambda x, y: arrow(x, y, False), (3, 0): lambda x, y: arrow(x, y, True),
          (0, 1): pulse, (1, 1): plain}


def page_2(x, y):
    draw = PAGE_2.get((x // 32, y // 32))
    return draw(x % 32, y % 32) if draw else CLEAR


# The board images: a strip for the top edge and one for the left, in the
# colours of the moment they stand for.
BOARD = {
    "lamp": (250, 200, 90),
    "garden": (90, 170, 80),
    "daylight": (150, 200, 250),
}


def strip(colour, across):
    def pixel(x, y):
        t = x if across else y
        shade = 0.75 + 0.25 * ((t // 4) % 2)
        return (int(colour[0] * shade), int(colour[1] * shade), int(colour[2] * shade), 255)
    return pixel


def title_hall(x, y):
    """A dark hall with its lamp lit."""
    if (x - 64) ** 2 + (y - 30) ** 2 < 12 ** 2:
        return (250, 220, 120, 255)
    if 44 <= x < 84 and y >= 50:
        return (90, 60, 40, 255)
    return (20, 24, 48, 255)


def title_box(x, y):
    """The box, and the key beside it."""
    if 30 <= x < 80 and 40 <= y < 80:
        return (150, 100, 50, 255)
    if 90 <= x < 110 and 55 <= y < 60:
        return (230, 200, 60, 255)
    return (40, 70, 40, 255)


def title_light(x, y):
    """Out of the door into the light."""
    t = min(255, 160 + y)
    return (t, t, 200, 255)


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "data/resources")
    outputs = {root / "sheets/demo/1.png": png(128, 64, page_1), root / "sheets/demo/2.png": png(128, 64, page_2)}
    for name, colour in BOARD.items():
        outputs[root / f"board/{name}-top.png"] = png(64, 8, strip(colour, True))
        outputs[root / f"board/{name}-left.png"] = png(8, 64, strip(colour, False))
    for n, picture in enumerate((title_hall, title_box, title_light), start=1):
        outputs[root / f"title/picture-{n}.png"] = png(128, 96, picture)
    for path, data in outputs.items():
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
