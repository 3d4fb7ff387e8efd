"""MIDI in the shipped player where no MIDI output exists (as under Wine here): a .mid row
double-clicked with the mouse plays through the MIDI plug-in to its end, and the next row
follows as the play mode says."""

import os
import struct
import time
import unittest

from player import Player, windows_path
from test_playlist import m3u, write_wave
from test_startup import DEFAULTS, with_values


def write_midi(path, quarters):
    """A format-0 file of piano quarter notes at 120 beats a minute: quarters / 2 seconds."""
    events = b"\x00\xc0\x00"
    for i in range(quarters):
        events += bytes([0x00, 0x90, 60 + i % 12, 100]) + b"\x83\x60" + bytes([0x80, 60 + i % 12, 0])
    events += b"\x00\xff\x2f\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480) + b"MTrk" + struct.pack(">I", len(events)) + events)


def wait_for(condition, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    return condition()


class MidiTest(unittest.TestCase):
    def setUp(self):
        # The playlist repeats, so its next row follows the end of a song.
        self.player = Player(with_values(DEFAULTS, PP=b"1"))
        self.addCleanup(self.player.cleanup)
        songs = os.path.join(self.player.dir, "songs")
        os.mkdir(songs)
        self.midi = os.path.join(songs, "tune.mid")
        write_midi(self.midi, 8)  # 4 s
        self.wave = os.path.join(songs, "after.wav")
        write_wave(self.wave, 6)
        with open(os.path.join(self.player.dir, "temp.list"), "wb") as f:
            f.write(m3u([(4, windows_path(self.midi)), (6, windows_path(self.wave))]))

    def test_a_double_clicked_midi_row_plays_to_its_end_and_the_next_row_follows(self):
        self.player.start()
        rows, playing = self.player.playlist()
        self.assertEqual([r[0] for r in rows], [b"tune", b"after"])
        self.assertIsNone(playing)

        self.player.double_click_row(0)
        self.assertEqual(wait_for(lambda: self.player.playlist()[1], 10), 4, "tune.mid plays for its 4 s")
        started = time.monotonic()
        # At its end the next row plays, as the playlist's play mode says.
        self.assertEqual(wait_for(lambda: self.player.playlist()[1] == 6 and 6, 15), 6, "after.wav follows")
        self.assertGreater(time.monotonic() - started, 3.0, "tune.mid played to its end first")
        self.assertEqual(self.player.close(), (0, 0))


if __name__ == "__main__":
    unittest.main()
