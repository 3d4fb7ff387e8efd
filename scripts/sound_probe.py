#!/usr/bin/python3
"""What a sound server's sink played, and when: for the benchmarks.

  sound_probe.py record MONITOR RAW   records 44.1 kHz 16-bit stereo from MONITOR into RAW
                                      until ended (SIGTERM); RAW.times then holds the
                                      system time in ms at which each chunk arrived and
                                      the bytes recorded by then
  sound_probe.py silence RAW SENT_MS  ms from SENT_MS (system time) until the sound stops
                                      (the first 5 ms without a sample above -40 dB), to
                                      the 5 ms of the monitor's chunks; "none" when it
                                      does not

The time of the recording's first frame is the earliest of (arrival time - frames so far
/ rate) over the chunks that arrived before the command: a frame cannot arrive before it
is played, so the times it gives are never early, and a response measured with it is
never shorter than the real one. Only chunks before the command count: once nothing plays,
the sink's monitor may deliver faster than real time.
"""
import array
import os
import signal
import subprocess
import sys
import time

RATE = 44100
FRAME = 4


def record(monitor, raw):
    recorder = subprocess.Popen(
        ["parec", "-d", monitor, "--format=s16le", "--rate=%d" % RATE, "--channels=2", "--raw",
         "--latency-msec=5"], stdout=subprocess.PIPE)
    times = []
    total = 0
    stop = []
    signal.signal(signal.SIGTERM, lambda *_: stop.append(1))
    with open(raw, "wb") as out:
        while not stop:
            try:
                chunk = os.read(recorder.stdout.fileno(), 4096)
            except InterruptedError:
                continue
            if not chunk:
                break
            out.write(chunk)
            total += len(chunk)
            times.append("%.1f %d\n" % (time.time() * 1000, total))
    recorder.terminate()
    recorder.wait()
    with open(raw + ".times", "w") as f:
        f.writelines(times)


def silence(raw, sent_ms):
    anchor = None
    with open(raw + ".times") as f:
        for line in f:
            arrived, total = line.split()
            if float(arrived) > sent_ms:
                break
            start = float(arrived) - int(total) / FRAME * 1000 / RATE
            anchor = start if anchor is None else min(anchor, start)
    if anchor is None:
        print("none")
        return
    samples = array.array("h")
    with open(raw, "rb") as f:
        samples.frombytes(f.read())
    window = RATE * 5 // 1000 * 2
    first = max(0, int((sent_ms - anchor) * RATE / 1000) * 2)
    threshold = 328  # -40 dB of full scale
    for start in range(first, len(samples) - window, window // 5):
        if max(abs(v) for v in samples[start:start + window]) < threshold:
            print("%.1f" % max(0.0, anchor + start / 2 * 1000 / RATE - sent_ms))
            return
    print("none")


if __name__ == "__main__":
    if sys.argv[1] == "record":
        record(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "silence":
        silence(sys.argv[2], float(sys.argv[3]))
