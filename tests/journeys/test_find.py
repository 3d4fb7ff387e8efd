"""Finding a song by typing: letters typed in the playlist select the first row that
starts with them, Ctrl+F opens a box over the playlist whose text selects a row that
holds it, and Enter there plays the row. The journey judges the selection by the
saved list's order after a Delete, and playing by the pause button."""

import unittest

from harness import Program, click, key

SONGS = ["alpha.wav", "bravo.wav", "charlie.wav", "delta.wav", "echo.wav"]


class FindJourney(unittest.TestCase):
    def test_typed_letters_select_a_row_and_the_find_box_plays_the_one_it_found(self):
        program = Program(self, songs=[(name, 30) for name in SONGS], playlist=SONGS).start()
        rows = program.wait_until("the saved list's rows", lambda: len(program.rows(2)) == 5 and program.rows(2))
        click(rows[0].point(0.6, 0.5))
        program.wait_until("the row selected", lambda: program.holds(["playlist"], 0.5))

        # "ch" selects charlie; Delete shows which row it was.
        key("c", "h", "Delete")
        program.wait_until("a row gone", lambda: len(program.rows(2)) == 4)

        key("ctrl+f")
        key("l", "t", "a", "Return")
        program.wait_until("the pause button", lambda: program.visible("pause"))
        program.watch(["time"], 1)
        # The row found plays: Delete now takes delta, the selected one.
        key("Delete")
        program.wait_until("another row gone", lambda: len(program.rows(2)) == 3)
        self.assertEqual(program.close(), 0)
        self.assertEqual(program.saved_names(), ["alpha.wav", "bravo.wav", "echo.wav"])


if __name__ == "__main__":
    unittest.main()
