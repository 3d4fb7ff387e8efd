#!/usr/bin/python3
"""Draws every picture the player's resources embed and writes them into one folder.

    /usr/bin/python3 scripts/make_assets.py OUTDIR

All pictures are drawn here from simple shapes, so the build needs no image files.
Shapes are signed distance functions: a pixel's coverage comes from the distance of
its centre to the shape's edge. Smooth pictures (the wallpaper, the icons' 32-bit
images) turn that distance into anti-aliased coverage; exact pictures (the button
glyphs, the key-coloured volume icon and walking figure, the 8-bit icons) take a
pixel only when its centre lies inside, so they hold no blended colours.
Output is the same byte for byte on every run. Each picture's file is named after its
resource number, which comes from res/resource_ids.h.
"""

import math
import os
import random
import re
import struct
import sys


def read_resource_ids():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res", "resource_ids.h")
    with open(path, encoding="utf-8") as f:
        return {name: int(value) for name, value in re.findall(r"^#define (ID\w+) (\d+)$", f.read(), re.M)}


IDS = read_resource_ids()


# ---------------------------------------------------------------------------
# Shapes

class Shape:
    def distance(self, x, y):
        raise NotImplementedError

    def bounds(self):
        """(x0, y0, x1, y1) enclosing every point with negative distance."""
        raise NotImplementedError


class Circle(Shape):
    def __init__(self, cx, cy, r):
        self.cx, self.cy, self.r = cx, cy, r

    def distance(self, x, y):
        return math.hypot(x - self.cx, y - self.cy) - self.r

    def bounds(self):
        return (self.cx - self.r, self.cy - self.r, self.cx + self.r, self.cy + self.r)


class Ellipse(Shape):
    """Approximate distance, accurate near the edge, which is all coverage needs."""

    def __init__(self, cx, cy, rx, ry, angle=0.0):
        self.cx, self.cy, self.rx, self.ry = cx, cy, rx, ry
        self.cos, self.sin = math.cos(angle), math.sin(angle)

    def distance(self, x, y):
        dx, dy = x - self.cx, y - self.cy
        u = dx * self.cos + dy * self.sin
        v = -dx * self.sin + dy * self.cos
        k0 = math.hypot(u / self.rx, v / self.ry)
        k1 = math.hypot(u / (self.rx * self.rx), v / (self.ry * self.ry))
        if k1 == 0.0:
            return -min(self.rx, self.ry)
        return k0 * (k0 - 1.0) / k1

    def bounds(self):
        r = max(self.rx, self.ry)
        return (self.cx - r, self.cy - r, self.cx + r, self.cy + r)


class Box(Shape):
    """Axis-aligned rectangle from (x0, y0) to (x1, y1) with rounded corners."""

    def __init__(self, x0, y0, x1, y1, radius=0.0):
        self.cx, self.cy = (x0 + x1) / 2, (y0 + y1) / 2
        self.hx, self.hy = (x1 - x0) / 2, (y1 - y0) / 2
        self.r = radius

    def distance(self, x, y):
        qx = abs(x - self.cx) - self.hx + self.r
        qy = abs(y - self.cy) - self.hy + self.r
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - self.r

    def bounds(self):
        return (self.cx - self.hx, self.cy - self.hy, self.cx + self.hx, self.cy + self.hy)


