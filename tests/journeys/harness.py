"""What every journey needs: the shipped folder copied into a temporary folder with its
own settings, saved list and songs, started in the Wine desktop; where its controls
are (the probe reads the window and the program's layout for its size); real X input
(xdotool); and waiting for what the screen shows, with a generous deadline and a
screenshot kept under the build folder when the wait gives up.

Every wait polls the screen: under load a step may take seconds, and a journey that
slept a fixed time would pass or fail by luck."""

import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import wave

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop import Rect, Screen, windows_path, write_solid_bmp  # the journeys take them from here

DIST = os.environ["QP_DIST"]
PROBE = os.environ["QP_JOURNEY_PROBE"]
SHOTS = os.environ["QP_JOURNEY_SHOTS"]
HERE = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(HERE, "..", "unit", "app", "expected_defaults.ini"), "rb") as f:
    DEFAULT_SETTINGS = f.read()

# Long enough for a loaded machine to take its time; a journey that works ends far sooner.
DEADLINE = 30


def settings_text(**values):
    """The default settings file with some tags' values replaced (bytes or str)."""
    text = DEFAULT_SETTINGS
    for tag, value in values.items():
        if isinstance(value, str):
            value = value.encode("cp932")
        line = b"[%s]\r\n" % tag.encode()
        text = re.sub(re.escape(line) + rb"[^;]*;", lambda _: line + value + b";", text)
    return text


def write_song(path, seconds, rate=8000):
    """A mono 16-bit WAVE of a quiet 440 Hz tone (to be heard by a recording journey)."""
    step = 2 * math.pi * 440 / rate
    frames = b"".join(struct.pack("<h", int(3000 * math.sin(step * (i % rate))))
                      for i in range(rate))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        whole, part = divmod(int(seconds * rate), rate)
        for _ in range(whole):
            w.writeframes(frames)
        w.writeframes(frames[:2 * part])


# Real input, into the X display the Wine desktop runs on.
def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


def move(point):
    xdotool("mousemove", point[0], point[1])


def click(point, button=1):
    xdotool("mousemove", point[0], point[1], "click", button)


def double_click(point):
    xdotool("mousemove", point[0], point[1], "click", "--repeat", 2, "--delay", 80, 1)


# Buttons pressed and not yet let go: a journey that fails while it drags lets them go
# at its end, so that the next one starts with the mouse up.
held_buttons = set()


def press(button=1):
    xdotool("mousedown", button)
    held_buttons.add(button)


def release(button=1):
    xdotool("mouseup", button)
    held_buttons.discard(button)


