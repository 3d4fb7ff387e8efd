"""What the end-to-end tests and the journeys share of the desktop the shipped program
runs in: the X screen captured and read pixel by pixel, a plain wallpaper to start the
program with, and paths as Wine names them."""

import os
import re
import struct
import subprocess


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def write_solid_bmp(path, width, height, rgb):
    """A 24-bit BMP of one colour: a plain wallpaper, so that what is drawn stands out."""
    stride = (width * 3 + 3) & ~3
    row = bytes([rgb[2], rgb[1], rgb[0]]) * width + b"\0" * (stride - width * 3)
    pixels = row * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


class Rect:
    def __init__(self, left, top, right, bottom):
        self.left, self.top, self.right, self.bottom = left, top, right, bottom

    def point(self, fx=0.5, fy=0.5):
        return (int(self.left + (self.right - self.left) * fx), int(self.top + (self.bottom - self.top) * fy))

    def moved(self, dx, dy):
        return Rect(self.left + dx, self.top + dy, self.right + dx, self.bottom + dy)

    def __repr__(self):
        return "Rect(%d, %d, %d, %d)" % (self.left, self.top, self.right, self.bottom)


class Screen:
    """One capture of the whole X screen."""

    def __init__(self):
        data = subprocess.run(["/usr/bin/import", "-window", "root", "-depth", "8", "ppm:-"],
                              capture_output=True, check=True).stdout
        # P6 header: magic, width, height, maximum, each followed by one white space
        # byte, then the RGB bytes (which may themselves look like white space).
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
        self.width, self.height = int(header.group(1)), int(header.group(2))
        self.data = data
        self.pixels = data[header.end():]

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def region(self, rect):
        """The pixels of a rectangle, row by row: equal bytes mean an equal picture."""
        rows = []
        for y in range(max(rect.top, 0), min(rect.bottom, self.height)):
            start = (y * self.width + max(rect.left, 0)) * 3
            rows.append(self.pixels[start:(y * self.width + min(rect.right, self.width)) * 3])
        return b"".join(rows)

    def columns_unlike(self, rect, background, y):
        """The x of the pixels of row y inside rect whose colour is not background's."""
        return [x for x in range(rect.left, rect.right) if self.pixel(x, y) != background]

    def save(self, path):
        subprocess.run(["/usr/bin/convert", "ppm:-", path], input=self.data, check=True)