class Polygon(Shape):
    def __init__(self, points):
        self.points = list(points)

    def distance(self, x, y):
        pts = self.points
        best = (x - pts[0][0]) ** 2 + (y - pts[0][1]) ** 2
        inside = False
        j = len(pts) - 1
        for i in range(len(pts)):
            (xi, yi), (xj, yj) = pts[i], pts[j]
            ex, ey = xj - xi, yj - yi
            wx, wy = x - xi, y - yi
            t = min(max((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0), 1.0)
            bx, by = wx - ex * t, wy - ey * t
            best = min(best, bx * bx + by * by)
            if (yi <= y) != (yj <= y) and x < xi + (y - yi) * ex / ey:
                inside = not inside
            j = i
        d = math.sqrt(best)
        return -d if inside else d

    def bounds(self):
        xs = [p[0] for p in self.points]
        ys = [p[1] for p in self.points]
        return (min(xs), min(ys), max(xs), max(ys))


class Capsule(Shape):
    """A line from (x0, y0) to (x1, y1) with round ends, `width` thick."""

    def __init__(self, x0, y0, x1, y1, width):
        self.ax, self.ay, self.bx, self.by = x0, y0, x1, y1
        self.r = width / 2

    def distance(self, x, y):
        ex, ey = self.bx - self.ax, self.by - self.ay
        wx, wy = x - self.ax, y - self.ay
        length2 = ex * ex + ey * ey
        t = 0.0 if length2 == 0 else min(max((wx * ex + wy * ey) / length2, 0.0), 1.0)
        return math.hypot(wx - ex * t, wy - ey * t) - self.r

    def bounds(self):
        return (min(self.ax, self.bx) - self.r, min(self.ay, self.by) - self.r,
                max(self.ax, self.bx) + self.r, max(self.ay, self.by) + self.r)


class Ring(Shape):
    """A circle's rim of the given thickness."""

    def __init__(self, cx, cy, r, thickness):
        self.circle = Circle(cx, cy, r)
        self.half = thickness / 2

    def distance(self, x, y):
        return abs(self.circle.distance(x, y)) - self.half

    def bounds(self):
        x0, y0, x1, y1 = self.circle.bounds()
        h = self.half
        return (x0 - h, y0 - h, x1 + h, y1 + h)


class Union(Shape):
    def __init__(self, *shapes):
        self.shapes = shapes

    def distance(self, x, y):
        return min(s.distance(x, y) for s in self.shapes)

    def bounds(self):
        boxes = [s.bounds() for s in self.shapes]
        return (min(b[0] for b in boxes), min(b[1] for b in boxes),
                max(b[2] for b in boxes), max(b[3] for b in boxes))


class Intersection(Shape):
    def __init__(self, first, second):
        self.first, self.second = first, second

    def distance(self, x, y):
        return max(self.first.distance(x, y), self.second.distance(x, y))

    def bounds(self):
        a, b = self.first.bounds(), self.second.bounds()
        return (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))


class Difference(Shape):
    def __init__(self, shape, hole):
        self.shape, self.hole = shape, hole

    def distance(self, x, y):
        return max(self.shape.distance(x, y), -self.hole.distance(x, y))

    def bounds(self):
        return self.shape.bounds()


class Grown(Shape):
    """The shape made larger by `amount` all round (smaller when negative)."""

    def __init__(self, shape, amount):
        self.shape, self.amount = shape, amount

    def distance(self, x, y):
        return self.shape.distance(x, y) - self.amount

    def bounds(self):
        x0, y0, x1, y1 = self.shape.bounds()
        a = max(self.amount, 0.0)
        return (x0 - a, y0 - a, x1 + a, y1 + a)


class Scaled(Shape):
    def __init__(self, shape, factor):
        self.shape, self.factor = shape, factor

    def distance(self, x, y):
        k = self.factor
        return self.shape.distance(x / k, y / k) * k

    def bounds(self):
        return tuple(v * self.factor for v in self.shape.bounds())


# ---------------------------------------------------------------------------
# Raster

def mix(a, b, t):
    return tuple(p + (q - p) * t for p, q in zip(a, b))


def channel(v):
    return min(max(int(round(v)), 0), 255)


def clamp01(t):
    return min(max(t, 0.0), 1.0)


def vertical_gradient(top, bottom, y0, y1):
    return lambda x, y: mix(top, bottom, clamp01((y - y0) / (y1 - y0)))


class Raster:
    """Pixels as [r, g, b, alpha], channels 0-255 as floats, alpha 0-1; row 0 on top."""

    def __init__(self, width, height, colour=(0, 0, 0), alpha=0.0, smooth=True):
        self.width, self.height, self.smooth = width, height, smooth
        self.pixels = [[colour[0], colour[1], colour[2], alpha] for _ in range(width * height)]

    def pixel(self, x, y):
        return self.pixels[y * self.width + x]

    def blend(self, x, y, colour, alpha):
        p = self.pixels[y * self.width + x]
        keep = p[3] * (1.0 - alpha)
        total = alpha + keep
        for c in range(3):
            p[c] = (colour[c] * alpha + p[c] * keep) / total
        p[3] = total

    def fill(self, shape, colour):
        """Paints the shape; colour is (r, g, b), (r, g, b, alpha) or a function of (x, y)."""
        paint = colour if callable(colour) else (lambda x, y: colour)
        x0, y0, x1, y1 = shape.bounds()
        for y in range(max(int(math.floor(y0)) - 1, 0), min(int(math.ceil(y1)) + 1, self.height)):
            for x in range(max(int(math.floor(x0)) - 1, 0),
                           min(int(math.ceil(x1)) + 1, self.width)):
                coverage = self.coverage(shape.distance(x + 0.5, y + 0.5))
                if coverage > 0.0:
                    c = paint(x + 0.5, y + 0.5)
                    self.blend(x, y, c, coverage * (c[3] if len(c) > 3 else 1.0))

    def coverage(self, distance):
        if self.smooth:
            return clamp01(0.5 - distance)
        return 1.0 if distance < 0.0 else 0.0

    def paste(self, other, left, top):
        for y in range(other.height):
            for x in range(other.width):
                self.pixels[(top + y) * self.width + left + x] = list(other.pixel(x, y))

    def mirrored(self):
        out = Raster(self.width, self.height, smooth=self.smooth)
        for y in range(self.height):
            for x in range(self.width):
                out.pixels[y * self.width + x] = list(self.pixel(self.width - 1 - x, y))
        return out

    def row(self, y):
        return self.pixels[y * self.width:(y + 1) * self.width]

    def rgb(self, x, y):
        p = self.pixel(x, y)
        return (channel(p[0]), channel(p[1]), channel(p[2]))

    def opaque(self, x, y):
        return self.pixel(x, y)[3] >= 0.5


