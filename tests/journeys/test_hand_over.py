"""A file opened while the player runs, as Explorer opens one with the player as its
handler: the program started again with the file. The second start ends at once with
exit code 1 and the running player adds the file to its playlist and plays it. The
same file offered by another program is refused."""

import os
import subprocess
import unittest

from harness import Program, probe, wine_environment, windows_path

SONGS = ["a.wav", "b.wav", "c.wav"]


class HandOverJourney(unittest.TestCase):
    def test_a_second_start_hands_its_file_to_the_running_player_which_plays_it(self):
        program = Program(self, songs=[(name, 30) for name in SONGS], playlist=SONGS[:2]).start()
        program.wait_until("the saved list's rows", lambda: len(program.rows(2)) == 2)
        stopped = program.screen_of("play")

        code, _ = probe("stranger", windows_path(os.path.join(program.media, "c.wav")))
        self.assertEqual(code, 3, "another program's hand-over is refused")
        self.assertTrue(program.holds(["playlist", "play"], 1.0), "and changes nothing")

        # Relative to the folder it was started in, as a command typed there would be.
        second = subprocess.run(["wine", os.path.join(program.dir, "quorelplayer.exe"), "media\\c.wav"],
                                cwd=program.dir, stdin=subprocess.DEVNULL, capture_output=True, timeout=120,
                                env=wine_environment())
        self.assertEqual(second.returncode, 1, "the second start ends as before")
        program.wait_until("the file's row", lambda: len(program.rows(2)) == 3)
        program.wait_until("the pause button", lambda: program.visible("pause"))
        self.assertNotEqual(program.screen_of("play"), stopped)
        program.watch(["time"], 2)
        self.assertEqual(program.close(), 0)
        self.assertEqual(program.saved_names(), SONGS)


if __name__ == "__main__":
    unittest.main()
