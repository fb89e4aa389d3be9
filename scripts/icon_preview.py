#!/usr/bin/env python3
"""Shows small icon renderings the way a panel does, magnified so each pixel can be judged.

    icon_preview.py OUT.png SCALE ICON.png...

Each icon is put on a light and on a dark panel colour side by side, every pixel blown up to
SCALE x SCALE (nearest neighbour, no smoothing), one row per icon. Reads the 8-bit RGBA or RGB
PNGs that rsvg-convert writes; only the Python standard library is needed.
"""
import struct
import sys
import zlib

PANELS = [(0xF0, 0xF0, 0xF0), (0x2B, 0x2B, 0x2B)]  # a light and a dark panel
GAP = 1  # panel-coloured pixels around each icon, before scaling


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    channels = {6: 4, 2: 3}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise SystemExit(f"{path}: only 8-bit RGB(A), non-interlaced PNGs")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else b if pb <= pc else c
                line[i] = (line[i] + pred) & 0xFF
        rows.append([tuple(line[x * channels:(x + 1) * channels]) + ((255,) if channels == 3 else ())
                     for x in range(width)])
        prev = line
    return width, height, rows


def over(pixel, panel):
    r, g, b, a = pixel
    return tuple((c * a + p * (255 - a) + 127) // 255 for c, p in zip((r, g, b), panel))


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rows)
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    out, scale, paths = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    icons = [read_png(p) for p in paths]
    cell = max(max(w, h) for w, h, _ in icons) + 2 * GAP
    width, height = cell * len(PANELS), cell * len(icons)
    small = [[(128, 128, 128)] * width for _ in range(height)]
    for row, (w, h, pixels) in enumerate(icons):
        for col, panel in enumerate(PANELS):
            for y in range(cell):
                for x in range(cell):
                    small[row * cell + y][col * cell + x] = panel
            for y in range(h):
                for x in range(w):
                    small[row * cell + GAP + y][col * cell + GAP + x] = over(pixels[y][x], panel)
    big = []
    for line in small:
        wide = [px for px in line for _ in range(scale)]
        big.extend([wide] * scale)
    write_png(out, width * scale, height * scale, big)


if __name__ == "__main__":
    main()