def glide(start, end, steps=8):
    """Moves the pointer from start to end in steps, as a hand does."""
    for i in range(1, steps + 1):
        move((start[0] + (end[0] - start[0]) * i // steps, start[1] + (end[1] - start[1]) * i // steps))
        time.sleep(0.03)


def key(*names):
    xdotool("key", "--delay", 60, *names)


def wine_environment(sound=False):
    """The Wine environment of the test command, with Wine's audio drivers off: the player
    then plays on its silent device, which keeps time. A journey that records what is
    heard runs under scripts/sound_server.sh (a PulseAudio null sink, parec on its
    monitor; the server's XDG_RUNTIME_DIR is in the environment) and asks for sound: the
    drivers stay on and winepulse finds the server."""
    env = dict(os.environ)
    if not sound:
        env["WINEDLLOVERRIDES"] = env.get("WINEDLLOVERRIDES", "") + ";winealsa.drv,winepulse.drv,wineoss.drv=d"
    return env


def probe(*args):
    result = subprocess.run(["wine", PROBE, *map(str, args)], capture_output=True, text=True, timeout=60,
                            env=wine_environment())
    return result.returncode, result.stdout


class Program:
    """The shipped player in a temporary folder: songs under media/ (the folder the
    explorer list opens), its own settings file and saved list."""

    def __init__(self, test, songs=(), playlist=(), wallpaper=(40, 60, 90), sound=False, **settings):
        self.test = test
        self.sound = sound
        self.dir = tempfile.mkdtemp(prefix="qp-journey-")
        test.addCleanup(self.cleanup)
        shutil.copytree(DIST, self.dir, dirs_exist_ok=True)
        self.media = os.path.join(self.dir, "media")
        os.mkdir(self.media)
        for name, seconds in songs:
            write_song(os.path.join(self.media, name), seconds)
        if wallpaper:
            self.wallpaper_colour = wallpaper
            write_solid_bmp(os.path.join(self.dir, "plain.bmp"), 64, 36, wallpaper)
            settings.setdefault("WP", windows_path(os.path.join(self.dir, "plain.bmp")))
        settings.setdefault("LD", windows_path(self.media))
        self.ini = os.path.join(self.dir, "quorelplayer.ini")
        with open(self.ini, "wb") as f:
            f.write(settings_text(**settings))
        self.saved_list = os.path.join(self.dir, "temp.list")
        if playlist:
            with open(self.saved_list, "wb") as f:
                f.write(b"#EXTM3U\r\n")
                for name in playlist:
                    f.write(b"#EXTINF:1,x\r\n" + windows_path(os.path.join(self.media, name)).encode("cp932")
                            + b"\r\n")
        self.process = None
        self.places = {}
        self.origin = (0, 0)
        self.shots = 0

    # ---- its life ------------------------------------------------------------------

    def start(self):
        self.process = subprocess.Popen(["wine", os.path.join(self.dir, "quorelplayer.exe")], cwd=self.dir,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, env=wine_environment(self.sound))
        self.wait_until("the main window", self.read_places)
        # Drawn: the status band shows the wallpaper's colour, not the window's blank.
        self.wait_until("the window drawn", lambda: Screen().pixel(*self.place("status").point(0.99, 0.5))
                        == self.wallpaper_colour)
        return self

    def read_places(self):
        code, out = probe("window")
        if code != 0:
            return False
        places = {}
        for line in out.splitlines():
            name, *values = line.split()
            places[name] = [int(v) for v in values]
        # Until the lists, the bars and the panel are made, the window is not ready.
        if any(name not in places for name in ("explorer", "playlist", "seekbar", "panel")):
            return False
        self.origin = tuple(places["origin"])
        self.places = places
        return True

    def close(self):
        """As a user closes it: the close box of the title bar. Its exit code."""
        click(self.place("closebox").point())
        self.wait_until("the program to end", lambda: self.process.poll() is not None)
        code, self.process = self.process.returncode, None
        return code

    def cleanup(self):
        for button in list(held_buttons):
            release(button)
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.dir, ignore_errors=True)

    # ---- where things are ------------------------------------------------------------

    def place(self, name):
        """A control's or text's place in screen coordinates."""
        left, top, right, bottom = self.places[name][:4]
        return Rect(left, top, right, bottom).moved(*self.origin)

    def screen_of(self, name):
        """What the screen shows at a place now."""
        return Screen().region(self.place(name))

    def visible(self, name):
        self.read_places()
        return self.places[name][4] == 1

    def rows(self, list_id):
        """The rows of the explorer list (1) or the playlist (2), in screen coordinates."""
        code, out = probe("rows", list_id)
        if code != 0:
            raise AssertionError("the list's rows could not be read")
        return [Rect(*map(int, line.split()[2:])).moved(*self.origin) for line in out.splitlines()]

    def saved_names(self):
        """The song names of the saved list, in its order."""
        with open(self.saved_list, "rb") as f:
            lines = f.read().decode("cp932").splitlines()
        return [line.rsplit("\\", 1)[-1] for line in lines if line and not line.startswith("#")]

    def settings_value(self, tag):
        with open(self.ini, "rb") as f:
            match = re.search(rb"\[" + tag.encode() + rb"\]\r\n([^;]*);", f.read())
        return match.group(1).decode("cp932") if match else None

    # ---- waiting and judging -----------------------------------------------------------

    def wait_until(self, what, condition, timeout=DEADLINE, interval=0.2):
        """Polls condition until it gives a true value, which it returns; gives up after
        timeout seconds with a screenshot."""
        end = time.monotonic() + timeout
        while True:
            value = condition()
            if value:
                return value
            if time.monotonic() > end:
                self.fail("gave up waiting for " + what)
            time.sleep(interval)

    def fail(self, message):
        self.shots += 1
        os.makedirs(SHOTS, exist_ok=True)
        path = os.path.join(SHOTS, "%s-%d.png" % (self.test.id().rsplit(".", 2)[-2:][-1], self.shots))
        try:
            Screen().save(path)
            message += " (screen: %s)" % path
        except (OSError, subprocess.CalledProcessError):
            pass
        raise AssertionError(message)

    def watch(self, names, changes, timeout=DEADLINE, clocks=("time", "seekbar")):
        """Watches the places until each has shown changes+1 different pictures. What a
        clock shows (the time, the seek bar) never comes back while it runs; a figure
        walking to and fro may. The seconds from the first change to the last."""
        seen = {name: [Screen().region(self.place(name))] for name in names}
        first = last = None

        def moved():
            nonlocal first, last
            shot = Screen()
            for name in names:
                picture = shot.region(self.place(name))
                if picture != seen[name][-1]:
                    if name in clocks and picture in seen[name]:
                        self.fail("%s went back to an earlier picture" % name)
                    seen[name].append(picture)
                    now = time.monotonic()
                    first = first or now
                    last = now
            return all(len(seen[name]) > changes for name in names)

        self.wait_until("%d changes of %s" % (changes, ", ".join(names)), moved, timeout)
        return last - first

    def holds(self, names, seconds):
        """True when the places show the same pictures for this long: how a stopped clock
        is told from a slow one, the one wait that has to be a time."""
        shot = Screen()
        before = {name: shot.region(self.place(name)) for name in names}
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            time.sleep(0.25)
            shot = Screen()
            if any(shot.region(self.place(name)) != before[name] for name in names):
                return False
        return True

    def figure_x(self):
        """Where the walking figure stands: the mean x of what is not plain wallpaper in
        its band."""
        band = self.place("figure")
        shot = Screen()
        columns = [x for y in range(band.top, band.bottom, 2)
                   for x in shot.columns_unlike(band, self.wallpaper_colour, y)]
        return sum(columns) / len(columns) if columns else None

    def thumb_x(self):
        """The seek bar thumb's x: the columns in the row above the channel that are not
        the plain wallpaper."""
        bar = self.place("seekbar")
        shot = Screen()
        columns = shot.columns_unlike(Rect(bar.left + 2, bar.top, bar.right - 2, bar.bottom), self.wallpaper_colour,
                                      bar.top + 2)
        return sum(columns) / len(columns) if columns else None
