// An output device for tests: it keeps what it is given, and plays it either at once or
// only as far as the test says, so positions and ends can be checked to the frame.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "src/output_device.h"

struct TestDeviceState {
    std::mutex mutex;
    std::condition_variable changed;
    bool playsAtOnce = true;
    bool onlyCdFormat = false;  // takes 44.1 kHz stereo only
    bool opens = true;          // false: takes no format at all
    uint64_t failsAfter = ~0ull;  // frames it takes before its writes fail
    uint32_t rate = 0;
    uint32_t channels = 0;
    std::vector<int16_t> heard;  // what was played, in order
    std::vector<int16_t> queued;
    uint64_t written = 0;
    uint64_t played = 0;
    uint64_t resets = 0;
    uint64_t openings = 0;        // devices opened on this state so far
    uint64_t retiredPlayed = 0;   // what the one before the last opened had played
    uint64_t retiredWritten = 0;  // and been given
    int device = 0;  // the BASS_Init number it was last made for
    int systemDefault = 0;       // which device the system's default is; a test moves it
    bool toldOfDefault = true;   // told by the system when it moves, or has to look
    uint64_t defaultLooks = 0;   // how often it looked
    uint64_t playedQueries = 0;  // how often the library asked how far it has played

    // Plays the queue up to `frames` frames from the start, or as far as it goes.
    void playTo(uint64_t frames);
    // Plays `frames` more of what it holds, as a sound card does while time passes.
    void playFor(uint64_t frames);
    // Plays up to `frames`, waiting for the mixer to write them as room is made.
    bool hearUpTo(uint64_t frames);
    // Waits until this many frames have been written.
    bool waitForWritten(uint64_t frames);
    // Waits until the library has asked `count` more times how far the device played:
    // it has then seen the device as it is now, and acted on it, several times over.
    bool waitForLooks(uint64_t count);
    std::vector<int16_t> heardSamples();
    void forgetHeard();
    uint64_t playedFrames();
    uint64_t resetCount();
    std::pair<uint32_t, uint32_t> format();  // rate and channels the device was opened with
    void advanceLocked(uint64_t frames);  // with mutex held
};

// Makes BASS_Init open a test device sharing `state` (null: the real devices again).
void useTestDevice(std::shared_ptr<TestDeviceState> state);