class Painter:
    """Draws on a raster in a design grid `design` units wide, whatever the raster's size."""

    def __init__(self, raster, design, line_width):
        self.raster = raster
        self.scale = raster.width / design
        self.line_width = line_width

    def fill(self, shape, colour):
        self.raster.fill(Scaled(shape, self.scale), self.design_colour(colour))

    def outlined(self, shape, colour, line):
        scaled = Scaled(shape, self.scale)
        self.raster.fill(scaled, line)
        self.raster.fill(Grown(scaled, -self.line_width), self.design_colour(colour))

    def design_colour(self, colour):
        if not callable(colour):
            return colour
        k = self.scale
        return lambda x, y: colour(x / k, y / k)


# ---------------------------------------------------------------------------
# File formats

def dib_header(width, height, bits, image_size, colours=0):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, image_size,
                       2835, 2835, colours, 0)


def bottom_up_rows(height, row):
    return b"".join(row(y) for y in range(height - 1, -1, -1))


def padded(data):
    return data + b"\0" * (-len(data) % 4)


def write_bmp(path, raster):
    """24 bits per pixel, uncompressed, bottom-up."""
    def row(y):
        return padded(bytes(channel(c) for p in raster.row(y) for c in (p[2], p[1], p[0])))

    pixels = bottom_up_rows(raster.height, row)
    info = dib_header(raster.width, raster.height, 24, len(pixels))
    offset = 14 + len(info)
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset))
        f.write(info + pixels)


