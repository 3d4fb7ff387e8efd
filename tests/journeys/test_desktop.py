"""The player among other windows: the notification-area icon's menu, the settings
dialog driven by the keyboard alone, and the keys that reach it while another program
has the focus."""

import os
import subprocess
import unittest

from harness import Program, Rect, Screen, click, double_click, key, probe, wine_environment

# Points of the desktop that no window of these journeys covers.
DESKTOP_POINT = (1300, 900)


def focused_class():
    return probe("focus")[1].strip()


def icon_of(program):
    """The notification-area icon: the rightmost things on the taskbar."""
    code, out = probe("tray")
    if code != 0:
        return None
    left, top, right, bottom = map(int, out.split()[1:5])
    shot = Screen()
    y = (top + bottom) // 2
    background = shot.pixel(right - 1, y)
    columns = [x for x in range(right - 200, right - 1) if shot.pixel(x, y) != background]
    if not columns:
        return None
    return Rect(min(columns), top, max(columns) + 1, bottom)


class DesktopJourney(unittest.TestCase):
    def test_the_icons_right_click_opens_its_menu_and_a_click_elsewhere_closes_it(self):
        program = Program(self).start()
        icon = program.wait_until("the icon", lambda: icon_of(program))
        # The menu opens above the icon, right-aligned to the pointer.
        above = Rect(icon.left - 150, icon.top - 120, icon.left, icon.top)
        desktop = Screen().region(above)
        click(icon.point(), 3)
        program.wait_until("the menu", lambda: Screen().region(above) != desktop)
        click(DESKTOP_POINT)
        program.wait_until("the menu to close", lambda: Screen().region(above) == desktop)
        self.assertEqual(program.close(), 0)

    def test_the_settings_dialog_by_the_keyboard_alone(self):
        program = Program(self).start()
        dialog = Rect(900, 480, 1020, 600)  # the middle of the screen, where it opens
        desktop = Screen().region(dialog)
        panel = program.screen_of("panel")

        def open_dialog():
            # Another window in front, then the menu hotkey (Alt+M): its menu takes the
            # keys, and P is its settings item.
            click(DESKTOP_POINT)
            key("alt+m")
            program.wait_until("the menu", lambda: focused_class() == "MUSIC_PLAYER_MAIN")
            key("p")
            program.wait_until("the dialog", lambda: Screen().region(dialog) != desktop)

        open_dialog()
        # From the wallpaper's path: Browse, OK, Cancel, the tabs; the next page, into its
        # first group, the next choice: the explorer list's repeat. Esc drops it.
        key("Tab", "Tab", "Tab", "Tab", "Right", "Tab", "Down", "Escape")
        program.wait_until("the dialog to close", lambda: Screen().region(dialog) == desktop)
        self.assertTrue(program.holds(["panel"], 1.0))
        self.assertEqual(program.screen_of("panel"), panel, "cancelled: the play modes as they were")

        # It opens again on the page shown last, in its first group.
        open_dialog()
        key("Down", "Return")
        program.wait_until("the dialog to close", lambda: Screen().region(dialog) == desktop)
        program.wait_until("the explorer list's mode shown", lambda: program.screen_of("panel") != panel)
        self.assertEqual(program.settings_value("MP"), "1", "OK writes the settings file")
        self.assertEqual(program.close(), 0)

    def test_hotkeys_reach_it_while_another_program_has_the_focus(self):
        program = Program(self, songs=[("song.wav", 60)], PX="1080", PY="200").start()
        double_click(program.rows(1)[-1].point(0.3, 0.5))
        program.wait_until("the pause button", lambda: program.visible("pause"))

        # The keyboard's play/pause key, with the player in front.
        key("XF86AudioPlay")
        program.wait_until("paused", lambda: program.visible("resume"))
        self.assertTrue(program.holds(["time"], 2.0))
        key("XF86AudioPlay")
        program.wait_until("playing again", lambda: program.visible("pause"))
        program.watch(["time"], 1)

        notepad = subprocess.Popen(["wine", "notepad"], cwd=program.dir, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=wine_environment())
        self.addCleanup(lambda: notepad.poll() is None and (notepad.kill(), notepad.wait()))
        program.wait_until("the other program in front", lambda: focused_class() == "Notepad")
        # The stop hotkey (Alt+Down) while the other program has the keys.
        key("alt+Down")
        program.wait_until("stopped", lambda: program.visible("play"))
        self.assertTrue(program.holds(["time"], 2.0))
        self.assertEqual(focused_class(), "Notepad", "the other program keeps the focus")
        notepad.kill()
        notepad.wait()
        self.assertEqual(program.close(), 0)


if __name__ == "__main__":
    unittest.main()
