"""An album kept as one image with its cue sheet: the explorer list shows its tracks, and
a double-clicked track plays as a song of its own, its title and length on the panel as
a file of that name and length shows them, and it ends at the track's end."""

import os
import time
import unittest

from harness import Program, double_click

SHEET = ('PERFORMER "Band"\r\nFILE "album.wav" WAVE\r\n'
         '  TRACK 01 AUDIO\r\n    TITLE "Intro"\r\n    INDEX 01 00:00:00\r\n'
         '  TRACK 02 AUDIO\r\n    TITLE "Song"\r\n    INDEX 01 00:05:00\r\n'
         '  TRACK 03 AUDIO\r\n    TITLE "End"\r\n    INDEX 01 00:12:00\r\n')


class ImageTracksJourney(unittest.TestCase):
    def play_row(self, program, rows, row):
        shown = program.wait_until("the folder's rows", lambda: len(program.rows(1)) == rows and program.rows(1))
        double_click(shown[row].point(0.3, 0.5))
        program.wait_until("the pause button", lambda: program.visible("pause"))
        return time.monotonic()

    def test_a_double_clicked_track_shows_its_title_and_length_and_ends_with_the_track(self):
        program = Program(self, songs=[("album.wav", 20)])
        with open(os.path.join(program.media, "album.cue"), "wb") as f:
            f.write(SHEET.encode("cp932"))
        program.start()
        stopped = program.screen_of("play")
        blank = program.screen_of("songtitle"), program.screen_of("songlength")
        # The parent row and three tracks: the image itself is not listed.
        started = self.play_row(program, 4, 2)
        title, length = program.screen_of("songtitle"), program.screen_of("songlength")
        self.assertNotEqual((title, length), blank, "the panel shows a title and a length")
        program.wait_until("the track's end", lambda: program.screen_of("play") == stopped)
        took = time.monotonic() - started
        self.assertLess(took, 11, "the 7-second track played %.1f s: past its end into the next" % took)
        self.assertGreater(took, 5, "the track ended after %.1f s" % took)
        self.assertEqual(program.close(), 0)

        # A file called Song of seven seconds shows the same title and length.
        plain = Program(self, songs=[("Song.wav", 7)]).start()
        self.play_row(plain, 2, 1)
        self.assertEqual(plain.screen_of("songtitle"), title, "the panel shows the track's title")
        self.assertEqual(plain.screen_of("songlength"), length, "the panel shows the track's own length")
        self.assertEqual(plain.close(), 0)
