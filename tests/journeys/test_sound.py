"""Playing into a sound server, as on a user's desktop, when the sound device goes away
(headphones unplugged, the server restarted): the null sink is removed while a song
plays. The clock goes on, the status band says there is no output device, the next song
follows, and once a sink is there again the player is heard in it and the band says so
no more. And when the system's default output changes while a song plays (another one
chosen in Wine's settings), the song moves to it and back. Run by the test command under
scripts/sound_server.sh."""

import array
import os
import subprocess
import time
import unittest
import uuid

from harness import Program, double_click, wine_environment

MONITOR = os.environ.get("QP_SOUND_MONITOR", "")
# Where Wine keeps its PulseAudio driver's choice of default output and its devices' ids.
DRIVER_KEY = r"HKCU\Software\Wine\Drivers\winepulse.drv"


def loudest_heard(seconds, monitor=MONITOR):
    """The largest sample the sink's monitor gives in that time (0 when none comes)."""
    raw = subprocess.run(["timeout", str(seconds), "parec", "-d", monitor, "--format=s16le", "--rate=44100",
                          "--channels=2", "--raw"], capture_output=True).stdout
    samples = array.array("h")
    samples.frombytes(raw[:len(raw) // 2 * 2])
    return max((abs(v) for v in samples), default=0)


def sink_module(name="capture"):
    modules = subprocess.run(["pactl", "list", "short", "modules"], capture_output=True, text=True).stdout
    for line in modules.splitlines():
        if "module-null-sink" in line and "sink_name=%s" % name in line:
            return line.split()[0]
    return None


def wine_reg(*args):
    return subprocess.run(["wine", "reg", *args], capture_output=True, encoding="cp932", errors="replace",
                          env=wine_environment(sound=True))


def endpoint_id(sink):
    """The id Wine's audio interfaces give the sink's output, from the guid its driver
    keeps for it once a program has listed the devices; None before."""
    out = wine_reg("query", DRIVER_KEY + "\\devices\\0," + sink, "/v", "guid").stdout
    for line in out.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[0] == "guid":
            return "{0.0.0.00000000}.{%s}" % str(uuid.UUID(bytes_le=bytes.fromhex(fields[2]))).upper()
    return None


def forget_default_output():
    wine_reg("delete", DRIVER_KEY, "/v", "DefaultOutput", "/f")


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

    def test_the_systems_default_output_changed_while_a_song_plays(self):
        subprocess.run(["pactl", "load-module", "module-null-sink", "sink_name=other", "rate=44100", "channels=2"],
                       capture_output=True, check=True)
        self.addCleanup(lambda: subprocess.run(["pactl", "unload-module", sink_module("other")], capture_output=True))
        forget_default_output()
        self.addCleanup(forget_default_output)
        program = Program(self, songs=[("long.wav", 40)], playlist=["long.wav"], sound=True).start()
        double_click(program.rows(2)[0].point(0.3, 0.5))
        program.wait_until("the pause button", lambda: program.visible("pause"))
        program.wait_until("the song at the first sink", lambda: loudest_heard(1) > 1000)
        playing_band = program.screen_of("status")
        other = endpoint_id("other")
        self.assertIsNotNone(other, "Wine lists no device for the second sink")

        wine_reg("add", DRIVER_KEY, "/v", "DefaultOutput", "/t", "REG_SZ", "/d", other, "/f")
        program.wait_until("the song at the new default", lambda: loudest_heard(1, "other.monitor") > 1000)
        self.assertLess(loudest_heard(1), 1000, "still heard at the old default")
        self.assertEqual(program.screen_of("status"), playing_band, "the band says the device was lost")
        program.watch(["time"], 1)

        forget_default_output()
        program.wait_until("the song at the system's default again", lambda: loudest_heard(1) > 1000)
        self.assertLess(loudest_heard(1, "other.monitor"), 1000, "still heard at the second sink")
        program.watch(["time"], 1)
        self.assertEqual(program.close(), 0)


if __name__ == "__main__":
    unittest.main()
