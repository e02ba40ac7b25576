#!/usr/bin/env python3
"""Draws the program's placeholder PNG images and the table that compiles them in.

The list (resources/images/placeholders.txt) gives, per line, the first id, a
count of consecutive ids, the size, a look and a colour; see its header. Every
image is drawn in plain Python (no imaging library) with 3 x 3 supersampling,
so the output is the same on every machine.

  gen_placeholder_images.py LIST --table C [--png-dir D]
      C: a C++ source with the PNG bytes of every id, for
         ui/widgets/png_resources.h; D: the PNG files too, named <id>.png,
         to look at.
"""
import argparse
import math
import os
import struct
import sys
import zlib

SAMPLES = 3


def argb(text, where):
    try:
        value = int(text, 16)
    except ValueError:
        sys.exit(f"{where}: bad colour {text!r}")
    if len(text) != 8:
        sys.exit(f"{where}: a colour is 8 hex digits")
    return ((value >> 24) & 0xFF) / 255.0, (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF


def over(top, bottom):
    """Source-over of two premultiplied (a, r, g, b) tuples."""
    k = 1.0 - top[0]
    return tuple(t + b * k for t, b in zip(top, bottom))


def premultiplied(colour, coverage=1.0):
    a = colour[0] * coverage
    return (a, colour[1] * a, colour[2] * a, colour[3] * a)


CLEAR = (0.0, 0.0, 0.0, 0.0)
WHITE = (1.0, 255, 255, 255)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def painter(look, colours, w, h, frame, frames):
    """A function of a point giving its premultiplied colour."""
    fg = colours[0]
    bg = colours[1] if len(colours) > 1 else None
    cx, cy, r = w / 2.0, h / 2.0, min(w, h) / 2.0

    def with_background(shape):
        if bg is None:
            return shape
        return lambda x, y: over(shape(x, y), premultiplied(bg))

    if look == "spinner":
        angle = 2 * math.pi * frame / frames - math.pi / 2
        dot_x, dot_y = cx + 0.725 * r * math.cos(angle), cy + 0.725 * r * math.sin(angle)

        def spinner(x, y):
            d = math.hypot(x - cx, y - cy)
            ring = premultiplied(fg, 0.2) if 0.6 * r <= d <= 0.85 * r else CLEAR
            dot = premultiplied(fg) if math.hypot(x - dot_x, y - dot_y) <= 0.16 * r else CLEAR
            return over(dot, ring)
        return spinner
    if look in ("box", "box-checked"):
        def box(x, y):
            if not (1 <= x < w - 1 and 1 <= y < h - 1):
                return CLEAR
            if not (2 <= x < w - 2 and 2 <= y < h - 2):
                return premultiplied(fg)
            if look == "box-checked" and 4 <= x < w - 4 and 4 <= y < h - 4:
                return premultiplied(fg)
            return premultiplied(WHITE)
        return box
    if look in ("radio", "radio-checked"):
        def radio(x, y):
            d = math.hypot(x - cx, y - cy)
            if d > r - 1:
                return CLEAR
            if d > r - 2:
                return premultiplied(fg)
            if look == "radio-checked" and d <= 0.4 * r:
                return premultiplied(fg)
            return premultiplied(WHITE)
        return radio
    if look == "disc":
        def disc(x, y):
            d = math.hypot(x - cx, y - cy)
            if d > r - 0.5:
                return CLEAR
            if d <= 0.35 * r:
                return over(premultiplied(WHITE, 0.8), premultiplied(fg))
            return premultiplied(fg)
        return disc
    if look == "mark":
        return lambda x, y: premultiplied(fg) if 3 <= x < w - 3 and 3 <= y < h - 3 else CLEAR
    if look == "minimise":
        def minimise(x, y):
            on = 0.34 * w <= x < 0.66 * w and cy - 0.5 <= y < cy + 0.5
            return premultiplied(fg) if on else CLEAR
        return with_background(minimise)
    if look == "close":
        lo, hi = 0.34, 0.66

        def close(x, y):
            d = min(segment_distance(x, y, lo * w, lo * h, hi * w, hi * h),
                    segment_distance(x, y, hi * w, lo * h, lo * w, hi * h))
            return premultiplied(fg) if d <= 0.6 else CLEAR
        return with_background(close)
    if look.startswith("shadow-"):
        # Distance from the inner edge or corner, where the shadow is darkest.
        inner = {
            "tl": lambda x, y: math.hypot(w - x, h - y), "t": lambda x, y: h - y,
            "tr": lambda x, y: math.hypot(x, h - y), "l": lambda x, y: w - x,
            "r": lambda x, y: x, "bl": lambda x, y: math.hypot(w - x, y),
            "b": lambda x, y: y, "br": lambda x, y: math.hypot(x, y),
        }.get(look[len("shadow-"):])
        if inner is None:
            return None
        depth = float(w if look.endswith(("-l", "-r")) else h if look.endswith(("-t", "-b")) else min(w, h))
        return lambda x, y: premultiplied(fg, max(0.0, 1.0 - inner(x, y) / depth))
    return None


def draw(look, colours, w, h, frame, frames):
    paint = painter(look, colours, w, h, frame, frames)
    if paint is None:
        return None
    rows = []
    step = 1.0 / SAMPLES
    for py in range(h):
        row = bytearray()
        for px in range(w):
            total = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = paint(px + (sx + 0.5) * step, py + (sy + 0.5) * step)
                    for i in range(4):
                        total[i] += c[i]
            a = total[0] / (SAMPLES * SAMPLES)
            if a <= 0:
                row += b"\0\0\0\0"
                continue
            rgb = [min(255, round(total[i] / (SAMPLES * SAMPLES) / a)) for i in (1, 2, 3)]
            row += bytes(rgb) + bytes([min(255, round(a * 255))])
        rows.append(bytes(row))
    return png(w, h, rows)


def png(w, h, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def read_list(path):
    images = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            where = f"{path}:{number}"
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            fields = line.split(None, 6)
            if len(fields) < 6:
                sys.exit(f"{where}: expected id, count, width, height, look and colour")
            try:
                first, count, w, h = (int(v) for v in fields[:4])
            except ValueError:
                sys.exit(f"{where}: id, count and size are numbers")
            if not (0 < first and 0 < count and first + count <= 0x10000 and 0 < w <= 512 and 0 < h <= 512):
                sys.exit(f"{where}: id or size out of range")
            colours = [argb(c, where) for c in fields[5].split("/")]
            for i in range(count):
                if first + i in images:
                    sys.exit(f"{where}: id {first + i} given twice")
                data = draw(fields[4], colours, w, h, i, count)
                if data is None:
                    sys.exit(f"{where}: unknown look {fields[4]!r}")
                images[first + i] = data
    return images


def write_table(path, images):
    out = ["// Generated by scripts/gen_placeholder_images.py; do not edit.",
           '#include "ui/widgets/png_resources.h"', "", "namespace WTLWidgets {", "", "namespace {"]
    for image_id, data in sorted(images.items()):
        out.append(f"const unsigned char kPng{image_id}[] = {{")
        for at in range(0, len(data), 24):
            out.append("    " + ", ".join(str(b) for b in data[at:at + 24]) + ",")
        out.append("};")
    out.append("const PngResource kTable[] = {")
    for image_id in sorted(images):
        out.append(f"    {{{image_id}, kPng{image_id}, sizeof(kPng{image_id})}},")
    out += ["};", "}  // namespace", "",
            "std::span<const PngResource> GetPngResources() { return kTable; }", "",
            "}  // namespace WTLWidgets", ""]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("list")
    parser.add_argument("--table", required=True)
    parser.add_argument("--png-dir")
    args = parser.parse_args()
    images = read_list(args.list)
    if args.png_dir:
        os.makedirs(args.png_dir, exist_ok=True)
        for image_id, data in images.items():
            with open(os.path.join(args.png_dir, f"{image_id}.png"), "wb") as f:
                f.write(data)
    os.makedirs(os.path.dirname(os.path.abspath(args.table)), exist_ok=True)
    write_table(args.table, images)


if __name__ == "__main__":
    main()
