"""Dragging playlist rows with the mouse: a drop moves the row, and Esc or a right click
during the drag puts everything back as it was. Rows selected with Shift and Ctrl go
together: Delete removes them, a drag moves them. The order is read from the saved list
the program writes at its exit."""

import unittest

from harness import Program, click, glide, key, move, press, release, xdotool

SONGS = ["a.wav", "b.wav", "c.wav", "d.wav"]


class PlaylistDragJourney(unittest.TestCase):
    def start(self):
        program = Program(self, songs=[(name, 20) for name in SONGS], playlist=SONGS).start()
        rows = program.wait_until("the saved list's rows", lambda: len(program.rows(2)) == 4 and program.rows(2))
        return program, rows

    def drag(self, program, press_at, drop_at):
        """Presses at press_at, glides to drop_at and lets go, then waits for the redraw."""
        before = program.screen_of("playlist")
        move(press_at)
        press()
        glide(press_at, drop_at)
        release()
        program.wait_until("the rows redrawn", lambda: program.screen_of("playlist") != before)

    def test_a_row_dragged_past_the_middle_of_another_lands_there(self):
        program, rows = self.start()
        self.drag(program, rows[0].point(0.3, 0.5), rows[2].point(0.3, 0.75))
        self.assertEqual(program.close(), 0)
        self.assertEqual(program.saved_names(), ["b.wav", "c.wav", "a.wav", "d.wav"])

    def test_esc_or_a_right_click_during_a_drag_puts_everything_back(self):
        program, rows = self.start()
        # The click apart from the press, so that the two are never one double click.
        click_at, press_at, drop_at = rows[0].point(0.6, 0.5), rows[0].point(0.3, 0.5), rows[2].point(0.3, 0.75)
        for name, cancel in [("Esc", lambda: key("Escape")), ("right click", lambda: click(drop_at, 3))]:
            with self.subTest(name):
                # The row selected first, as the press selects it.
                click(click_at)
                program.wait_until("the row selected", lambda: program.holds(["playlist"], 0.5))
                selected = program.screen_of("playlist")
                move(press_at)
                press()
                glide(press_at, drop_at)
                program.wait_until("the drag image and the mark",
                                   lambda: program.screen_of("playlist") != selected)
                cancel()
                program.wait_until("the list as before the drag",
                                   lambda: program.screen_of("playlist") == selected)
                release()
                self.assertTrue(program.holds(["playlist"], 1.0), "letting go moves nothing")
                self.assertEqual(program.screen_of("playlist"), selected)
        self.assertEqual(program.close(), 0)
        self.assertEqual(program.saved_names(), SONGS)

    def click_with(self, modifier, point):
        xdotool("keydown", modifier)
        try:
            click(point)
        finally:
            xdotool("keyup", modifier)

    def test_rows_picked_with_shift_and_ctrl_go_by_delete_and_move_together(self):
        program, rows = self.start()
        # b to c with Shift, then d left out: Delete takes b and c.
        click(rows[1].point(0.6, 0.5))
        self.click_with("shift", rows[2].point(0.6, 0.5))
        key("Delete")
        program.wait_until("two rows gone", lambda: len(program.rows(2)) == 2)
        # The row after them is selected: Delete again needs no click.
        key("Delete")
        program.wait_until("one more row gone", lambda: len(program.rows(2)) == 1)
        self.assertEqual(program.close(), 0)
        self.assertEqual(program.saved_names(), ["a.wav"])

        program, rows = self.start()
        # a and c with Ctrl, dragged by c below d: both land after it, in their order.
        click(rows[0].point(0.6, 0.5))
        self.click_with("ctrl", rows[2].point(0.6, 0.5))
        program.wait_until("the rows selected", lambda: program.holds(["playlist"], 0.5))
        self.drag(program, rows[2].point(0.3, 0.5), rows[3].point(0.3, 0.75))
        self.assertEqual(program.close(), 0)
        self.assertEqual(program.saved_names(), ["b.wav", "d.wav", "a.wav", "c.wav"])


if __name__ == "__main__":
    unittest.main()
