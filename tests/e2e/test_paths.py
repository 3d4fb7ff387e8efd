"""Paths at the edges of the program's 260-byte texts, on the shipped player: a program
folder and songs named with double-byte characters whose second byte is a backslash in
code page 932 (表, ソ, 能), a song whose path is 259 bytes (the longest that fits), and
songs whose path is longer."""

import os
import shutil
import unittest

from player import DIST, Player, windows_path
from test_playlist import m3u, write_wave

FIXTURES = os.environ["QP_FIXTURES"]


def cp932_length(path):
    return len(windows_path(path).encode("cp932"))


def padded_song(root, length, name="s.wav"):
    """name in folders under root deep enough that its Windows path is length bytes."""
    folder = root
    while True:
        left = length - cp932_length(os.path.join(folder, name))
        if left == 0:
            break
        assert left > 1, "root is too long for the length asked"
        # A folder adds its name and a backslash; never leave one byte, no folder is that short.
        step = min(left, 201)
        if left - step == 1:
            step -= 1
        folder = os.path.join(folder, "d" * (step - 1))
    os.makedirs(folder, exist_ok=True)
    return os.path.join(folder, name)


class BackslashTrailByteNamesTest(unittest.TestCase):
    def test_the_player_runs_from_such_a_folder_and_plays_lists_and_saves_such_songs(self):
        player = Player()
        self.addCleanup(shutil.rmtree, player.dir, True)
        folder = os.path.join(player.dir, "表示ソ能")
        shutil.copytree(DIST, folder)
        player.dir, player.ini = folder, os.path.join(folder, "quorelplayer.ini")
        self.addCleanup(player.cleanup)
        music = os.path.join(folder, "音楽表", "ソ能")
        os.makedirs(music)
        wave, flac = os.path.join(music, "表ソ能.wav"), os.path.join(music, "能ソ表.flac")
        write_wave(wave, 3)
        shutil.copyfile(os.path.join(FIXTURES, "player_tone.flac"), flac)

        # The FLAC song plays only through the plug-in of the program's own folder, and
        # its length comes from the file-information library found there.
        rows = [("表ソ能".encode("cp932"), b"0:03"), ("能ソ表".encode("cp932"), b"0:02")]
        player.start([windows_path(flac), windows_path(wave)])
        self.assertEqual(player.playlist(), (rows[::-1], 2))
        self.assertEqual(player.close(), (0, 0))
        self.assertTrue(os.path.exists(player.ini), "the settings beside the program")
        with open(os.path.join(folder, "temp.list"), "rb") as f:
            self.assertEqual(f.read(), m3u([(2, windows_path(flac)), (3, windows_path(wave))]))

        player.start()
        self.assertEqual(player.playlist(), (rows[::-1], None), "the saved list at the next start")
        self.assertEqual(player.close(), (0, 0))


class LongPathsTest(unittest.TestCase):
    def setUp(self):
        self.player = Player()
        self.addCleanup(self.player.cleanup)

    def saved(self):
        with open(os.path.join(self.player.dir, "temp.list"), "rb") as f:
            return f.read()

    def test_a_song_whose_path_is_259_bytes_plays_and_comes_back_from_the_saved_list(self):
        song = padded_song(os.path.join(self.player.dir, "a"), 259)
        self.assertEqual(cp932_length(song), 259)
        write_wave(song, 4)
        self.player.start([windows_path(song)])
        self.assertEqual(self.player.playlist(), ([(b"s", b"0:04")], 4))
        self.assertEqual(self.player.close(), (0, 0))
        self.assertEqual(self.saved(), m3u([(4, windows_path(song))]))
        self.player.start()
        self.assertEqual(self.player.playlist(), ([(b"s", b"0:04")], None))
        self.assertEqual(self.player.close(), (0, 0))

    def test_a_longer_path_on_the_command_line_is_found_nowhere_and_ends_the_arguments(self):
        short = os.path.join(self.player.dir, "short.wav")
        write_wave(short, 2)
        for length in (260, 300, 600):
            with self.subTest(length=length):
                song = padded_song(os.path.join(self.player.dir, str(length)), length)
                write_wave(song, 4)
                self.player.start([windows_path(short), windows_path(song), windows_path(short)])
                self.assertEqual(self.player.playlist(), ([(b"short", b"0:02")], None),
                                 "the rows before it stay, nothing plays")
                self.assertEqual(self.player.close(), (0, 0))
