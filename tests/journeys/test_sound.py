"""Playing into a sound server, as on a user's desktop, when the sound device goes away
(headphones unplugged, the server restarted): the null sink is removed while a song
plays. The clock goes on, the status band says there is no output device, the next song
follows, and once a sink is there again the player is heard in it and the band says so
no more. Run by the test command under scripts/sound_server.sh."""

import array
import os
import subprocess
import time
import unittest

from harness import Program, double_click

MONITOR = os.environ.get("QP_SOUND_MONITOR", "")


def loudest_heard(seconds):
    """The largest sample the sink's monitor gives in that time (0 when none comes)."""
    raw = subprocess.run(["timeout", str(seconds), "parec", "-d", MONITOR, "--format=s16le", "--rate=44100",
                          "--channels=2", "--raw"], capture_output=True).stdout
    samples = array.array("h")
    samples.frombytes(raw[:len(raw) // 2 * 2])
    return max((abs(v) for v in samples), default=0)


def sink_module():
    modules = subprocess.run(["pactl", "list", "short", "modules"], capture_output=True, text=True).stdout
    for line in modules.splitlines():
        if "module-null-sink" in line and "sink_name=capture" in line:
            return line.split()[0]
    return None


def put_sink_back():
    if not sink_module():
        subprocess.run(["pactl", "load-module", "module-null-sink", "sink_name=capture", "rate=44100", "channels=2"],
                       capture_output=True)


@unittest.skipUnless(MONITOR, "no sound server (run by the test command)")
class LostSoundDeviceJourney(unittest.TestCase):
    def test_the_sink_removed_while_a_song_plays(self):
        self.addCleanup(put_sink_back)
        # The playlist repeats, so its next row follows the end of a song.
        program = Program(self, songs=[("first.wav", 8), ("second.wav", 14)],
                          playlist=["first.wav", "second.wav"], sound=True, PP="1").start()
        double_click(program.rows(2)[0].point(0.3, 0.5))
        program.wait_until("the pause button", lambda: program.visible("pause"))
        started = time.monotonic()
        program.wait_until("the song at the sink", lambda: loudest_heard(1) > 1000)
        playing_band = program.screen_of("status")

        subprocess.run(["pactl", "unload-module", sink_module()], check=True)
        program.wait_until("the band to say there is no device", lambda: program.screen_of("status") != playing_band)
        program.watch(["time", "seekbar"], 2)
        # The first song ends when its 8 s are over, not sooner; the thumb starts again.
        thumb = program.thumb_x()
        program.wait_until("the next song", lambda: program.thumb_x() < thumb and program.visible("pause"))
        self.assertGreater(time.monotonic() - started, 6.5, "the first song was not cut short")
        program.watch(["time"], 1)
        lost_band = program.screen_of("status")

        put_sink_back()
        program.wait_until("the song at the sink again", lambda: loudest_heard(1) > 1000)
        program.wait_until("the band to say the song plays", lambda: program.screen_of("status") != lost_band)
        program.watch(["time"], 1)
        self.assertEqual(program.close(), 0)


if __name__ == "__main__":
    unittest.main()
