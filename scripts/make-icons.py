#!/usr/bin/env python3
"""Draws Velmora's icons, toolbar bitmap and desktop icons.

The pictures are simple vector drawings rendered with supersampling, then
written as Windows icon files (uncompressed DIBs: BITMAPINFOHEADER with the
height doubled, colour data followed by the AND mask), a 4-bit BMP and PNGs.
Standard library only, and deterministic: the same script always writes the
same bytes, so `--check` can tell whether the checked-in files are current.

Usage: make-icons.py [--out DIR] [--check]
  --out DIR   write into DIR instead of the repository's res/ folder
  --check     write nothing; exit 1 when a checked-in file differs
"""

import argparse
import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------------------
# Shapes, in unit coordinates (0..1 across the picture, y pointing down).


class Polygon:
    def __init__(self, points, colour):
        self.points = points
        self.colour = colour
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.bbox = (min(xs), min(ys), max(xs), max(ys))

    def contains(self, x, y):
        inside = False
        pts = self.points
        j = len(pts) - 1
        for i in range(len(pts)):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > y) != (yj > y):
                if x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    inside = not inside
            j = i
        return inside


class Capsule:
    """A segment drawn with a round-ended pen of the given width."""

    def __init__(self, a, b, width, colour):
        self.a, self.b, self.r = a, b, width / 2.0
        self.colour = colour
        self.bbox = (min(a[0], b[0]) - self.r, min(a[1], b[1]) - self.r,
                     max(a[0], b[0]) + self.r, max(a[1], b[1]) + self.r)
        dx, dy = b[0] - a[0], b[1] - a[1]
        self.len2 = dx * dx + dy * dy

    def contains(self, x, y):
        ax, ay = self.a
        bx, by = self.b
        if self.len2 == 0:
            t = 0.0
        else:
            t = ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / self.len2
            t = max(0.0, min(1.0, t))
        px, py = ax + t * (bx - ax), ay + t * (by - ay)
        return (x - px) ** 2 + (y - py) ** 2 <= self.r * self.r


class Ring:
    """A disc (inner == 0) or an annulus around a centre."""

    def __init__(self, centre, outer, inner, colour):
        self.c, self.outer, self.inner = centre, outer, inner
        self.colour = colour
        self.bbox = (centre[0] - outer, centre[1] - outer, centre[0] + outer, centre[1] + outer)

    def contains(self, x, y):
        d2 = (x - self.c[0]) ** 2 + (y - self.c[1]) ** 2
        return self.inner * self.inner <= d2 <= self.outer * self.outer


def rect(x0, y0, x1, y1, colour):
    return Polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], colour)


def outline(points, width, colour):
    """The edges of a closed polygon as pen strokes."""
    return [Capsule(points[i], points[(i + 1) % len(points)], width, colour)
            for i in range(len(points))]


def rgba(r, g, b, a=255):
    return (r / 255.0, g / 255.0, b / 255.0, a / 255.0)


# ---------------------------------------------------------------------------
# The pictures. Each takes the size of one pixel in units, so pens never get
# thinner than a pixel at small sizes.

INK = rgba(40, 40, 48)
PAPER = rgba(255, 255, 255)
FOLD = rgba(200, 200, 208)
TEXT = rgba(96, 112, 144)


def pen(px, units, min_pixels=1.0):
    return max(units, min_pixels * px)


def page(px, x0=0.20, y0=0.06, x1=0.78, y1=0.94, lines=4):
    """A sheet of paper with a folded corner and a few lines of text."""
    f = (x1 - x0) * 0.30
    body = [(x0, y0), (x1 - f, y0), (x1, y0 + f), (x1, y1), (x0, y1)]
    w = pen(px, 0.035)
    shapes = [Polygon(body, PAPER)]
    shapes += [Polygon([(x1 - f, y0), (x1 - f, y0 + f), (x1, y0 + f)], FOLD)]
    shapes += outline(body, w, INK)
    shapes += outline([(x1 - f, y0), (x1 - f, y0 + f), (x1, y0 + f)], w, INK)
    top = y0 + f + (y1 - y0 - f) * 0.18
    step = (y1 - top) / (lines + 0.5)
    for i in range(lines):
        y = top + i * step
        end = x1 - (x1 - x0) * (0.18 if i % 2 == 0 else 0.32)
        shapes.append(Capsule((x0 + (x1 - x0) * 0.18, y), (end, y), pen(px, 0.04), TEXT))
    return shapes


