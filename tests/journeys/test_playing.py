"""Playing a song as a user does: a double click in the explorer list, the clock, the
seek bar and the figure moving, pausing and resuming with the button, seeking with a
click on the bar."""

import time
import unittest

from harness import Program, click, double_click, glide, move, press, release

MOVING = ["time", "seekbar", "figure"]


class PlayingJourney(unittest.TestCase):
    def start_song(self, seconds):
        program = Program(self, songs=[("song.wav", seconds)]).start()
        stopped = program.screen_of("play")
        double_click(program.rows(1)[-1].point(0.3, 0.5))
        program.wait_until("the pause button", lambda: program.visible("pause"))
        return program, stopped

    def test_a_double_clicked_song_plays_its_clock_moves_and_pause_holds_it(self):
        program, _ = self.start_song(60)
        start_x, standing = program.thumb_x(), program.figure_x()
        # Three changes of each in about three seconds: one a second, not one in a while.
        took = program.watch(MOVING, 3)
        self.assertLess(took, 8, "three seconds of the clock took %.1f s" % took)
        self.assertGreater(program.thumb_x(), start_x, "the thumb goes right")
        program.wait_until("the figure to walk", lambda: abs(program.figure_x() - standing) > 6)

        click(program.place("pause").point())
        program.wait_until("the resume button", lambda: program.visible("resume"))
        # Paused, the clock and the bar stand still; the figure marches or spins on the spot.
        standing = program.figure_x()
        self.assertTrue(program.holds(["time", "seekbar"], 2.5), "the clock and the bar stand still")
        self.assertLess(abs(program.figure_x() - standing), 6, "the figure walks no further")

        click(program.place("resume").point())
        program.wait_until("the pause button again", lambda: program.visible("pause"))
        program.watch(MOVING, 2)
        self.assertEqual(program.close(), 0)

    def test_a_click_on_the_seek_bar_moves_the_song_on(self):
        # A click ahead of the thumb moves it a page of 16 s: the song then ends about
        # 16 s early.
        seconds = 26
        program, stopped = self.start_song(seconds)
        program.watch(["time"], 1)
        bar = program.place("seekbar")
        before = program.thumb_x()
        clicked = time.monotonic()
        click(bar.point(0.9, 0.5))
        program.wait_until("the thumb a page further",
                           lambda: program.thumb_x() - before > 0.4 * (bar.right - bar.left))
        program.watch(["time", "seekbar"], 1)
        program.wait_until("the song's end", lambda: program.screen_of("play") == stopped)
        ended = time.monotonic() - clicked
        self.assertLess(ended, seconds - 6, "the song went on from where the click put it")
        self.assertEqual(program.close(), 0)

    def test_the_thumb_dragged_along_the_bar_takes_the_song_there(self):
        program, _ = self.start_song(60)
        program.watch(["time"], 1)
        bar = program.place("seekbar")
        width = bar.right - bar.left
        grip = (int(program.thumb_x()), bar.point()[1])
        target = bar.point(0.75, 0.5)
        time_before = program.screen_of("time")
        move(grip)
        press()
        glide(grip, target)
        # Held, the time text follows the thumb.
        program.wait_until("the time of the held thumb", lambda: program.screen_of("time") != time_before)
        release()
        program.wait_until("the thumb where it was let go", lambda: abs(program.thumb_x() - target[0]) < 0.05 * width)
        # And the song plays on from there.
        let_go = program.thumb_x()
        program.watch(["time"], 2)
        program.wait_until("the thumb going on", lambda: program.thumb_x() > let_go)
        self.assertLess(program.thumb_x() - target[0], 0.15 * width)
        self.assertEqual(program.close(), 0)


if __name__ == "__main__":
    unittest.main()
