"""The playlist at start and exit of the shipped player: files named on the command line,
the saved list read without them and written back at exit."""

import os
import struct
import unittest

from player import Player, windows_path
from test_startup import DEFAULTS, with_values


def write_wave(path, seconds, rate=8000):
    """16-bit mono silence."""
    data = b"\0" * (seconds * rate * 2)
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(data), b"WAVE", b"fmt ", 16, 1, 1, rate,
                         rate * 2, 2, 16, b"data", len(data))
    with open(path, "wb") as f:
        f.write(header + data)


def m3u(entries):
    """The text the player writes for (seconds, Windows path) entries."""
    text = b"#EXTM3U\r\n"
    for seconds, path in entries:
        name = path.rsplit("\\", 1)[1]
        text += b"#EXTINF:%d,%s\r\n%s\r\n" % (seconds, name.encode("cp932"), path.encode("cp932"))
    return text


class PlaylistStartTest(unittest.TestCase):
    def setUp(self):
        self.player = Player()
        self.addCleanup(self.player.cleanup)
        songs = os.path.join(self.player.dir, "songs")
        os.mkdir(songs)
        self.songs = {}
        for name, seconds in [("a", 3), ("old", 5), ("one", 7), ("two", 9)]:
            path = os.path.join(songs, name + ".wav")
            write_wave(path, seconds)
            self.songs[name] = (seconds, windows_path(path))
        self.saved_list = os.path.join(self.player.dir, "temp.list")

    def write(self, path, data):
        with open(path, "wb") as f:
            f.write(data)

    def saved(self):
        with open(self.saved_list, "rb") as f:
            return f.read()

    def test_an_audio_file_then_a_playlist_give_the_playlist_and_play_its_first_song(self):
        self.write(self.saved_list, m3u([self.songs["old"]]))
        playlist = os.path.join(self.player.dir, "list.m3u")
        self.write(playlist, m3u([self.songs["one"], self.songs["two"]]))
        self.player.start([self.songs["a"][1], windows_path(playlist)])

        rows, playing = self.player.playlist()
        self.assertEqual(rows, [(b"one", b"0:07"), (b"two", b"0:09")])
        self.assertEqual(playing, 7, "one.wav plays")

        self.assertEqual(self.player.close(), (0, 0))
        self.assertEqual(self.saved(), m3u([self.songs["one"], self.songs["two"]]),
                         "the saved list is overwritten with the arguments' playlist")

    def test_a_missing_first_argument_plays_nothing_and_the_saved_list_is_read_and_kept(self):
        self.write(self.saved_list, m3u([self.songs["old"]]))
        gone = windows_path(os.path.join(self.player.dir, "songs", "gone.wav"))
        self.player.start([gone, self.songs["a"][1]])

        self.assertEqual(self.player.playlist(), ([(b"old", b"0:05")], None))
        self.assertEqual(self.player.close(), (0, 0))
        self.assertEqual(self.saved(), m3u([self.songs["old"]]))

    def test_a_relative_name_counts_from_the_folder_the_command_was_typed_in(self):
        # The explorer list starts in the program's folder, not in the songs' one.
        self.write(self.player.ini, with_values(DEFAULTS, LD=windows_path(self.player.dir).encode("cp932")))
        self.write(self.saved_list, m3u([self.songs["old"]]))
        songs = os.path.join(self.player.dir, "songs")
        # (case, arguments, rows, seconds playing, saved list after the exit)
        cases = [
            ("a mistyped name", ["onw.wav"], [(b"old", b"0:05")], None, m3u([self.songs["old"]])),
            ("a relative name", ["one.wav", "..\\songs\\two.wav"],
             [(b"one", b"0:07"), (b"two", b"0:09")], 7, m3u([self.songs["one"], self.songs["two"]])),
        ]
        for name, arguments, rows, playing, saved in cases:
            with self.subTest(name):
                # Closed before anything is judged: the next case needs the one instance.
                self.player.start(arguments, cwd=songs)
                shown = self.player.playlist()
                self.assertEqual(self.player.close(), (0, 0))
                self.assertEqual(shown, (rows, playing))
                self.assertEqual(self.saved(), saved)

    def test_without_arguments_the_saved_list_is_read_and_written_back(self):
        self.write(self.saved_list, m3u([self.songs["old"], self.songs["a"]]))
        self.player.start()
        self.assertEqual(self.player.playlist(), ([(b"old", b"0:05"), (b"a", b"0:03")], None))
        self.assertEqual(self.player.close(), (0, 0))
        self.assertEqual(self.saved(), m3u([self.songs["old"], self.songs["a"]]))

    def test_without_arguments_or_a_saved_list_the_exit_writes_the_header_alone(self):
        self.player.start()
        self.assertEqual(self.player.playlist(), ([], None))
        self.assertEqual(self.player.close(), (0, 0))
        self.assertEqual(self.saved(), b"#EXTM3U\r\n")


if __name__ == "__main__":
    unittest.main()
