"""The shipped player in the notification area: its icon from start to exit, minimising
to it by the hotkey, and the status window's exit, which keeps where it was dragged."""

import os
import subprocess
import time
import unittest

from player import Player, windows_path
from test_startup import DEFAULTS, with_values

TRAY_DRIVER = os.environ["QP_TRAY_DRIVER"]
MINIMISE_HOTKEY = 1032


def tray(*args):
    result = subprocess.run(["wine", TRAY_DRIVER, *map(str, args)],
                            capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        raise AssertionError("tray driver %s: exit %d" % (args, result.returncode))
    return result.stdout


def state():
    values = dict(line.split("=", 1) for line in tray("state").splitlines())
    values["strip"] = tuple(int(v) for v in values["strip"].split())
    return values


def wait_for(condition, timeout=20):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        current = state()
        if condition(current):
            return current
        time.sleep(0.2)
    raise AssertionError("gave up waiting; last state %r" % current)


class TrayTest(unittest.TestCase):
    def test_minimised_to_the_tray_and_ended_from_the_status_window(self):
        player = Player()
        self.addCleanup(player.cleanup)
        player.start()
        shown = state()
        self.assertEqual(shown["icon"], "1", "the icon is added at start")
        self.assertEqual(shown["strip_visible"], "0")

        tray("hotkey", MINIMISE_HOTKEY)
        wait_for(lambda s: s["main_visible"] == "0" and s["main_iconic"] == "1" and s["strip_visible"] == "1")

        tray("move-strip", 321, 234)
        wait_for(lambda s: s["strip"][:2] == (321, 234))

        tray("strip-exit")
        self.assertEqual(player.process.wait(timeout=60), 0)
        player.process = None
        expected = with_values(DEFAULTS, LD=windows_path(player.dir).encode("cp932"), MX=b"321", MY=b"234")
        self.assertEqual(player.settings_bytes(), expected)


if __name__ == "__main__":
    unittest.main()
