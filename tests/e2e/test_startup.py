"""Starting, placing and closing the shipped player, and what it leaves in its settings."""

import os
import re
import unittest

from player import DIST, TITLE, Player, Screen, bmp_pixel, windows_path, write_solid_bmp

HERE = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(HERE, "..", "unit", "app", "expected_defaults.ini"), "rb") as f:
    DEFAULTS = f.read()
DEFAULT_WALLPAPER = os.path.join(DIST, "..", "res", "assets", "bitmap_122.bmp")

# The seven default hotkeys (H1 to H7) as the settings store them: Alt+E, Alt+P, Alt+Right,
# Alt+Left, Alt+Down, Alt+M, Ctrl+M (0x0800 marks an extended key).
DEFAULT_HOTKEYS = [0x0445, 0x0450, 0x0C27, 0x0C25, 0x0C28, 0x044D, 0x024D]

# Points of the top and bottom bands of the 800x450 window that no control or text covers.
BAND_POINTS = [(5, 3), (400, 1), (795, 3), (1, 449), (300, 445), (680, 445)]


def folder_title(folder):
    """The title while the explorer list shows a folder (a Windows path)."""
    return folder.encode("cp932") + b" - " + TITLE


def with_values(text, **values):
    """The settings text with some tags' values replaced."""
    for tag, value in values.items():
        line = b"[%s]\r\n" % tag.encode()
        text = re.sub(re.escape(line) + rb"[^;]*;", lambda _: line + value + b";", text)
    return text


class StartupTest(unittest.TestCase):
    def run_player(self, settings_text=None):
        player = Player(settings_text)
        self.addCleanup(player.cleanup)
        return player, player.start()

    def band_pixels(self, window):
        screen = Screen()
        ox, oy = window["client_origin"]
        return [screen.pixel(ox + x, oy + y) for x, y in BAND_POINTS]

    def test_first_start_creates_settings_and_close_writes_the_defaults(self):
        player, window = self.run_player()
        # No last folder yet: the folder the program was started in.
        folder = windows_path(player.dir)
        self.assertEqual(window["title"], folder_title(folder))
        self.assertEqual(window["client"], (800, 450))
        self.assertEqual(window["frame"][:2], (0, 0))
        self.assertTrue(os.path.exists(player.ini), "the settings file is created at start")
        self.assertEqual(self.band_pixels(window),
                         [bmp_pixel(DEFAULT_WALLPAPER, x, y) for x, y in BAND_POINTS])

        self.assertEqual(player.close(), (0, 0))
        self.assertEqual(player.settings_bytes(), with_values(DEFAULTS, LD=folder.encode("cp932")))

    def test_size_and_position_come_from_the_settings_and_are_kept(self):
        text = with_values(DEFAULTS, WS=b"1", PX=b"40", PY=b"30")
        player, window = self.run_player(text)
        self.assertEqual(window["client"], (1280, 720))
        self.assertEqual(window["frame"][:2], (40, 30))

        self.assertEqual(player.start_second(), 1, "a second instance ends at once with code 1")

        self.assertEqual(player.close(), (0, 0))
        self.assertEqual(player.settings_bytes(),
                         with_values(text, LD=windows_path(player.dir).encode("cp932")))

    def test_the_default_hotkeys_are_taken_while_it_runs_and_free_after_it_exits(self):
        player, _ = self.run_player()
        everything = {word: True for word in DEFAULT_HOTKEYS}
        self.assertEqual(player.hotkeys(DEFAULT_HOTKEYS), everything)
        self.assertEqual(player.close(), (0, 0))
        self.assertEqual(player.hotkeys(DEFAULT_HOTKEYS), {word: False for word in DEFAULT_HOTKEYS})

    def test_the_last_folder_is_shown_in_the_title_and_saved_as_the_system_reports_it(self):
        # (case, LD relative to the program folder, folder shown or None)
        cases = [
            ("double-byte folder", "表示", "表示"),
            ("parent step", "表示\\..", ""),
            ("missing folder", "gone", None),
        ]
        for name, given, shown in cases:
            with self.subTest(name):
                player = Player()
                self.addCleanup(player.cleanup)
                os.mkdir(os.path.join(player.dir, "表示"))
                ld = (windows_path(player.dir) + "\\" + given).encode("cp932")
                with open(player.ini, "wb") as f:
                    f.write(with_values(DEFAULTS, LD=ld))
                window = player.start()
                if shown is None:
                    # Nothing entered: the title stays and the drive list is shown.
                    self.assertEqual(window["title"], TITLE)
                    expected = b""
                else:
                    expected = windows_path(os.path.join(player.dir, shown)).encode("cp932")
                    self.assertEqual(window["title"], folder_title(expected.decode("cp932")))
                self.assertEqual(player.close(), (0, 0))
                self.assertEqual(player.settings_bytes(), with_values(DEFAULTS, LD=expected))

    def test_wallpaper_setting(self):
        cases = [
            ("missing file", lambda d: windows_path(os.path.join(d, "gone.bmp")), None),
            ("solid colour", lambda d: windows_path(os.path.join(d, "solid.bmp")), (200, 30, 90)),
        ]
        for name, wallpaper, colour in cases:
            with self.subTest(name):
                player = Player()
                self.addCleanup(player.cleanup)
                write_solid_bmp(os.path.join(player.dir, "solid.bmp"), 64, 48, (200, 30, 90))
                path = wallpaper(player.dir).encode("cp932")
                with open(player.ini, "wb") as f:
                    f.write(with_values(DEFAULTS, WP=path))
                window = player.start()
                expected = ([colour] * len(BAND_POINTS) if colour else
                            [bmp_pixel(DEFAULT_WALLPAPER, x, y) for x, y in BAND_POINTS])
                self.assertEqual(self.band_pixels(window), expected)
                self.assertEqual(player.close(), (0, 0))


if __name__ == "__main__":
    unittest.main()
