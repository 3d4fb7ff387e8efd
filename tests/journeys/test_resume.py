"""Going on where one stopped: with resuming on, the song playing when the window was
closed comes back at the next start at about the same second, playing or paused as
set; after a start that never got its song playing (killed once it had noted the
song), the next start is an ordinary one."""

import os
import unittest

from harness import Program, click, double_click

SONG_SECONDS = 60


def resume_point(program):
    with open(os.path.join(program.dir, "resume.txt"), "rb") as f:
        head, numbers, path = f.read().split(b"\r\n")[:3]
    list_id, row, _, ms, noted = numbers.split(b",")
    return int(list_id), int(row), int(ms), int(noted), path


class ResumeJourney(unittest.TestCase):
    def program(self, paused):
        program = Program(self, songs=[("first.wav", SONG_SECONDS), ("second.wav", SONG_SECONDS)])
        with open(program.ini, "ab") as f:
            f.write(b"[RS]\r\n1;\r\n" + (b"[RP]\r\n1;\r\n" if paused else b""))
        return program

    def play_seek_and_close(self, program):
        """Plays the second song, moves it a page on with a click on the bar, closes the
        window. Where the thumb stood."""
        program.start()
        double_click(program.rows(1)[-1].point(0.3, 0.5))
        program.wait_until("the pause button", lambda: program.visible("pause"))
        bar = program.place("seekbar")
        before = program.thumb_x()
        click(bar.point(0.9, 0.5))
        program.wait_until("the thumb a page further", lambda: program.thumb_x() - before > 0.2 * (bar.right - bar.left))
        program.watch(["time"], 1)
        thumb = program.thumb_x()
        self.assertEqual(program.close(), 0)
        return thumb

    def check_resumed(self, paused):
        program = self.program(paused)
        thumb = self.play_seek_and_close(program)
        list_id, row, ms, noted, path = resume_point(program)
        self.assertEqual((list_id, noted), (1, 0))
        self.assertTrue(path.endswith(b"\\second.wav"), path)
        self.assertGreater(ms, 15000, "the click moved the song a page of 16 s")

        program.start()
        button = "resume" if paused else "pause"
        program.wait_until("the %s button" % button, lambda: program.visible(button))
        width = program.place("seekbar").right - program.place("seekbar").left
        program.wait_until("the thumb where it was", lambda: abs(program.thumb_x() - thumb) < 0.08 * width)
        if paused:
            self.assertTrue(program.holds(["time", "seekbar"], 2.5), "paused, the clock stands still")
        else:
            program.watch(["time"], 2)
        self.assertEqual(resume_point(program)[3], 0, "the note is cleared once it plays")
        self.assertEqual(program.close(), 0)

    def test_the_song_comes_back_playing_at_about_the_same_second(self):
        self.check_resumed(paused=False)

    def test_the_song_comes_back_paused_when_so_set(self):
        self.check_resumed(paused=True)

    def test_after_a_start_killed_on_its_song_the_next_start_is_an_ordinary_one(self):
        program = self.program(paused=False)
        self.play_seek_and_close(program)
        point = os.path.join(program.dir, "resume.txt")
        with open(point, "rb") as f:
            text = f.read()
        # As a start leaves it when it dies between noting the song and playing it.
        head, numbers, rest = text.split(b"\r\n", 2)
        with open(point, "wb") as f:
            f.write(head + b"\r\n" + numbers[:-1] + b"1\r\n" + rest)
        program.start()
        stopped = program.screen_of("play")
        self.assertTrue(program.holds(["time", "seekbar"], 2.5), "nothing plays")
        self.assertTrue(program.visible("play"))
        self.assertEqual(program.screen_of("play"), stopped)
        self.assertEqual(resume_point(program)[0], 0, "the point is let go")
        self.assertEqual(program.close(), 0)


if __name__ == "__main__":
    unittest.main()
