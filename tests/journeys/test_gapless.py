"""Gapless playback heard from outside: one continuous signal cut into three files at
places inside a codec frame, put in the playlist, started with a double click on its
first row and played in order by the shipped player into a sound server's null sink,
recorded from its monitor, as a user's desktop would play it. Lossless
formats come out sample for sample as the uncut signal across each boundary; lossy ones
as the reference decoder's gapless output of the same files, without a gap or doubled
or lost samples; with the setting off, the old pause between songs; with loudness
normalisation in track mode, the middle song tagged with a track gain is heard scaled by
exactly that gain, still without a gap. (Only the boundaries are compared: on a busy
machine the sound server may drop a moment elsewhere.)"""

import array
import math
import os
import shutil
import struct
import subprocess
import tempfile
import unittest
import wave

from harness import Program, double_click

RATE = 44100
# Frames either side of a boundary that are compared: a gap, an overlap or a slip shows
# there, and a moment the sound server drops elsewhere on a busy machine does not count.
SPAN = 300
# Cuts inside MP3 (1152), Vorbis and AAC (1024) frames alike.
CUTS = [0, 88201, 176733, 264600]


def signal():
    """A stereo chirp that starts loud and never rests: a gap or a slip shows at once."""
    samples = array.array("h")
    for i in range(CUTS[-1]):
        t = i / RATE
        v = int(round(11000 * math.cos(2 * math.pi * (300 + 400 * t) * t)))
        samples.append(v)
        samples.append(-v // 2 + 5)
    return samples


def write_wave(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(samples.tobytes())


def read_wave(path):
    with wave.open(path, "rb") as w:
        samples = array.array("h")
        samples.frombytes(w.readframes(w.getnframes()))
        return samples


# Encoder and reference decoder (to a WAVE file) of each format.
FORMATS = {
    "wav": (None, None),
    "flac": (["flac", "-s", "-f", "-o", "{out}", "{inp}"], ["flac", "-s", "-d", "-f", "-o", "{out}", "{inp}"]),
    "mp3": (["lame", "--quiet", "-b", "192", "{inp}", "{out}"], ["mpg123", "-q", "-w", "{out}", "{inp}"]),
    "ogg": (["oggenc", "-Q", "-q", "5", "-o", "{out}", "{inp}"], ["oggdec", "-Q", "-o", "{out}", "{inp}"]),
    "wv": (["wavpack", "-q", "-y", "{inp}", "-o", "{out}"], ["wvunpack", "-q", "-y", "{inp}", "-o", "{out}"]),
    "alac.m4a": (["ffmpeg", "-v", "quiet", "-y", "-i", "{inp}", "-c:a", "alac", "{out}"],
                 ["ffmpeg", "-v", "quiet", "-y", "-i", "{inp}", "{out}"]),
}


def run(command, **names):
    subprocess.run([part.format(**names) for part in command], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def find(samples, pattern, tolerance, start=0):
    """The first frame from start on where pattern begins, within tolerance per sample."""
    first = pattern[0]
    for i in range(start - start % 2, len(samples) - len(pattern), 2):
        if abs(samples[i] - first) <= tolerance and all(
                abs(samples[i + k] - pattern[k]) <= tolerance for k in range(len(pattern))):
            return i
    return -1


def first_difference(heard, reference, tolerance):
    """None when they agree; otherwise the first frame that differs and how far the
    reference's frames from there lie away in the recording (a slip), if found near."""
    for i in range(0, len(reference)):
        if abs(heard[i] - reference[i]) > tolerance:
            frame = i // 2
            at = find(heard, reference[frame * 2:frame * 2 + 64], tolerance, max(0, frame * 2 - 20000))
            return frame, (at // 2 - frame) if 0 <= at < frame * 2 + 20000 else None
    return None


def longest_quiet_run(samples, start, end):
    """The longest run of frames, between start and end, in which both channels are near 0
    (the chirp passes near 0 for a frame at a time; a gap lasts longer)."""
    longest = run = 0
    for i in range(start, end, 2):
        if abs(samples[i]) < 3 and abs(samples[i + 1]) < 8:
            run += 1
            longest = max(longest, run)
        else:
            run = 0
    return longest


class GaplessJourney(unittest.TestCase):
    def setUp(self):
        self.assertTrue(os.environ.get("QP_SOUND_MONITOR"), "runs under scripts/sound_server.sh")
        self.work = tempfile.mkdtemp(prefix="qp-gapless-")
        self.addCleanup(shutil.rmtree, self.work, True)
        self.whole = signal()

    def make_parts(self, extension):
        encode, decode = FORMATS[extension]
        parts, reference = [], array.array("h")
        for n in range(3):
            raw = os.path.join(self.work, "part%d.wav" % n)
            write_wave(raw, self.whole[CUTS[n] * 2:CUTS[n + 1] * 2])
            path = raw
            if encode:
                path = os.path.join(self.work, "part%d.%s" % (n, extension))
                run(encode, inp=raw, out=path)
                decoded = os.path.join(self.work, "decoded%d.wav" % n)
                run(decode, inp=path, out=decoded)
                # A decoder may leave a file's padding at its end; the song's own length is known.
                samples = read_wave(decoded)
                self.assertGreaterEqual(len(samples), (CUTS[n + 1] - CUTS[n]) * 2)
                reference.extend(samples[:(CUTS[n + 1] - CUTS[n]) * 2])
            else:
                reference.extend(read_wave(raw))
            parts.append(path)
        return parts, reference

    def record(self, parts, gapless, settings=b""):
        """What the player plays of the parts, once through; settings are more of the
        settings file's tags."""
        names = [os.path.basename(p) for p in parts]
        # Repeat through the playlist, at full volume.
        program = Program(self, playlist=names, sound=True, PP="1", VL="255")
        for part in parts:
            shutil.copy(part, program.media)
        with open(program.ini, "ab") as f:
            f.write(b"[GP]\r\n%d;\r\n" % (1 if gapless else 0) + settings)
        program.start()
        recording = os.path.join(self.work, "recording.raw")
        with open(recording, "wb") as out:
            recorder = subprocess.Popen(["parec", "-d", os.environ["QP_SOUND_MONITOR"], "--format=s16le",
                                         "--rate=%d" % RATE, "--channels=2", "--raw"], stdout=out)
            try:
                double_click(program.rows(2)[0].point(0.3, 0.5))
                program.wait_until("the pause button", lambda: program.visible("pause"))
                needed = (CUTS[-1] + RATE) * 4
                program.wait_until("the album to be heard", lambda: os.path.getsize(recording) > needed,
                                   timeout=CUTS[-1] / RATE + 30)
                self.assertEqual(program.close(), 0)
            finally:
                recorder.terminate()
                recorder.wait()
        samples = array.array("h")
        with open(recording, "rb") as f:
            samples.frombytes(f.read())
        return samples

    def boundaries(self, samples, reference, tolerance):
        """Per boundary between songs: None when the recording agrees with the reference
        for SPAN frames either side, otherwise what first_difference says, and the
        longest quiet run there."""
        results = []
        for cut in CUTS[1:-1]:
            window = reference[(cut - SPAN) * 2:(cut + SPAN) * 2]
            at = find(samples, window[:64], tolerance)
            self.assertGreaterEqual(at, 0, "the song before the boundary at %d was not heard" % cut)
            heard = samples[at:at + len(window)]
            results.append((first_difference(heard, window, tolerance), longest_quiet_run(heard, 0, len(heard))))
        return results

    def test_lossless_formats_join_as_the_uncut_signal(self):
        for extension in ("wav", "flac", "wv", "alac.m4a"):
            with self.subTest(extension):
                parts, reference = self.make_parts(extension)
                self.assertEqual(reference, self.whole)
                for difference, _ in self.boundaries(self.record(parts, True), self.whole, 0):
                    self.assertIsNone(difference)

    def test_lossy_formats_join_as_the_reference_decoder_without_a_gap(self):
        for extension in ("mp3", "ogg"):
            with self.subTest(extension):
                parts, reference = self.make_parts(extension)
                for difference, quiet in self.boundaries(self.record(parts, True), reference, 2):
                    self.assertIsNone(difference)
                    self.assertLess(quiet, 3)

    def test_with_the_setting_off_songs_are_apart_as_before(self):
        parts, _ = self.make_parts("wav")
        for difference, quiet in self.boundaries(self.record(parts, False), self.whole, 0):
            self.assertIsNotNone(difference)
            self.assertGreater(quiet, 20)

    def test_a_track_gain_scales_its_song_exactly_and_the_joins_stay_whole(self):
        parts, _ = self.make_parts("wav")
        subprocess.run(["/usr/bin/python3", "-c", """
import sys
from mutagen import id3
from mutagen.wave import WAVE
f = WAVE(sys.argv[1])
f.add_tags()
f.tags.add(id3.TXXX(encoding=3, desc="REPLAYGAIN_TRACK_GAIN", text=["-6.02 dB"]))
f.tags.add(id3.TXXX(encoding=3, desc="REPLAYGAIN_TRACK_PEAK", text=["0.400000"]))
f.save()
""", parts[1]], check=True)
        # The mix scales by the gain as a 32-bit float in 16.16 steps, rounding.
        factor = struct.unpack("f", struct.pack("f", 10 ** (-6.02 / 20)))[0]
        step = int(factor * 65536 + 0.5)
        reference = array.array("h", self.whole)
        for i in range(CUTS[1] * 2, CUTS[2] * 2):
            reference[i] = (reference[i] * step + 0x8000) >> 16
        samples = self.record(parts, True, b"[RG]\r\n1;\r\n")
        for difference, _ in self.boundaries(samples, reference, 0):
            self.assertIsNone(difference)


if __name__ == "__main__":
    unittest.main()
