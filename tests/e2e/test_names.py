"""Names with letters code page 932 lacks, given to the shipped player on its command
line: the rows show the system's closest text, the first song plays, and the saved list
written at exit brings the same rows back at the next start. And the player copied into
a folder so named."""

import os
import shutil
import unittest

from player import DIST, Player, windows_path
from test_playlist import write_wave


class CommandLineNamesTest(unittest.TestCase):
    def setUp(self):
        self.player = Player()
        self.addCleanup(self.player.cleanup)
        songs = os.path.join(self.player.dir, "songs")
        os.makedirs(os.path.join(songs, "Zoë Brücke"))
        self.arguments = []
        for name, seconds in [("Café.wav", 3), ("한국어.wav", 5), ("🎵.wav", 7),
                              (os.path.join("Zoë Brücke", "inside.wav"), 9), ("plain.wav", 2)]:
            path = os.path.join(songs, name)
            write_wave(path, seconds)
            self.arguments.append(windows_path(path))

    def test_the_arguments_become_rows_that_play_and_come_back_from_the_saved_list(self):
        rows = [(b"Cafe", b"0:03"), (b"???", b"0:05"), (b"??", b"0:07"), (b"inside", b"0:09"), (b"plain", b"0:02")]
        self.player.start(self.arguments)
        self.assertEqual(self.player.playlist(), (rows, 3), "the closest letters, and Café.wav plays")
        self.assertEqual(self.player.close(), (0, 0))

        with open(os.path.join(self.player.dir, "temp.list"), "rb") as f:
            lines = f.read().split(b"\r\n")
        self.assertEqual(lines[1:10:2], [b"#EXTINF:3,Cafe.wav", b"#EXTINF:5,???.wav", b"#EXTINF:7,??.wav",
                                         b"#EXTINF:9,inside.wav", b"#EXTINF:2,plain.wav"])
        for path in lines[2:11:2]:
            self.assertNotIn(b"?", path, "a path that opens: short names where needed")
        self.assertTrue(lines[10].endswith(b"\\songs\\plain.wav"), "a name the code page holds stays long")

        self.player.start()
        self.assertEqual(self.player.playlist(), (rows, None), "the saved list at the next start")
        self.assertEqual(self.player.close(), (0, 0))


class ProgramFolderNameTest(unittest.TestCase):
    def test_the_player_runs_from_a_folder_so_named_and_writes_its_files_there(self):
        player = Player()
        self.addCleanup(shutil.rmtree, player.dir, True)
        folder = os.path.join(player.dir, "Zoë Brücke")
        shutil.copytree(DIST, folder)
        player.dir, player.ini = folder, os.path.join(folder, "quorelplayer.ini")
        self.addCleanup(player.cleanup)
        song = os.path.join(folder, "song.wav")
        write_wave(song, 4)

        player.start([windows_path(song)])
        self.assertEqual(player.playlist(), ([(b"song", b"0:04")], 4), "its libraries loaded")
        self.assertEqual(player.close(), (0, 0))
        self.assertTrue(os.path.exists(player.ini))
        with open(os.path.join(folder, "temp.list"), "rb") as f:
            self.assertTrue(f.read().startswith(b"#EXTM3U\r\n#EXTINF:4,song.wav\r\n"))


if __name__ == "__main__":
    unittest.main()