def and_mask(raster):
    def row(y):
        bits = bytearray((raster.width + 7) // 8)
        for x in range(raster.width):
            if not raster.opaque(x, y):
                bits[x // 8] |= 0x80 >> (x % 8)
        return padded(bytes(bits))

    return bottom_up_rows(raster.height, row)


def icon_image_32(raster):
    """BGRA colour with alpha plus the AND mask. Masked pixels carry black so that drawing
    without alpha (mask, then XOR) leaves the background untouched."""
    def pixel(x, y):
        r, g, b = raster.rgb(x, y) if raster.opaque(x, y) else (0, 0, 0)
        return bytes((b, g, r, channel(raster.pixel(x, y)[3] * 255)))

    colour = bottom_up_rows(raster.height,
                            lambda y: b"".join(pixel(x, y) for x in range(raster.width)))
    mask = and_mask(raster)
    header = dib_header(raster.width, raster.height * 2, 32, len(colour) + len(mask))
    return header + colour + mask


def coarsened(colour, step):
    return tuple(min(c // step * step + step // 2, 255) for c in colour)


def palette_for(raster):
    """Index 0 is black for masked pixels; colours are coarsened until they fit in 256."""
    opaque = [raster.rgb(x, y) for y in range(raster.height) for x in range(raster.width)
              if raster.opaque(x, y)]
    step = 1
    while True:
        coarse = sorted({coarsened(c, step) for c in opaque})
        if len(coarse) <= 255:
            return step, [(0, 0, 0)] + coarse
        step *= 2


def icon_image_8(raster):
    step, palette = palette_for(raster)
    index = {c: i for i, c in enumerate(palette)}

    def entry(x, y):
        if not raster.opaque(x, y):
            return 0
        return index[coarsened(raster.rgb(x, y), step)]

    indices = bottom_up_rows(raster.height, lambda y: padded(
        bytes(entry(x, y) for x in range(raster.width))))
    mask = and_mask(raster)
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    table += b"\0" * (1024 - len(table))
    header = dib_header(raster.width, raster.height * 2, 8, len(indices) + len(mask), 256)
    return header + table + indices + mask


def write_ico(path, images):
    """images: (width, height, bits, image bytes) in directory order."""
    offset = 6 + 16 * len(images)
    directory, blobs = b"", b""
    for width, height, bits, data in images:
        directory += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, bits,
                                 len(data), offset + len(blobs))
        blobs += data
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(images)) + directory + blobs)


# ---------------------------------------------------------------------------
# Icons, drawn in a 32-unit grid

OUTLINE = (46, 40, 62)
WHITE = (255, 255, 255)


def note_shape(x, y, size):
    """An eighth note whose head centre is (x, y); `size` is the head's width."""
    rx, ry = size / 2, size * 0.36
    stem_x = x + rx * 0.78
    head = Ellipse(x, y, rx, ry, -0.35)
    stem = Box(stem_x - size * 0.17, y - size * 2.2, stem_x + size * 0.08, y - size * 0.1)
    top = y - size * 2.2
    flag = Polygon([(stem_x - size * 0.17, top), (stem_x + size * 0.08, top),
                    (stem_x + size * 0.95, top + size * 0.95),
                    (stem_x + size * 0.7, top + size * 1.35),
                    (stem_x + size * 0.08, top + size * 0.8)])
    return Union(head, stem, flag)


def beamed_notes_shape():
    heads = [Ellipse(10.5, 22.5, 3.9, 2.9, -0.35), Ellipse(21.5, 20.0, 3.9, 2.9, -0.35)]
    stems = [Box(12.6, 8.5, 14.6, 22.0), Box(23.6, 6.0, 25.6, 19.5)]
    beam = Polygon([(12.6, 8.5), (25.6, 6.0), (25.6, 10.0), (12.6, 12.5)])
    return Union(*heads, *stems, beam)


def draw_app(p):
    tile = Box(1.5, 1.5, 30.5, 30.5, 7.0)
    p.outlined(tile, vertical_gradient((112, 156, 246), (150, 92, 214), 2, 30), (52, 40, 110))
    p.fill(Intersection(Grown(tile, -2.0), Box(0, 0, 32, 13)), (255, 255, 255, 0.16))
    if p.scale < 1:
        # At 16 pixels an outline would swallow the stems; the tile gives contrast enough.
        p.fill(beamed_notes_shape(), (255, 250, 236))
    else:
        p.outlined(beamed_notes_shape(), (255, 250, 236), (40, 28, 80))


def draw_folder(p):
    line = (122, 82, 22)
    back = Polygon([(2.5, 6.5), (12.0, 6.5), (14.5, 9.0), (29.5, 9.0), (29.5, 26.5), (2.5, 26.5)])
    p.outlined(back, (236, 178, 58), line)
    p.outlined(Box(2.5, 12.0, 29.5, 27.5, 1.2),
               vertical_gradient((255, 222, 120), (242, 184, 66), 12, 27), line)


def draw_parent_folder(p):
    draw_folder(p)
    arrow = Polygon([(16, 12.5), (23, 19.5), (19.2, 19.5), (19.2, 25.5), (12.8, 25.5),
                     (12.8, 19.5), (9, 19.5)])
    p.outlined(arrow, (84, 192, 92), (26, 92, 40))


def draw_page(p):
    line = (70, 72, 96)
    page = Polygon([(6.0, 2.5), (19.5, 2.5), (26.5, 9.5), (26.5, 29.5), (6.0, 29.5)])
    p.outlined(page, vertical_gradient((255, 255, 255), (226, 230, 240), 3, 29), line)
    p.outlined(Polygon([(19.0, 2.5), (19.0, 10.0), (26.5, 10.0)]), (206, 212, 226), line)


def draw_music_file(p):
    draw_page(p)
    p.outlined(note_shape(13.0, 23.0, 6.4), (64, 112, 226), (24, 40, 112))


def draw_playlist_file(p):
    draw_page(p)
    for y in (8.0, 12.5, 17.0):
        p.fill(Box(9.5, y, 17.0 if y < 10 else 22.5, y + 2.0, 0.8), (128, 146, 186))
    p.outlined(note_shape(17.5, 25.0, 5.0), (64, 112, 226), (24, 40, 112))


def draw_drive(p):
    line = (56, 60, 76)
    p.outlined(Box(2.5, 11.5, 29.5, 25.5, 2.5),
               vertical_gradient((236, 238, 244), (168, 174, 188), 12, 25), line)
    p.fill(Box(5.0, 20.0, 27.0, 21.0), (140, 146, 162))
    for x in (6.0, 8.5, 11.0):
        p.fill(Box(x, 15.0, x + 1.2, 18.5, 0.5), (118, 124, 142))
    p.outlined(Circle(24.5, 16.5, 1.9), (96, 226, 104), (30, 104, 40))


def draw_removable(p):
    line = (34, 48, 92)
    p.outlined(Box(21.0, 12.5, 29.5, 21.5, 0.8),
               vertical_gradient((240, 242, 248), (176, 182, 196), 12, 21), (70, 74, 90))
    for y in (14.5, 17.5):
        p.fill(Box(24.0, y, 26.5, y + 1.5), (92, 98, 116))
    p.outlined(Box(2.5, 9.5, 22.5, 24.5, 3.0),
               vertical_gradient((104, 156, 238), (48, 92, 190), 10, 24), line)
    p.fill(Box(5.5, 12.0, 19.5, 14.0, 1.0), (255, 255, 255, 0.35))
    p.outlined(Circle(7.5, 20.0, 1.6), (255, 200, 80), line)


def disc_colour(x, y):
    """Silver with a faint rainbow that turns with the angle, as light on a disc."""
    angle = math.atan2(y - 16, x - 16)
    sheen = 0.5 + 0.5 * math.cos(2 * angle - 0.6)
    hue = [0.5 + 0.5 * math.cos(3 * angle + phase) for phase in (0.0, 2.1, 4.2)]
    return tuple(176 + 62 * sheen + 18 * (h - 0.5) for h in hue)


def draw_disc(p):
    line = (84, 90, 108)
    disc = Difference(Circle(16, 16, 14.5), Circle(16, 16, 3.0))
    p.outlined(disc, disc_colour, line)
    p.outlined(Difference(Circle(16, 16, 6.0), Circle(16, 16, 3.0)),
               (226, 230, 240, 0.9), (150, 156, 172))


def draw_desktop(p):
    line = (40, 42, 56)
    p.outlined(Polygon([(13.5, 22.5), (18.5, 22.5), (20.0, 27.0), (12.0, 27.0)]),
               (150, 154, 168), line)
    p.outlined(Box(7.5, 26.0, 24.5, 29.5, 1.5), (176, 180, 194), line)
    p.outlined(Box(2.0, 3.5, 30.0, 23.5, 2.0),
               vertical_gradient((120, 126, 146), (78, 82, 100), 4, 23), line)
    screen = Box(4.5, 6.0, 27.5, 21.0, 0.5)
    p.fill(screen, vertical_gradient((126, 184, 246), (58, 110, 214), 6, 21))
    p.fill(Intersection(screen, Ellipse(20.0, 25.0, 14.0, 8.0)), (110, 190, 120))


ICONS = {
    IDS["IDI_APP"]: draw_app,
    IDS["IDI_FOLDER"]: draw_folder,
    IDS["IDI_AUDIO_FILE"]: draw_music_file,
    IDS["IDI_PARENT_FOLDER"]: draw_parent_folder,
    IDS["IDI_FIXED_DRIVE"]: draw_drive,
    IDS["IDI_REMOVABLE_DRIVE"]: draw_removable,
    IDS["IDI_CD_DRIVE"]: draw_disc,
    IDS["IDI_PLAYLIST_FILE"]: draw_playlist_file,
    IDS["IDI_DESKTOP"]: draw_desktop,
}

ICON_SIZES = (48, 32, 16)


def icon_raster(draw, size, smooth):
    raster = Raster(size, size, smooth=smooth)
    draw(Painter(raster, 32, {48: 1.5, 32: 1.0, 16: 0.75}[size]))
    return raster


def write_icon(path, draw):
    images = [(s, s, 32, icon_image_32(icon_raster(draw, s, True))) for s in ICON_SIZES]
    images.append((32, 32, 8, icon_image_8(icon_raster(draw, 32, False))))
    write_ico(path, images)


# ---------------------------------------------------------------------------
# Button glyphs: two exact colours, scaled with the glyph height u

GLYPH_BACKGROUND = (0, 255, 128)
BLACK = (0, 0, 0)

GLYPH_NAMES = ("PLAY", "PAUSE", "RESUME", "STOP", "NEXT", "PREVIOUS")


def glyph_ids(colour, size):
    """Resource numbers of play, pause, resume, stop, next and previous."""
    return tuple(IDS["IDB_%s_%s_%s" % (colour, size, name)] for name in GLYPH_NAMES)


# (width, height), glyph height, glyph colour, resource numbers
BUTTON_IMAGES = [
    ((60, 24), 14, BLACK, glyph_ids("BLACK", "SMALL")),
    ((90, 34), 20, BLACK, glyph_ids("BLACK", "MEDIUM")),
    ((120, 46), 26, BLACK, glyph_ids("BLACK", "LARGE")),
    ((60, 24), 14, WHITE, glyph_ids("WHITE", "SMALL")),
    ((90, 34), 20, WHITE, glyph_ids("WHITE", "MEDIUM")),
    ((120, 46), 26, WHITE, glyph_ids("WHITE", "LARGE")),
]


def triangle(x, width, u):
    return [(x, 0), (x + width, u / 2), (x, u)]


def bar(x, width, u):
    return [(x, 0), (x + width, 0), (x + width, u), (x, u)]


def play_glyph(u):
    return [triangle(0, 0.86 * u, u)]


def pause_glyph(u):
    width = round(0.3 * u)
    return [bar(0, width, u), bar(width + round(0.26 * u), width, u)]


def resume_glyph(u):
    width, gap = round(0.2 * u), round(0.16 * u)
    return [bar(0, width, u), triangle(width + gap, 0.76 * u, u)]


def stop_glyph(u):
    side = 2 * round(0.42 * u)
    return [bar(0, side, side)]


def next_glyph(u):
    half = round(0.6 * u)
    return [triangle(0, half, u), triangle(half, half, u), bar(2 * half, round(0.18 * u), u)]


def snapped_and_centred(polygons, width, height):
    xs = [x for poly in polygons for x, _ in poly]
    ys = [y for poly in polygons for _, y in poly]
    dx = round((width - max(xs) - min(xs)) / 2)
    dy = (height - max(ys) - min(ys)) / 2
    return [[(round(x + dx), y + dy) for x, y in poly] for poly in polygons]


def glyph_raster(polygons, size, colour):
    raster = Raster(size[0], size[1], GLYPH_BACKGROUND, 1.0, smooth=False)
    for poly in snapped_and_centred(polygons, *size):
        raster.fill(Polygon(poly), colour)
    return raster


def button_glyphs(size, u, colour):
    """Rasters in the order play, pause, resume, stop, next, previous."""
    shapes = [play_glyph, pause_glyph, resume_glyph, stop_glyph, next_glyph]
    rasters = [glyph_raster(shape(u), size, colour) for shape in shapes]
    return rasters + [rasters[-1].mirrored()]


# ---------------------------------------------------------------------------
# Volume icon on the key colour

VOLUME_KEY = (0, 128, 0)
SPEAKER = (48, 54, 76)
SPEAKER_FACE = (132, 142, 176)


def volume_raster():
    # Drawn at half size with nearest-pixel stretching too, so every stroke is at least 3 wide.
    raster = Raster(32, 32, VOLUME_KEY, 1.0, smooth=False)
    speaker = Union(Box(2, 11, 9, 21), Polygon([(8, 11), (16, 4), (16, 28), (8, 21)]))
    raster.fill(speaker, SPEAKER)
    raster.fill(Grown(speaker, -2.0), SPEAKER_FACE)
    wedge = Polygon([(16, 16), (40, -8), (40, 40)])
    for radius in (5.5, 10.0, 14.5):
        raster.fill(Intersection(Ring(15, 16, radius, 3.0), wedge), SPEAKER)
    return raster


# ---------------------------------------------------------------------------
# Walking figure: a round sprout creature, pixel-exact on the key colour

SHEET_KEY = (0x80, 0x84, 0xDC)
CELL_W, CELL_H = 24, 32
INK = (64, 40, 36)
BODY = (250, 208, 96)
BELLY = (255, 238, 186)
FOOT = (226, 128, 66)
FAR_FOOT = (178, 94, 50)
BODY_SHADE = (232, 168, 64)
LEAF = (96, 182, 72)
CHEEK = (244, 146, 140)

BEHIND, RIGHT, FRONT, LEFT = range(4)


def outlined_exact(raster, shape, colour):
    raster.fill(shape, INK)
    raster.fill(Grown(shape, -1.0), colour)


def sprout(raster, lean, top):
    outlined_exact(raster, Capsule(12, top + 7, 12 + lean, top + 2, 2.4), LEAF)
    outlined_exact(raster, Ellipse(8.5 + lean, top + 2.5, 3.6, 2.0, 0.5), LEAF)
    outlined_exact(raster, Ellipse(15.5 + lean, top + 2.0, 3.6, 2.0, -0.5), LEAF)


def front_feet(raster, step):
    lift = {0: (2, 0), 1: (0, 0), 2: (0, 2)}[step]
    for x, up in ((8.0, lift[0]), (16.0, lift[1])):
        outlined_exact(raster, Ellipse(x, 28.5 - up, 3.6, 2.6), FOOT)


def side_feet(raster, step):
    near, far = {0: (16.0, 8.5), 1: (12.5, 12.0), 2: (8.5, 16.0)}[step]
    outlined_exact(raster, Ellipse(far + 1.0, 28.5, 3.8, 2.6), FAR_FOOT)
    outlined_exact(raster, Ellipse(near + 1.0, 28.5, 3.8, 2.6), FOOT)


def front_arms(raster, step, bob):
    swing = {0: (-1, 1), 1: (0, 0), 2: (1, -1)}[step]
    outlined_exact(raster, Ellipse(3.5, 19.5 + bob + swing[0], 2.2, 3.0), BODY)
    outlined_exact(raster, Ellipse(20.5, 19.5 + bob + swing[1], 2.2, 3.0), BODY)


def face(raster, bob):
    for x in (8, 15):
        raster.fill(Box(x, 15 + bob, x + 1, 18 + bob), INK)
    for x in (5, 17):
        raster.fill(Box(x, 19 + bob, x + 2, 20 + bob), CHEEK)
    raster.fill(Polygon([(10.5, 20 + bob), (13.5, 20 + bob), (12, 21.6 + bob)]), INK)


def side_face(raster, bob):
    raster.fill(Box(16, 15 + bob, 17, 18 + bob), INK)
    raster.fill(Box(18, 19 + bob, 20, 20 + bob), CHEEK)
    raster.fill(Box(20, 17 + bob, 22, 18 + bob), INK)


def body_shape(bob):
    return Circle(12, 18.5 + bob, 9.0)


def side_view(raster, step, bob):
    body = body_shape(bob)
    side_feet(raster, step)
    sprout(raster, -1.5, 3 + bob)
    outlined_exact(raster, body, BODY)
    raster.fill(Intersection(Grown(body, -1.0), Ellipse(18, 21 + bob, 4.5, 5.5)), BELLY)
    side_face(raster, bob)
    arm_x = {0: 9.0, 1: 11.0, 2: 13.0}[step]
    raster.fill(Ellipse(arm_x, 21.0 + bob, 2.0, 3.0, 0.4), BODY_SHADE)


def front_or_back_view(raster, facing, step, bob):
    body = body_shape(bob)
    front_feet(raster, step)
    front_arms(raster, step, bob)
    sprout(raster, 0.0, 3 + bob)
    outlined_exact(raster, body, BODY)
    if facing == FRONT:
        raster.fill(Intersection(Grown(body, -1.0), Ellipse(12, 23 + bob, 6.0, 4.5)), BELLY)
        face(raster, bob)
    else:
        outlined_exact(raster, Circle(12, 25 + bob, 1.8), BELLY)


def creature_cell(facing, step):
    """facing BEHIND, RIGHT or FRONT (LEFT is RIGHT mirrored); step 0-2, 1 standing tall."""
    raster = Raster(CELL_W, CELL_H, SHEET_KEY, 1.0, smooth=False)
    bob = -1 if step == 1 else 0
    if facing == RIGHT:
        side_view(raster, step, bob)
    else:
        front_or_back_view(raster, facing, step, bob)
    return raster


def sheet_raster():
    sheet = Raster(3 * CELL_W, 4 * CELL_H, SHEET_KEY, 1.0, smooth=False)
    for step in range(3):
        cells = {facing: creature_cell(facing, step) for facing in (BEHIND, RIGHT, FRONT)}
        cells[LEFT] = cells[RIGHT].mirrored()
        for facing, cell in cells.items():
            sheet.paste(cell, step * CELL_W, facing * CELL_H)
    return sheet


# ---------------------------------------------------------------------------
# Wallpaper: an evening sky over layered misty hills

WALL_W, WALL_H = 800, 450
SKY = [(0.0, (150, 172, 224)), (0.3, (186, 190, 232)), (0.55, (228, 204, 222)),
       (0.72, (252, 220, 200)), (1.0, (255, 232, 206))]
SUN = (470.0, 288.0, 30.0)
SUN_COLOUR = (255, 246, 224)
GLOW_COLOUR = (255, 232, 196)
CLOUD_COLOUR = (255, 244, 240)

# ridge height, waves (amplitude, wavelength, phase), colour at the ridge, mist below it
HILLS = [
    (292, [(14, 310, 0.4), (7, 130, 1.7), (3, 57, 0.2)], (204, 184, 214), (234, 214, 224)),
    (326, [(18, 420, 2.2), (8, 170, 0.3), (3, 71, 1.1)], (180, 168, 206), (218, 204, 222)),
    (366, [(20, 520, 4.0), (9, 210, 2.5), (4, 83, 0.6)], (158, 160, 198), (200, 198, 218)),
    (404, [(16, 640, 1.2), (10, 260, 5.1), (3, 97, 2.9)], (142, 158, 184), (172, 184, 204)),
]
MIST_DEPTH = 60.0

CLOUDS = [(220, 96, 170, 7, 0.35), (610, 140, 210, 8, 0.3), (120, 190, 150, 6, 0.3),
          (700, 226, 120, 5, 0.25)]


def sky_colour(y):
    t = y / WALL_H
    for (t0, c0), (t1, c1) in zip(SKY, SKY[1:]):
        if t <= t1:
            s = (t - t0) / (t1 - t0)
            return mix(c0, c1, s * s * (3 - 2 * s))
    return SKY[-1][1]


def sun_glow(x, y):
    d = math.hypot(x - SUN[0], (y - SUN[1]) * 1.4)
    return 0.6 * math.exp(-(d / 170.0) ** 2)


def sun_disc(x, y):
    return clamp01(SUN[2] + 0.5 - math.hypot(x - SUN[0], y - SUN[1]))


def cloud_cover(x, y):
    best = 0.0
    for cx, cy, rx, ry, alpha in CLOUDS:
        e = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
        if e < 1.0:
            best = max(best, alpha * (1.0 - e) ** 2)
    return best


def ridge(layer, x):
    base, waves, _, _ = layer
    return base + sum(a * math.sin(2 * math.pi * x / w + p) for a, w, p in waves)


def sky_at(x, y, row_sky):
    c = mix(row_sky, CLOUD_COLOUR, cloud_cover(x, y))
    c = mix(c, GLOW_COLOUR, sun_glow(x, y))
    return mix(c, SUN_COLOUR, sun_disc(x, y))


def hill_colour(layer, depth):
    return mix(layer[2], layer[3], clamp01(depth / MIST_DEPTH) ** 1.5)


def wallpaper_colour(x, y, row_sky, ridges):
    """Colour at pixel centre (x, y); ridges holds each hill's ridge height at this x."""
    depths = [y - r for r in ridges]
    # Start from the nearest hill that hides everything behind it.
    nearest = max((i for i, d in enumerate(depths) if d >= 0.5), default=-1)
    c = sky_at(x, y, row_sky) if nearest < 0 else hill_colour(HILLS[nearest], depths[nearest])
    for layer, depth in zip(HILLS[nearest + 1:], depths[nearest + 1:]):
        if depth > -0.5:
            c = mix(c, hill_colour(layer, depth), clamp01(depth + 0.5))
    return c


def wallpaper_raster():
    raster = Raster(WALL_W, WALL_H, alpha=1.0)
    columns = [[ridge(layer, x + 0.5) for layer in HILLS] for x in range(WALL_W)]
    for y in range(WALL_H):
        row_sky = sky_colour(y + 0.5)
        for x in range(WALL_W):
            colour = wallpaper_colour(x + 0.5, y + 0.5, row_sky, columns[x])
            raster.pixels[y * WALL_W + x][:3] = colour
    add_stars(raster)
    return raster


def add_stars(raster):
    rng = random.Random(122)
    for _ in range(16):
        sx, sy = rng.uniform(20, WALL_W - 20), rng.uniform(30, 170)
        size, brightness = rng.uniform(0.8, 1.5), rng.uniform(0.55, 0.95)
        for y in range(int(sy) - 4, int(sy) + 5):
            for x in range(int(sx) - 4, int(sx) + 5):
                glow = brightness * math.exp(-(math.hypot(x + 0.5 - sx, y + 0.5 - sy) / size) ** 2)
                raster.blend(x, y, WHITE, glow)


# ---------------------------------------------------------------------------

def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_assets.py OUTDIR")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for icon_id, draw in ICONS.items():
        write_icon(os.path.join(out, "icon_%d.ico" % icon_id), draw)
    for size, u, colour, ids in BUTTON_IMAGES:
        for bitmap_id, raster in zip(ids, button_glyphs(size, u, colour)):
            write_bmp(os.path.join(out, "bitmap_%d.bmp" % bitmap_id), raster)
    write_bmp(os.path.join(out, "bitmap_%d.bmp" % IDS["IDB_VOLUME_ICON"]), volume_raster())
    write_bmp(os.path.join(out, "bitmap_%d.bmp" % IDS["IDB_WALKING_FIGURE"]), sheet_raster())
    write_bmp(os.path.join(out, "bitmap_%d.bmp" % IDS["IDB_WALLPAPER"]), wallpaper_raster())


if __name__ == "__main__":
    main()
