#!/usr/bin/env python3
"""Draws the page's icons into OUT: icon.svg, and icon-180.png (home screens
that take no SVG), icon-192.png and icon-512.png (the manifest's) from the
same shapes: a 4x4 board with a Z on it, inside the central circle that
masking home screens keep. Plain zlib PNGs, the same bytes on every run."""
import os
import struct
import sys
import zlib

LIGHT, DARK, INK = (0xF0, 0xD9, 0xB5), (0xB5, 0x88, 0x63), (0x1D, 0x1D, 0x1D)
# The Z in units of the icon's side.
Z = [(0.25, 0.22), (0.75, 0.22), (0.75, 0.34), (0.43, 0.66), (0.75, 0.66), (0.75, 0.78),
     (0.25, 0.78), (0.25, 0.66), (0.57, 0.34), (0.25, 0.34)]
PNG_SIZES = (180, 192, 512)
SUB = 4  # sub-rows per pixel row: the Z's slanted edges are smoothed


def svg():
    squares = ''.join(f'<rect x="{x}" y="{y}" width="1" height="1"/>'
                      for y in range(4) for x in range(4) if (x + y) % 2)
    points = ' '.join(f'{x * 4:g},{y * 4:g}' for x, y in Z)
    hexa = lambda c: '#%02x%02x%02x' % c
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 4">'
            f'<rect width="4" height="4" fill="{hexa(LIGHT)}"/><g fill="{hexa(DARK)}">{squares}</g>'
            f'<polygon points="{points}" fill="{hexa(INK)}"/></svg>\n')


def coverage_row(size, row):
    """The Z's share of each pixel of ROW, from SUB scanlines through it."""
    cover = [0.0] * size
    edges = [(Z[i], Z[(i + 1) % len(Z)]) for i in range(len(Z))]
    for s in range(SUB):
        y = (row + (s + 0.5) / SUB) / size
        xs = sorted(x0 + (y - y0) * (x1 - x0) / (y1 - y0) for (x0, y0), (x1, y1) in edges
                    if (y0 <= y < y1) or (y1 <= y < y0))
        for a, b in zip(xs[::2], xs[1::2]):
            a, b = a * size, b * size
            for px in range(int(a), min(size, int(b) + 1)):
                cover[px] += (min(b, px + 1) - max(a, px)) / SUB
    return cover


def png(size):
    rows = []
    for row in range(size):
        cover = coverage_row(size, row)
        line = bytearray(b'\0')
        for px in range(size):
            ground = DARK if (px * 4 // size + row * 4 // size) % 2 else LIGHT
            c = min(1.0, cover[px])
            line += bytes(round(g + (i - g) * c) for g, i in zip(ground, INK))
        rows.append(bytes(line))
    chunk = lambda kind, data: (struct.pack('>I', len(data)) + kind + data
                                + struct.pack('>I', zlib.crc32(kind + data)))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b''))


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: icons.py OUT')
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, 'icon.svg'), 'w') as f:
        f.write(svg())
    for size in PNG_SIZES:
        with open(os.path.join(out, f'icon-{size}.png'), 'wb') as f:
            f.write(png(size))
    return 0


if __name__ == '__main__':
    sys.exit(main())
