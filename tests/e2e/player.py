"""The shipped player run as a user runs it: a copy of the built folder in a temporary
directory, started under Wine, looked at and closed through the driver program, and the
screen read back through the X server."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop import Screen, windows_path, write_solid_bmp  # the tests take them from here

DIST = os.environ["QP_DIST"]
DRIVER = os.environ["QP_E2E_DRIVER"]
TITLE = "MusicPlayer「Velmora」".encode("cp932")


def run_driver(command, timeout_ms=20000, *arguments):
    result = subprocess.run(["wine", DRIVER, command, str(timeout_ms), *arguments],
                            capture_output=True, text=True, timeout=timeout_ms / 1000 + 30)
    return result.returncode, result.stdout


def parse_window(text):
    info = {}
    for line in text.splitlines():
        key, _, value = line.partition("=")
        info[key] = value
    return {
        "title": bytes.fromhex(info["title"]),
        "client": tuple(int(v) for v in info["client"].split()),
        "client_origin": tuple(int(v) for v in info["client_origin"].split()),
        "frame": tuple(int(v) for v in info["frame"].split()),
    }


def bmp_pixel(path, x, y):
    """A pixel of an uncompressed 24-bit bottom-up BMP, as (r, g, b)."""
    with open(path, "rb") as f:
        data = f.read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    stride = (width * 3 + 3) & ~3
    i = offset + (height - 1 - y) * stride + x * 3
    b, g, r = data[i:i + 3]
    return (r, g, b)


class Player:
    def __init__(self, settings_text=None):
        self.dir = tempfile.mkdtemp(prefix="qp-e2e-")
        shutil.copytree(DIST, self.dir, dirs_exist_ok=True)
        self.ini = os.path.join(self.dir, "quorelplayer.ini")
        if settings_text is not None:
            with open(self.ini, "wb") as f:
                f.write(settings_text)
        self.process = None

    def start(self, arguments=(), cwd=None):
        """Starts the program with these arguments, from its own folder unless another
        current folder is given."""
        self.process = subprocess.Popen(["wine", os.path.join(self.dir, "quorelplayer.exe"), *arguments],
                                        cwd=cwd or self.dir, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        code, out = run_driver("window")
        if code != 0:
            raise AssertionError("the main window did not appear (driver exit %d)" % code)
        return parse_window(out)

    def hotkeys(self, words):
        """Which of the hotkey words' keys another program holds: {word: True}."""
        code, out = run_driver("hotkeys", 20000, *["0x%04x" % word for word in words])
        if code != 0:
            raise AssertionError("the hotkeys could not be tried (driver exit %d)" % code)
        taken = {}
        for line in out.splitlines():
            word, _, state = line.partition(" ")
            taken[int(word, 16)] = state == "taken"
        return taken

    def start_second(self):
        """Starts another copy from the same folder and returns its exit code."""
        return subprocess.run(["wine", os.path.join(self.dir, "quorelplayer.exe")], cwd=self.dir,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=60).returncode

    def close(self):
        code, _ = run_driver("close")
        exit_code = self.process.wait(timeout=60)
        self.process = None
        return code, exit_code

    def playlist(self):
        """The playlist's rows as (text, length) in code page 932, and the length in
        seconds of the song playing (None when nothing plays)."""
        code, out = run_driver("playlist")
        if code != 0:
            raise AssertionError("the playlist could not be read (driver exit %d)" % code)
        rows, playing, seek_max = [], False, 0
        for line in out.splitlines():
            key, _, value = line.partition("=")
            if key == "row":
                text, length = (value.split(" ") + [""])[:2]
                rows.append((bytes.fromhex(text), bytes.fromhex(length)))
            elif key == "playing":
                playing = value == "1"
            elif key == "seek_max":
                seek_max = int(value)
        return rows, seek_max if playing else None

    def double_click_row(self, row):
        """Double-clicks the playlist's row with the X pointer, as a user does."""
        code, out = run_driver("row", 20000, str(row))
        if code != 0:
            raise AssertionError("row %d is not on the screen (driver exit %d)" % (row, code))
        x, y = out.strip().partition("=")[2].split()
        subprocess.run(["xdotool", "mousemove", x, y, "click", "--repeat", "2", "--delay", "80", "1"], check=True)

    def settings_bytes(self):
        with open(self.ini, "rb") as f:
            return f.read()

    def cleanup(self):
        if self.process is not None:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.dir, ignore_errors=True)