def check_mark(px, points, width):
    """A green tick with a dark rim."""
    rim = pen(px, width + 0.05, 2.0)
    shapes = [Capsule(points[i], points[i + 1], rim, rgba(0, 96, 0)) for i in range(len(points) - 1)]
    core = max(rim - 2.0 * pen(px, 0.025), px)
    shapes += [Capsule(points[i], points[i + 1], core, rgba(32, 192, 32)) for i in range(len(points) - 1)]
    return shapes


def picture_app(px):
    """Application icon and the run button: a checked document."""
    shapes = page(px, 0.10, 0.04, 0.70, 0.92)
    shapes += check_mark(px, [(0.36, 0.58), (0.54, 0.80), (0.90, 0.30)], 0.13)
    return shapes


def picture_document(px):
    """A checksum list document."""
    shapes = page(px, 0.18, 0.04, 0.82, 0.96, lines=5)
    shapes.append(rect(0.18 + pen(px, 0.02), 0.04 + pen(px, 0.02), 0.46, 0.16, rgba(20, 70, 210)))
    return shapes


def picture_about(px):
    """About: a white "i" on a blue disc."""
    shapes = [Ring((0.5, 0.5), 0.46, 0.0, rgba(10, 40, 130))]
    shapes.append(Ring((0.5, 0.5), 0.46 - pen(px, 0.04), 0.0, rgba(20, 70, 210)))
    shapes.append(Ring((0.5, 0.27), max(0.075, 1.2 * px), 0.0, PAPER))
    shapes.append(Capsule((0.5, 0.45), (0.5, 0.76), max(0.13, 2.0 * px), PAPER))
    return shapes


def picture_save(px):
    """Save: a floppy disk."""
    body = [(0.08, 0.08), (0.80, 0.08), (0.92, 0.20), (0.92, 0.92), (0.08, 0.92)]
    shapes = [Polygon(body, rgba(40, 72, 170))]
    shapes += outline(body, pen(px, 0.04), rgba(16, 32, 90))
    shapes.append(rect(0.28, 0.08, 0.70, 0.38, rgba(200, 204, 214)))
    shapes += outline([(0.28, 0.08), (0.70, 0.08), (0.70, 0.38), (0.28, 0.38)], pen(px, 0.03), rgba(16, 32, 90))
    shapes.append(rect(0.52, 0.13, 0.62, 0.33, rgba(40, 72, 170)))
    shapes.append(rect(0.20, 0.52, 0.80, 0.92, PAPER))
    shapes += outline([(0.20, 0.52), (0.80, 0.52), (0.80, 0.92), (0.20, 0.92)], pen(px, 0.03), rgba(16, 32, 90))
    for y in (0.64, 0.76):
        shapes.append(Capsule((0.30, y), (0.70, y), pen(px, 0.04), rgba(192, 40, 40)))
    return shapes


def picture_open_list(px):
    """Open a checksum list: an open folder holding a list."""
    back = [(0.06, 0.18), (0.36, 0.18), (0.44, 0.28), (0.88, 0.28), (0.88, 0.88), (0.06, 0.88)]
    shapes = [Polygon(back, rgba(200, 140, 24))]
    shapes += outline(back, pen(px, 0.035), rgba(110, 70, 8))
    sheet = [(0.22, 0.10), (0.78, 0.10), (0.78, 0.70), (0.22, 0.70)]
    shapes.append(Polygon(sheet, PAPER))
    shapes += outline(sheet, pen(px, 0.03), INK)
    for y in (0.22, 0.34, 0.46):
        shapes.append(Capsule((0.30, y), (0.36, y), pen(px, 0.05), rgba(32, 160, 32)))
        shapes.append(Capsule((0.44, y), (0.70, y), pen(px, 0.04), TEXT))
    front = [(0.20, 0.46), (0.98, 0.46), (0.86, 0.92), (0.04, 0.92)]
    shapes.append(Polygon(front, rgba(252, 206, 72)))
    shapes += outline(front, pen(px, 0.035), rgba(110, 70, 8))
    return shapes


def picture_open_file(px):
    """Open a single file: a document under a magnifying glass."""
    shapes = page(px, 0.08, 0.04, 0.66, 0.90)
    shapes.append(Capsule((0.74, 0.74), (0.92, 0.92), max(0.12, 2.0 * px), rgba(72, 48, 24)))
    shapes.append(Ring((0.60, 0.60), 0.20, 0.0, rgba(160, 210, 255, 200)))
    shapes.append(Ring((0.60, 0.60), 0.22, 0.22 - max(0.07, 1.5 * px), rgba(48, 48, 56)))
    return shapes


