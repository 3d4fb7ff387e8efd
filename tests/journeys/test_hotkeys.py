"""A hotkey held down: Alt+Right held for a second and a half moves one song on, though
the keyboard repeats it twenty times (Wine hands each repeat to the hotkey). Judged by
the status band, which names the playing song: one tap of Alt+Left brings back the
first song's band."""

import time
import unittest

from harness import Program, double_click, key, xdotool

SONGS = ["%d-song.wav" % i for i in range(1, 9)]


class HotkeyJourney(unittest.TestCase):
    def test_a_held_next_key_moves_one_song_on(self):
        program = Program(self, songs=[(name, 60) for name in SONGS]).start()
        # The folder's way up, then the songs.
        rows = program.wait_until("the songs listed", lambda: len(program.rows(1)) == len(SONGS) + 1
                                  and program.rows(1))
        double_click(rows[1].point(0.3, 0.5))
        program.wait_until("the pause button", lambda: program.visible("pause"))
        first = program.wait_until("the first song's band", lambda: program.holds(["status"], 0.5)
                                   and program.screen_of("status"))

        xdotool("keydown", "alt", "Right")
        try:
            # Longer than the X server waits before it repeats a key (660 ms).
            time.sleep(1.5)
        finally:
            xdotool("keyup", "Right", "alt")
        program.wait_until("another song's band", lambda: program.screen_of("status") != first
                           and program.holds(["status"], 0.5))

        key("alt+Left")
        program.wait_until("the first song's band again", lambda: program.screen_of("status") == first)
        self.assertEqual(program.close(), 0)


if __name__ == "__main__":
    unittest.main()
