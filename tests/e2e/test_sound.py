"""The shipped player playing into a sound server (a PulseAudio null sink, started by the
test's command with scripts/sound_server.sh): the sink is removed while a song plays, as
when headphones are unplugged; the time goes on, the next song follows, and once a sink is
there again the player plays into it."""

import array
import os
import subprocess
import time
import unittest

from player import Player, windows_path
from test_midi import wait_for
from test_playlist import m3u
from test_startup import DEFAULTS, with_values

MONITOR = os.environ.get("QP_SOUND_MONITOR", "")


def write_tone(path, seconds):
    subprocess.run(["sox", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", path,
                    "synth", str(seconds), "sine", "440", "vol", "0.5"], check=True)


def loudest_recorded(seconds):
    """The largest sample the sink's monitor gives in that time (0 when none arrives)."""
    try:
        raw = subprocess.run(["timeout", str(seconds), "parec", "-d", MONITOR, "--format=s16le",
                              "--rate=44100", "--channels=2", "--raw"], capture_output=True).stdout
    except OSError:
        return 0
    samples = array.array("h")
    samples.frombytes(raw[:len(raw) // 2 * 2])
    return max((abs(v) for v in samples), default=0)


def sink_module():
    modules = subprocess.run(["pactl", "list", "short", "modules"], capture_output=True, text=True).stdout
    for line in modules.splitlines():
        if "module-null-sink" in line and "sink_name=capture" in line:
            return line.split()[0]
    return None


@unittest.skipUnless(MONITOR, "no sound server (run through the test command)")
class LostSinkTest(unittest.TestCase):
    def setUp(self):
        # The playlist repeats, so its next row follows the end of a song.
        self.player = Player(with_values(DEFAULTS, PP=b"1"))
        self.addCleanup(self.player.cleanup)
        songs = os.path.join(self.player.dir, "songs")
        os.mkdir(songs)
        self.first = os.path.join(songs, "first.wav")
        write_tone(self.first, 8)
        self.second = os.path.join(songs, "second.wav")
        write_tone(self.second, 12)
        with open(os.path.join(self.player.dir, "temp.list"), "wb") as f:
            f.write(m3u([(8, windows_path(self.first)), (12, windows_path(self.second))]))
        self.addCleanup(self.restore_sink)

    def restore_sink(self):
        if not sink_module():
            subprocess.run(["pactl", "load-module", "module-null-sink", "sink_name=capture", "rate=44100",
                            "channels=2"], capture_output=True)

    def test_a_sink_removed_while_playing_leaves_time_going_and_the_next_song_following(self):
        self.player.start()
        self.player.double_click_row(0)
        self.assertEqual(wait_for(lambda: self.player.playlist()[1], 10), 8, "first.wav plays")
        started = time.monotonic()
        self.assertGreater(loudest_recorded(1.5), 1000, "the tone is heard at the sink")

        module = sink_module()
        self.assertIsNotNone(module)
        subprocess.run(["pactl", "unload-module", module], check=True)
        # Time goes on without the sink (a clock that stood still would never end the
        # song): the first song ends when its 8 s are over, not sooner, and the next one
        # follows.
        self.assertEqual(wait_for(lambda: self.player.playlist()[1] == 12 and 12, 15), 12, "second.wav follows")
        self.assertGreater(time.monotonic() - started, 6.5, "first.wav was not cut short")

        # A sink again: within a few seconds the player is heard there.
        self.restore_sink()
        self.assertTrue(wait_for(lambda: loudest_recorded(1.5) > 1000, 8), "the player came back to the sink")
        self.assertEqual(self.player.close()[0], 0, "the window closed")


if __name__ == "__main__":
    unittest.main()