# ---------------------------------------------------------------------------
# Rendering: coverage by supersampling, composited in drawing order.


def render(picture, width, height):
    """The picture as rows of straight (r, g, b, a) tuples of 0..255."""
    px = 1.0 / min(width, height)
    n = 4 if max(width, height) <= 64 else 3
    offsets = [(i + 0.5) / n for i in range(n)]
    # Premultiplied accumulation.
    acc = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]
    for shape in picture(px):
        r, g, b, a = shape.colour
        x0, y0, x1, y1 = shape.bbox
        cx0 = max(0, int(math.floor(x0 * width)))
        cy0 = max(0, int(math.floor(y0 * height)))
        cx1 = min(width, int(math.ceil(x1 * width)) + 1)
        cy1 = min(height, int(math.ceil(y1 * height)) + 1)
        for py in range(cy0, cy1):
            for pxl in range(cx0, cx1):
                hits = 0
                for oy in offsets:
                    y = (py + oy) / height
                    for ox in offsets:
                        if shape.contains((pxl + ox) / width, y):
                            hits += 1
                if hits == 0:
                    continue
                cov = a * hits / (n * n)
                d = acc[py * width + pxl]
                d[0] = r * cov + d[0] * (1 - cov)
                d[1] = g * cov + d[1] * (1 - cov)
                d[2] = b * cov + d[2] * (1 - cov)
                d[3] = cov + d[3] * (1 - cov)
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            r, g, b, a = acc[y * width + x]
            if a <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(255 * r / a), round(255 * g / a), round(255 * b / a), round(255 * a)))
        rows.append(row)
    return rows


# ---------------------------------------------------------------------------
# Palettes and colour reduction.

# The 16 standard colours of 4-bit Windows bitmaps.
VGA16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def palette256():
    """The 16 standard colours, a 6x6x6 colour cube and 24 greys."""
    pal = list(VGA16)
    levels = [0, 51, 102, 153, 204, 255]
    pal += [(r, g, b) for r in levels for g in levels for b in levels]
    pal += [(8 + 10 * i, 8 + 10 * i, 8 + 10 * i) for i in range(24)]
    assert len(pal) == 256
    return pal


PAL256 = palette256()


def luma_chroma(colour):
    r, g, b = colour[:3]
    y = 0.299 * r + 0.587 * g + 0.114 * b
    return y, b - y, r - y


def nearest(pal, colour, cache):
    hit = cache.get(colour)
    if hit is None:
        y, u, v = luma_chroma(colour)
        best, hit = None, 0
        for i, entry in enumerate(pal):
            # Keep the hue before the brightness: a blue should become a
            # darker blue rather than a teal of the same brightness.
            py, pu, pv = luma_chroma(entry)
            d = (y - py) ** 2 + 0.8 * ((u - pu) ** 2 + (v - pv) ** 2)
            if best is None or d < best:
                best, hit = d, i
        cache[colour] = hit
    return hit


def opaque(p):
    return p[3] >= 128


# ---------------------------------------------------------------------------
# Writers.


def row_bytes(bits_per_row):
    return ((bits_per_row + 31) // 32) * 4


def pack_indices(indices, bits):
    out = bytearray()
    if bits == 8:
        out += bytes(indices)
    elif bits == 4:
        for i in range(0, len(indices), 2):
            hi = indices[i]
            lo = indices[i + 1] if i + 1 < len(indices) else 0
            out.append((hi << 4) | lo)
    elif bits == 1:
        for i in range(0, len(indices), 8):
            v = 0
            for k in range(8):
                v <<= 1
                if i + k < len(indices):
                    v |= indices[i + k] & 1
            out.append(v)
    return out


def pad(data, size):
    return bytes(data) + b"\0" * (size - len(data))


def dib_image(rows, bits):
    """One icon image: BITMAPINFOHEADER (height doubled), palette, XOR bitmap, AND mask."""
    height = len(rows)
    width = len(rows[0])
    xor_stride = row_bytes(width * bits)
    and_stride = row_bytes(width)
    palette = b""
    xor = bytearray()
    cache = {}
    if bits in (4, 8):
        pal = VGA16 if bits == 4 else PAL256
        palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in pal)
    for row in reversed(rows):   # bottom-up
        if bits in (4, 8):
            idx = [nearest(pal, p[:3], cache) if opaque(p) else 0 for p in row]
            line = pack_indices(idx, bits)
        elif bits == 24:
            line = b"".join(struct.pack("<BBB", p[2], p[1], p[0]) if opaque(p) else b"\0\0\0" for p in row)
        else:  # 32: straight alpha
            line = b"".join(struct.pack("<BBBB", p[2], p[1], p[0], p[3]) for p in row)
        xor += pad(line, xor_stride)
    mask = bytearray()
    for row in reversed(rows):
        bitsrow = [0 if (p[3] > 0 if bits == 32 else opaque(p)) else 1 for p in row]
        mask += pad(pack_indices(bitsrow, 1), and_stride)
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bits, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    return header + palette + bytes(xor) + bytes(mask)


def ico_file(images):
    """images: list of (rows, bits)."""
    count = len(images)
    out = bytearray(struct.pack("<HHH", 0, 1, count))
    blobs = [dib_image(rows, bits) for rows, bits in images]
    offset = 6 + 16 * count
    for (rows, bits), blob in zip(images, blobs):
        w, h = len(rows[0]), len(rows)
        colours = (1 << bits) if bits < 8 else 0
        out += struct.pack("<BBBBHHII", w % 256, h % 256, colours, 0, 1, bits, len(blob), offset)
        offset += len(blob)
    for blob in blobs:
        out += blob
    return bytes(out)


def bmp_file(rows, bits=4):
    """A 4-bit BMP file with the standard 16 colours."""
    height, width = len(rows), len(rows[0])
    stride = row_bytes(width * bits)
    cache = {}
    data = bytearray()
    for row in reversed(rows):
        data += pad(pack_indices([nearest(VGA16, p, cache) for p in row], bits), stride)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in VGA16)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(data), 0, 0, 16, 0)
    offset = 14 + len(info) + len(palette)
    head = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    return head + info + palette + bytes(data)


def png_file(rows):
    """An 8-bit RGBA PNG."""
    height, width = len(rows), len(rows[0])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = bytearray()
    for row in rows:
        raw.append(0)   # filter: none
        for p in row:
            raw += bytes(p)
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def composite(rows, background):
    out = []
    for row in rows:
        line = []
        for r, g, b, a in row:
            t = a / 255.0
            line.append(tuple(round(c * t + bg * (1 - t)) for c, bg in zip((r, g, b), background)))
        out.append(line)
    return out


# ---------------------------------------------------------------------------
# The resource set.

# The fifteen images of each toolbar icon group, in group order.
TOOLBAR_LAYOUT = ([(s, 4) for s in (48, 32, 24, 16)]
                  + [(s, 8) for s in (48, 32, 24, 16)]
                  + [(s, 32) for s in (128, 96, 72, 64, 48, 24, 16)])

GROUPS = {
    128: (picture_app, [(48, 32), (32, 24)]),
    129: (picture_document, [(32, 4), (16, 4)]),
    130: (picture_about, TOOLBAR_LAYOUT),
    131: (picture_app, [(48, 32), (32, 24)]),
    132: (picture_save, TOOLBAR_LAYOUT),
    133: (picture_open_list, TOOLBAR_LAYOUT),
    135: (picture_open_file, TOOLBAR_LAYOUT),
}

# The application icon in the desktop's hicolor theme: every size software
# centres and launchers look for, up to the 256 px they show in detail.
HICOLOR_SIZES = (16, 24, 32, 48, 64, 128, 256)

# The toolbar bitmap's pictures, in button order.
TOOLBAR_PICTURES = [picture_open_file, picture_open_list, picture_save, picture_app, picture_about]


def build():
    """Every output file as {relative path: bytes}."""
    files = {}
    renders = {}

    def rendered(picture, w, h):
        key = (picture.__name__, w, h)
        if key not in renders:
            renders[key] = render(picture, w, h)
        return renders[key]

    for gid, (picture, layout) in sorted(GROUPS.items()):
        images = [(rendered(picture, size, size), bits) for size, bits in layout]
        files["icons/%d.ico" % gid] = ico_file(images)

    # The toolbar bitmap: five 16x15 pictures on the button face colour.
    strip = [[] for _ in range(15)]
    for picture in TOOLBAR_PICTURES:
        tile = composite(rendered(picture, 16, 15), (192, 192, 192))
        for y in range(15):
            strip[y] += tile[y]
    files["toolbar.bmp"] = bmp_file(strip)

    for size in HICOLOR_SIZES:
        files["icons/hicolor/%dx%d/velmora.png" % (size, size)] = png_file(rendered(picture_app, size, size))
    return files


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, os.pardir, "res"))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()

    files = build()
    stale = []
    for rel, data in sorted(files.items()):
        path = os.path.join(args.out, rel)
        if args.check:
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        stale.append(rel)
            except OSError:
                stale.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
