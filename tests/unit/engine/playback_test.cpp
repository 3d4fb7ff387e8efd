// Playing through an output device: what is heard, where the position is, when the end
// message comes, pause, resume, seek, stop, free, volume and format conversion.
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <utility>

#include "engine_test_support.h"
#include "test_device.h"
#include "tests/support/temp_folder.h"

namespace {

// In bytes, as the library counts positions: 176400. The test device counts frames, so its numbers
// are multiplied by 4 before they are compared with a position.
constexpr QWORD kSecond = 44100 * 4;  // engine_pcm16.wav: one second of 44.1 kHz stereo

// Takes frames from fromFrame up to but not including toFrame, and both must lie within samples,
// as nothing checks them. For stereo, 30000 to 44100 copies samples 60000 to 88199.
std::vector<int16_t> slice(const std::vector<int16_t>& samples, size_t fromFrame, size_t toFrame, unsigned channels) {
    return std::vector<int16_t>(samples.begin() + fromFrame * channels, samples.begin() + toFrame * channels);
}

std::vector<int16_t> join(std::vector<int16_t> a, const std::vector<int16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A WAVE file of a sine wave, mono, 16-bit.
std::string sineWave(uint32_t rate, double frequency, double seconds) {
    // Fractions of a frame are dropped: 22050 Hz for 0.5 seconds gives 11025 frames.
    uint32_t frames = uint32_t(rate * seconds);
    std::string data;
    for (uint32_t i = 0; i < frames; ++i) {
        // The peak of 12000 is far below 32767, which leaves room for a resampler to overshoot
        // without clipping.
        int16_t v = int16_t(std::lround(12000 * std::sin(2 * 3.141592653589793 * frequency * i / rate)));
        data.append(reinterpret_cast<const char*>(&v), 2);
    }
    // Copies the number's bytes as they lie in memory, which on Windows is low byte first, as a
    // WAVE file needs it.
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    // The header is 44 bytes, and the size after RIFF leaves out the first 8 of them, hence 36
    // plus the data. 11025 frames make 22050 data bytes and a RIFF size of 22086. One channel of
    // 16 bits is 2 bytes a frame, which gives the byte rate. Tests that compare samples skip
    // exactly these 44 bytes.
    return "RIFF" + u32(36 + uint32_t(data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) +
           u32(rate * 2) + u16(2) + u16(16) + "data" + u32(uint32_t(data.size())) + data;
}

// On the test device, played only as far as the test says.
class EnginePlayback : public EngineTest {
protected:
    // The test device is in place before the base class sets up, so whatever that starts already
    // finds it. playsAtOnce() is asked here and not in a constructor, where the call would not
    // reach the override in EngineOutput.
    void SetUp() override {
        device_ = std::make_shared<TestDeviceState>();
        device_->playsAtOnce = playsAtOnce();
        useTestDevice(device_);
        EngineTest::SetUp();
    }
    // The reverse order of SetUp: the base class finishes with the library first, and only then is
    // the test device taken away.
    void TearDown() override {
        EngineTest::TearDown();
        useTestDevice(nullptr);
    }
    virtual bool playsAtOnce() const { return false; }

    // Opens the one-second wave, asks for the end message and starts it from the beginning. The
    // sync is set before playing, so even a device that plays at once cannot reach the end first.
    // The number kEndMessage stands where a callback's address would go, and endMessages() counts
    // the arrivals. EXPECT is used because ASSERT does not compile in a function that returns a
    // value.
    HSTREAM playWave(DWORD flags = 0) {
        HSTREAM stream = BASS_StreamCreateFile(FALSE, fixture("engine_pcm16.wav").c_str(), 0, 0, flags);
        EXPECT_NE(stream, 0u) << BASS_ErrorGetCode();
        EXPECT_NE(BASS_ChannelSetSync(stream, kEndSync, 0, reinterpret_cast<SYNCPROC*>(kEndMessage), 0), 0u);
        EXPECT_TRUE(BASS_ChannelPlay(stream, TRUE));
        return stream;
    }
    // Plays what the device holds until the channel is heard up to `frame`.
    void hearUpTo(uint64_t frame) { ASSERT_TRUE(device_->hearUpTo(frame)); }

    std::shared_ptr<TestDeviceState> device_;
    const std::vector<int16_t> wave_ = readSamples(fixture("engine_pcm16.wav.raw"));
};

// On a test device that plays what it is given at once.
class EngineOutput : public EnginePlayback {
protected:
    // These tests need no stepping: they start a stream and wait for its end message.
    bool playsAtOnce() const override { return true; }
};

// On the test device, opened as the system's default.
class EngineOnTheDefault : public EnginePlayback {
protected:
    int device() const override { return -1; }
};

// On the default device: the silent one on machines without sound, which plays in real
// time. Its file lasts three seconds, longer than any wait of a loaded machine.
class EngineSilentDevice : public EngineTest {
protected:
    int device() const override { return -1; }

    static constexpr double kSeconds = 3;
    static constexpr QWORD kLength = QWORD(44100 * kSeconds) * 2;  // mono, 16-bit
    HSTREAM openLong(DWORD flags = 0) {
        if (longWave_.empty()) {
            folder_.write("long.wav", sineWave(44100, 440, kSeconds));
            longWave_ = folder_.file("long.wav");
        }
        HSTREAM stream = BASS_StreamCreateFile(FALSE, longWave_.c_str(), 0, 0, flags);
        EXPECT_NE(stream, 0u) << BASS_ErrorGetCode();
        return stream;
    }
    bool waitUntilHeard(HSTREAM stream) {
        return waitFor([&] { return BASS_ChannelGetPosition(stream) > 0; }, 10000);
    }

    TempFolder folder_;
    std::string longWave_;
};

}  // namespace

TEST_F(EnginePlayback, PositionIsWhatHasBeenHeard) {
    HSTREAM stream = playWave();
    // The device holds a tenth of a second while nothing has been played.
    ASSERT_TRUE(device_->waitForWritten(4000));
    // At least 4000 frames are decoded and written by now, yet none is heard, so a position taken
    // from the decoder would be wrong here.
    EXPECT_EQ(BASS_ChannelGetPosition(stream), 0u);
    hearUpTo(1234);
    // Frame 1234 is byte 4936.
    EXPECT_EQ(BASS_ChannelGetPosition(stream), 1234u * 4);
    hearUpTo(30001);
    EXPECT_EQ(BASS_ChannelGetPosition(stream), 30001u * 4);
    EXPECT_EQ(BASS_ChannelIsActive(stream), DWORD(BASS_ACTIVE_PLAYING));
}

TEST_F(EnginePlayback, EndMessageComesWhenTheLastSampleHasBeenPlayed) {
    HSTREAM stream = playWave();
    hearUpTo(44099);
    // Everything is decoded and with the device, but one frame is still to be heard: the
    // library looks at the device again and again, and sends nothing.
    ASSERT_TRUE(device_->waitForLooks(10));
    EXPECT_EQ(endMessages(), 0);
    EXPECT_EQ(BASS_ChannelIsActive(stream), DWORD(BASS_ACTIVE_PLAYING));
    hearUpTo(44100);
    EXPECT_TRUE(waitFor([&] { return endMessages() == 1; }, 3000));
    EXPECT_EQ(BASS_ChannelIsActive(stream), DWORD(BASS_ACTIVE_STOPPED));
    EXPECT_EQ(BASS_ChannelGetPosition(stream), kSecond);
    // Once: the sync was a one-time sync, and the channel stays ended.
    Sleep(100);
    EXPECT_EQ(endMessages(), 1);
    EXPECT_EQ(compareSamples(slice(device_->heardSamples(), 0, 44100, 2), wave_, 0), "");
}

TEST_F(EnginePlayback, PauseHoldsThePositionAndResumeGoesOnFromIt) {
    HSTREAM stream = playWave();
    hearUpTo(10000);
    ASSERT_TRUE(BASS_ChannelPause(stream));
    EXPECT_EQ(BASS_ChannelIsActive(stream), DWORD(BASS_ACTIVE_PAUSED));
    EXPECT_EQ(BASS_ChannelGetPosition(stream), 10000u * 4);
    device_->playTo(20000);  // whatever the device still holds is not the channel's any more
    // The device is reset some time after the pause call has returned, hence the wait. The
    // position is checked again afterwards, since the reset must not move it either.
    ASSERT_TRUE(waitFor([&] { return device_->resetCount() > 0; }, 3000));
    EXPECT_EQ(BASS_ChannelGetPosition(stream), 10000u * 4);
    // Pausing twice is an error and not a harmless repeat.
    EXPECT_FALSE(BASS_ChannelPause(stream));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOPLAY);

    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    // Channel frame 10000 is heard as device frame resumedAt, so the end lies 34100 frames further
    // on. Had the device stopped at 12000, that would be 46100.
    uint64_t resumedAt = device_->playedFrames();
    hearUpTo(resumedAt + 44100 - 10000);
    EXPECT_TRUE(waitFor([&] { return endMessages() == 1; }, 3000));
    // The first 10,000 frames, then what the device still played of them after the
    // pause, then the rest: nothing of the channel twice and nothing left out.
    std::vector<int16_t> heard = device_->heardSamples();
    // Cuts out what the device played between pause and resume, two samples a frame. With
    // resumedAt at 12000 that is frames 10000 to 11999, and the 10000 before and 34100 after make
    // up the whole wave again.
    heard.erase(heard.begin() + 10000 * 2, heard.begin() + resumedAt * 2);
    EXPECT_EQ(compareSamples(heard, wave_, 0), "");
}

TEST_F(EnginePlayback, SeekWhilePlayingIsHeardAtOnce) {
    HSTREAM stream = playWave();
    hearUpTo(5000);
    ASSERT_TRUE(BASS_ChannelSetPosition(stream, 30000 * 4));
    // The new place is reported straight after the call, before the device has been reset or has
    // played any of it.
    EXPECT_EQ(BASS_ChannelGetPosition(stream), 30000u * 4);
    // The device drops what it held of the old place before anything more is played.
    ASSERT_TRUE(waitFor([&] { return device_->resetCount() > 0; }, 3000));
    // 14100 frames are left after frame 30000, so the device reaches the end at a total of 19100.
    hearUpTo(5000 + 44100 - 30000);
    EXPECT_TRUE(waitFor([&] { return endMessages() == 1; }, 3000));
    // An exact match means that no frame after 4999 of the old place was heard, and that the new
    // place starts precisely at 30000.
    EXPECT_EQ(compareSamples(device_->heardSamples(), join(slice(wave_, 0, 5000, 2), slice(wave_, 30000, 44100, 2)), 0),
              "");
}

TEST_F(EnginePlayback, AVolumeChangeIsHeardAtOnceNotAfterTheDevicesQueue) {
    ASSERT_TRUE(BASS_SetConfig(BASS_CONFIG_MAXVOL, 255));
    playWave();
    hearUpTo(5000);
    ASSERT_TRUE(device_->waitForWritten(5000 + 3000));  // the device holds mixed samples
    ASSERT_TRUE(BASS_SetVolume(51));
    ASSERT_TRUE(waitFor([&] { return device_->resetCount() > 0; }, 3000));
    hearUpTo(5000 + 10000);
    std::vector<int16_t> heard = device_->heardSamples();
    std::vector<int16_t> expected = slice(wave_, 0, 15000, 2);
    for (size_t i = 5000 * 2; i < expected.size(); ++i) expected[i] = int16_t(std::lround(expected[i] * 0.2));
    EXPECT_EQ(compareSamples(slice(heard, 0, 15000, 2), expected, 1), "");
}

// Another device chosen while a song plays: it takes the song up where it was heard, and
// what the old one still held is not heard twice.
TEST_F(EnginePlayback, AnotherDeviceTakesTheSongUpWhereItWasHeard) {
    playWave();
    hearUpTo(10000);
    ASSERT_TRUE(device_->waitForWritten(10000 + 3000));
    ASSERT_TRUE(BASS_SetOutputDevice(2));
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard<std::mutex> lock(device_->mutex);
        return device_->device == 2 && device_->written < 10000;  // made and opened
    }, 3000));
    hearUpTo(44100 - 10000);
    EXPECT_TRUE(waitFor([&] { return endMessages() == 1; }, 3000));
    EXPECT_EQ(compareSamples(slice(device_->heardSamples(), 0, 44100, 2), wave_, 0), "");
    EXPECT_FALSE(BASS_OutputLost());
}

// Headphones plugged in, or another output chosen in the system's settings, mid-song: the
// song goes on where it was heard, on the new default, whether the system tells the
// device or the library has to look (then no more often than every two seconds).
TEST_F(EngineOnTheDefault, TheSongFollowsTheSystemsDefaultAsItMoves) {
    const std::string wave = sineWave(44100, 440, 6.0);
    const size_t total = (wave.size() - 44) / 2;
    for (bool told : {true, false}) {
        SCOPED_TRACE(told ? "told" : "looks");
        {
            std::lock_guard<std::mutex> lock(device_->mutex);
            device_->toldOfDefault = told;
            device_->defaultLooks = 0;
        }
        device_->forgetHeard();
        const int ends = endMessages();
        const DWORD start = GetTickCount();
        HSTREAM stream = BASS_StreamCreateFile(TRUE, wave.data(), 0, wave.size(), 0);
        BASS_ChannelSetSync(stream, kEndSync, 0, reinterpret_cast<SYNCPROC*>(kEndMessage), 0);
        ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
        hearUpTo(20000);
        uint64_t openings;
        {
            std::lock_guard<std::mutex> lock(device_->mutex);
            openings = device_->openings;
            ++device_->systemDefault;
        }
        // Played in time meanwhile, so the song is still on when the library looks.
        ASSERT_TRUE(waitFor([&] {
            device_->playFor(44);
            std::lock_guard<std::mutex> lock(device_->mutex);
            return device_->openings > openings && device_->device == -1;
        }, 5000));
        ASSERT_TRUE(waitFor([&] {
            device_->playFor(4410);
            return endMessages() == ends + 1;
        }, 10000));
        EXPECT_EQ(BASS_ChannelGetPosition(stream), QWORD(wave.size() - 44));
        // Every frame once, in order, across the two devices.
        std::vector<int16_t> heard = device_->heardSamples();
        ASSERT_GE(heard.size(), total);
        EXPECT_EQ(std::memcmp(heard.data(), wave.data() + 44, total * 2), 0);
        EXPECT_FALSE(BASS_OutputLost());
        if (!told) {
            std::lock_guard<std::mutex> lock(device_->mutex);
            EXPECT_GE(device_->defaultLooks, 1u);
            EXPECT_LE(device_->defaultLooks, (GetTickCount() - start) / 2000 + 1);
        }
        BASS_StreamFree(stream);
    }
}

TEST_F(EnginePlayback, SeekWhilePausedStaysPaused) {
    HSTREAM stream = playWave();
    hearUpTo(2000);
    ASSERT_TRUE(BASS_ChannelPause(stream));
    // Half of 176400 bytes is 88200, which is frame 22050.
    ASSERT_TRUE(BASS_ChannelSetPosition(stream, kSecond / 2));
    EXPECT_EQ(BASS_ChannelIsActive(stream), DWORD(BASS_ACTIVE_PAUSED));
    EXPECT_EQ(BASS_ChannelGetPosition(stream), kSecond / 2);
    // Time for the playing thread to start the channel or move it, if the seek had wrongly woken
    // it.
    Sleep(50);
    EXPECT_EQ(BASS_ChannelGetPosition(stream), kSecond / 2);
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    // The 2000 frames heard before the pause plus the 22050 that remain. The device plays nothing
    // while paused here, so there is no stretch to cut out as in the pause test.
    hearUpTo(2000 + 22050);
    EXPECT_TRUE(waitFor([&] { return endMessages() == 1; }, 3000));
    EXPECT_EQ(compareSamples(device_->heardSamples(), join(slice(wave_, 0, 2000, 2), slice(wave_, 22050, 44100, 2)), 0),
              "");
}

TEST_F(EnginePlayback, NoMessageOnceTheSyncIsRemovedOrTheChannelStoppedOrFreed) {
    // The trace shows the way as a number: 0 removes the sync, 1 stops the channel, 2 frees it.
    enum { remove, stop, release } const ways[] = {remove, stop, release};
    for (auto way : ways) {
        SCOPED_TRACE(int(way));
        HSTREAM stream = BASS_StreamCreateFile(FALSE, fixture("engine_pcm16.wav").c_str(), 0, 0, 0);
        HSYNC sync = BASS_ChannelSetSync(stream, kEndSync, 0, reinterpret_cast<SYNCPROC*>(kEndMessage), 0);
        ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
        // The device's count goes on from one round to the next, so the target is set relative to
        // it.
        hearUpTo(device_->playedFrames() + 1000);
        bool done = way == remove ? BASS_ChannelRemoveSync(stream, sync)
                  : way == stop   ? BASS_ChannelStop(stream)
                                  : BASS_StreamFree(stream);
        EXPECT_TRUE(done);
        // Play on past where the file would have ended.
        EXPECT_TRUE(waitFor([&] {
            // Repeated at each poll, because the device can play no more than it has been given so
            // far. With the sync removed this takes the channel to its real end; the stopped
            // channel and the freed one are not playing from the start.
            device_->playTo(~0ull);
            return BASS_ChannelIsActive(stream) != BASS_ACTIVE_PLAYING;
        }, 5000));
        Sleep(100);
        // The count is never reset between rounds, so 0 holds for this way and for those before
        // it.
        EXPECT_EQ(endMessages(), 0);
        // The third way has already freed its stream.
        if (way != release) BASS_StreamFree(stream);
    }
}

TEST_F(EnginePlayback, StopKeepsThePlaceAndRestartGoesBackToTheStart) {
    HSTREAM stream = playWave();
    hearUpTo(7000);
    ASSERT_TRUE(BASS_ChannelStop(stream));
    EXPECT_EQ(BASS_ChannelIsActive(stream), DWORD(BASS_ACTIVE_STOPPED));
    // Stopping keeps frame 7000 as the position; it is the TRUE passed to the next
    // BASS_ChannelPlay that goes back to the start.
    EXPECT_EQ(BASS_ChannelGetPosition(stream), 7000u * 4);
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    EXPECT_EQ(BASS_ChannelGetPosition(stream), 0u);
    EXPECT_EQ(BASS_ChannelIsActive(stream), DWORD(BASS_ACTIVE_PLAYING));
}

TEST_F(EnginePlayback, FreeReleasesTheFile) {
    TempFolder folder;
    // A copy, so that nothing but this stream can be holding the file when it is opened without
    // sharing below.
    folder.write("copy.wav", readBytes(fixture("engine_pcm16.wav")));
    std::string copy = folder.file("copy.wav");
    HSTREAM stream = BASS_StreamCreateFile(FALSE, copy.c_str(), 0, 0, 0);
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    hearUpTo(1000);
    ASSERT_TRUE(BASS_StreamFree(stream));
    // A freed handle gives QWORD(-1), which cannot be taken for a position as 0 could.
    EXPECT_EQ(BASS_ChannelGetPosition(stream), QWORD(-1));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    // Nobody holds the file now: it opens without sharing.
    HANDLE file = CreateFileA(copy.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
}

// The two kinds of channel exclude each other: one opened for decoding refuses to play, and one
// opened for playing refuses to hand out its data.
TEST_F(EnginePlayback, DecodingChannelsDoNotPlay) {
    HSTREAM stream = BASS_StreamCreateFile(FALSE, fixture("engine_pcm16.wav").c_str(), 0, 0, BASS_STREAM_DECODE);
    EXPECT_FALSE(BASS_ChannelPlay(stream, TRUE));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DECODE);
    HSTREAM playing = BASS_StreamCreateFile(FALSE, fixture("engine_pcm16.wav").c_str(), 0, 0, 0);
    char buffer[64];
    EXPECT_EQ(BASS_ChannelGetData(playing, buffer, sizeof buffer), DWORD(-1));
}

TEST_F(EngineOutput, FullVolumeIsBitForBitAndLessScalesTheSamples) {
    // Sets the top of the volume scale, so that 255 means full volume and 128 means 128/255, about
    // 0.502.
    ASSERT_TRUE(BASS_SetConfig(BASS_CONFIG_MAXVOL, 255));
    struct VolumeCase {
        DWORD volume;
        double scale;
    };
    for (VolumeCase c : {VolumeCase{255, 1.0}, VolumeCase{128, 128 / 255.0}, VolumeCase{0, 0.0}}) {
        SCOPED_TRACE(c.volume);
        ASSERT_TRUE(BASS_SetVolume(c.volume));
        // Each round compares from the first sample heard, so what the round before left in the
        // device's record has to go.
        device_->forgetHeard();
        // The messages add up over the rounds; this round's end is one more than the count at its
        // start.
        int ends = endMessages();
        HSTREAM stream = playWave();
        ASSERT_TRUE(waitFor([&] { return endMessages() == ends + 1; }, 5000));
        BASS_StreamFree(stream);
        std::vector<int16_t> heard = device_->heardSamples();
        // The device may have played more than the file, so anything past the wave's length is cut
        // off. Hearing less is a failure.
        ASSERT_GE(heard.size(), wave_.size());
        heard.resize(wave_.size());
        std::vector<int16_t> expected(wave_.size());
        // A sample of 10000 at volume 128 becomes 5019.6 and is rounded to 5020. The comparison
        // allows one unit for other ways of rounding, but none at full volume, where the samples
        // must pass through untouched.
        for (size_t i = 0; i < wave_.size(); ++i) expected[i] = int16_t(std::lround(wave_[i] * c.scale));
        EXPECT_EQ(compareSamples(heard, expected, c.scale == 1.0 ? 0 : 1), "");
    }
    EXPECT_FALSE(BASS_SetVolume(256));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
}

TEST_F(EngineOutput, TheDeviceTakesTheChannelsOwnFormat) {
    std::string wave = sineWave(22050, 1000, 0.5);
    HSTREAM stream = BASS_StreamCreateFile(TRUE, wave.data(), 0, wave.size(), 0);
    BASS_ChannelSetSync(stream, kEndSync, 0, reinterpret_cast<SYNCPROC*>(kEndMessage), 0);
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    ASSERT_TRUE(waitFor([&] { return endMessages() == 1; }, 5000));
    // The rate and channel count the device was opened with are the file's own, 22050 Hz mono, and
    // not the 44.1 kHz stereo of the other fixtures.
    EXPECT_EQ(device_->format(), std::make_pair(22050u, 1u));
    std::vector<int16_t> heard = device_->heardSamples();
    heard.resize(11025);
    std::vector<int16_t> expected(11025);
    // Past the 44-byte header the file's data are the expected samples as they stand.
    std::memcpy(expected.data(), wave.data() + 44, 11025 * 2);
    EXPECT_EQ(compareSamples(heard, expected, 0), "");
}

TEST_F(EngineOutput, AFormatTheDeviceRefusesIsResampledCleanly) {
    // Has to be set before playing starts, as the format is settled with the device then. The
    // file's 22050 Hz mono is converted to the 44100 Hz stereo checked below.
    device_->onlyCdFormat = true;
    std::string wave = sineWave(22050, 1000, 0.5);
    HSTREAM stream = BASS_StreamCreateFile(TRUE, wave.data(), 0, wave.size(), 0);
    BASS_ChannelSetSync(stream, kEndSync, 0, reinterpret_cast<SYNCPROC*>(kEndMessage), 0);
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    ASSERT_TRUE(waitFor([&] { return endMessages() == 1; }, 5000));
    EXPECT_EQ(device_->format(), std::make_pair(44100u, 2u));
    std::vector<int16_t> heard = device_->heardSamples();
    // Half a second at the new rate is 22050 frames of two channels.
    ASSERT_GE(heard.size(), 22050u * 2);
    // Away from the edges both channels follow the sine at the new rate closely.
    double signal = 0, noise = 0;
    // The first 1000 and last 1050 frames are left out, because near the edges a resampler lacks
    // neighbouring samples to work from.
    for (size_t i = 1000; i < 21000; ++i) {
        // The sine is worked out again at 44100 Hz and left unrounded, so rounding counts as noise
        // too. So does delay: a shift of one frame alone would bring the ratio down to about 17
        // dB.
        double ideal = 12000 * std::sin(2 * 3.141592653589793 * 1000 * i / 44100.0);
        for (int c = 0; c < 2; ++c) {
            double error = heard[2 * i + c] - ideal;
            signal += ideal * ideal;
            noise += error * error;
        }
    }
    // 60 dB means that the error has less than a millionth of the signal's power, an average error
    // of about 8 units for a peak of 12000.
    EXPECT_GT(10 * std::log10(signal / noise), 60);
}

TEST_F(EngineOutput, ADeviceThatFailsGivesWayToTheSilentOne) {
    enum { refusesToOpen, failsWhilePlaying } const ways[] = {refusesToOpen, failsWhilePlaying};
    for (auto way : ways) {
        SCOPED_TRACE(int(way));
        {
            // The playing thread uses this state as well, so it changes under the device's lock.
            // The block ends before playWave(), so the lock is not held while the stream starts.
            std::lock_guard<std::mutex> lock(device_->mutex);
            device_->opens = way != refusesToOpen;
            // The failure comes after 10000 frames; ~0ull puts it out of reach for the round in
            // which the device does not open at all.
            device_->failsAfter = way == failsWhilePlaying ? 10000 : ~0ull;
        }
        int ends = endMessages();
        HSTREAM stream = playWave();
        DWORD start = GetTickCount();
        ASSERT_TRUE(waitFor([&] { return endMessages() == ends + 1; }, 10000));
        // The rest of the second was played in time, by the silent device.
        EXPECT_GE(GetTickCount() - start, 500u);
        // The position counts on to the end of the file across the change of device.
        EXPECT_EQ(BASS_ChannelGetPosition(stream), kSecond);
        BASS_StreamFree(stream);
        // The library is started afresh, so that the next round tries the test device again. After
        // the last round it is running, as SetUp left it.
        BASS_Free();
        ASSERT_TRUE(BASS_Init(0, 44100, 0, window(), nullptr));
    }
}

// Unplugged, or its sound server gone: the song goes on in time on the silent device, the
// library says so, and the device is taken again, from where the song is, once it opens.
TEST_F(EngineOutput, ADeviceLostWhilePlayingIsTakenAgainWhenItOpens) {
    std::string wave = sineWave(44100, 440, 6.0);
    {
        std::lock_guard<std::mutex> lock(device_->mutex);
        device_->failsAfter = 20000;
    }
    HSTREAM stream = BASS_StreamCreateFile(TRUE, wave.data(), 0, wave.size(), 0);
    BASS_ChannelSetSync(stream, kEndSync, 0, reinterpret_cast<SYNCPROC*>(kEndMessage), 0);
    EXPECT_FALSE(BASS_OutputLost());
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    ASSERT_TRUE(waitFor([] { return BASS_OutputLost() != FALSE; }, 3000));
    {
        std::lock_guard<std::mutex> lock(device_->mutex);
        device_->opens = false;  // still gone when the library first tries again
        device_->failsAfter = ~0ull;
    }
    // Time goes on, at the pace of playing.
    QWORD before = BASS_ChannelGetPosition(stream);
    Sleep(500);
    QWORD after = BASS_ChannelGetPosition(stream);
    EXPECT_GT(after, before + 44100 * 2 * 3 / 10);
    EXPECT_LT(after, before + 44100 * 2 * 8 / 10);
    Sleep(2500);
    EXPECT_TRUE(BASS_OutputLost());
    const size_t heardBefore = device_->heardSamples().size();
    {
        std::lock_guard<std::mutex> lock(device_->mutex);
        device_->opens = true;
    }
    ASSERT_TRUE(waitFor([] { return BASS_OutputLost() == FALSE; }, 3000));
    ASSERT_TRUE(waitFor([&] { return endMessages() == 1; }, 5000));
    EXPECT_EQ(BASS_ChannelGetPosition(stream), QWORD(wave.size() - 44));
    // The device took the song up where it was and played it to its end, once: what it
    // heard since, but the silence that pads its last block, is the song's last part.
    std::vector<int16_t> heard = device_->heardSamples();
    std::vector<int16_t> since(heard.begin() + heardBefore, heard.end());
    const size_t total = (wave.size() - 44) / 2;
    ASSERT_GT(since.size(), 882u);
    ASSERT_LT(since.size(), total);
    bool found = false;
    for (size_t pad = 0; pad < 882 && !found; ++pad) {
        const size_t frames = since.size() - pad;
        found = std::memcmp(since.data(), wave.data() + 44 + (total - frames) * 2, frames * 2) == 0;
    }
    EXPECT_TRUE(found);
}

TEST_F(EngineSilentDevice, AFileEndsAfterItsLengthWithOneMessage) {
    HSTREAM stream = openLong(BASS_STREAM_PRESCAN);
    ASSERT_NE(BASS_ChannelSetSync(stream, kEndSync, 0, reinterpret_cast<SYNCPROC*>(kEndMessage), 0), 0u);
    DWORD start = GetTickCount();
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    ASSERT_TRUE(waitUntilHeard(stream));
    EXPECT_LT(BASS_ChannelGetPosition(stream), kLength);
    ASSERT_TRUE(waitFor([&] { return endMessages() >= 1; }, 20000));
    // Never sooner than the file lasts; later only by the mixer's wake-ups.
    DWORD elapsed = GetTickCount() - start;
    EXPECT_GE(elapsed, 2900u);
    EXPECT_LE(elapsed, 8000u);
    Sleep(200);
    EXPECT_EQ(endMessages(), 1);
    EXPECT_EQ(BASS_ChannelGetPosition(stream), kLength);
}

TEST_F(EngineSilentDevice, NoMessageFromAChannelStoppedOrWithItsSyncRemoved) {
    // Three at once: one as it is, one whose sync goes, one stopped. Only the first ends
    // with a message.
    HSTREAM streams[3];
    HSYNC syncs[3];
    for (int i = 0; i < 3; ++i) {
        streams[i] = openLong();
        syncs[i] = BASS_ChannelSetSync(streams[i], kEndSync, 0, reinterpret_cast<SYNCPROC*>(kEndMessage), 0);
        ASSERT_NE(syncs[i], 0u);
    }
    for (HSTREAM stream : streams) ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    for (HSTREAM stream : streams) ASSERT_TRUE(waitUntilHeard(stream));
    ASSERT_TRUE(BASS_ChannelRemoveSync(streams[1], syncs[1]));
    ASSERT_TRUE(BASS_ChannelStop(streams[2]));
    ASSERT_TRUE(waitFor([&] { return BASS_ChannelIsActive(streams[0]) == BASS_ACTIVE_STOPPED &&
                                     BASS_ChannelIsActive(streams[1]) == BASS_ACTIVE_STOPPED; },
                        20000));
    Sleep(300);
    EXPECT_EQ(endMessages(), 1);
}

TEST_F(EngineSilentDevice, PausedTimeDoesNotCount) {
    HSTREAM stream = openLong();
    BASS_ChannelSetSync(stream, kEndSync, 0, reinterpret_cast<SYNCPROC*>(kEndMessage), 0);
    DWORD start = GetTickCount();
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    ASSERT_TRUE(waitUntilHeard(stream));
    ASSERT_TRUE(BASS_ChannelPause(stream));
    QWORD held = BASS_ChannelGetPosition(stream);
    EXPECT_LT(held, kLength);
    Sleep(1000);
    EXPECT_EQ(BASS_ChannelGetPosition(stream), held);
    EXPECT_EQ(endMessages(), 0);
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    ASSERT_TRUE(waitFor([&] { return endMessages() == 1; }, 20000));
    EXPECT_GE(GetTickCount() - start, 3900u);
}

TEST_F(EngineOutput, CallsFromManyThreadsAtOnce) {
    // Other threads read positions while this one opens, plays, seeks, pauses and frees.
    std::atomic<DWORD> current{0};
    // Set once the rounds are over; atomic, like current, because the readers look at both without
    // a lock.
    std::atomic<bool> done{false};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            while (!done) {
                // Read once a pass, so the calls below ask about the same channel. It may be freed
                // between any two of them, so the results mean nothing here: what counts is that
                // no call crashes or hangs.
                DWORD channel = current;
                BASS_ChannelGetPosition(channel);
                BASS_ChannelIsActive(channel);
                BASS_ChannelBytes2Seconds(channel, BASS_ChannelGetLength(channel));
            }
        });
    }
    const char* files[] = {"engine_pcm16.wav", "engine_cbr.mp3", "engine_q5.ogg"};
    for (int round = 0; round < 60; ++round) {
        HSTREAM stream = BASS_StreamCreateFile(FALSE, fixture(files[round % 3]).c_str(), 0, 0, 0);
        ASSERT_NE(stream, 0u);
        current = stream;
        BASS_ChannelSetSync(stream, kEndSync, 0, reinterpret_cast<SYNCPROC*>(kEndMessage), 0);
        EXPECT_TRUE(BASS_ChannelPlay(stream, TRUE));
        // Scatters the seeks below frame 40000: round 1 goes to 997, and round 59 to 58823 - 40000
        // = 18823.
        EXPECT_TRUE(BASS_ChannelSetPosition(stream, QWORD(round * 997 % 40000) * 4));
        BASS_ChannelPause(stream);
        EXPECT_TRUE(BASS_ChannelPlay(stream, FALSE));
        // Sleeping in odd rounds varies how far playing has got when the stream is freed.
        if (round % 2) Sleep(1);
        EXPECT_TRUE(BASS_StreamFree(stream));
    }
    // Must come before the joins, since the readers loop until they see it.
    done = true;
    for (auto& reader : readers) reader.join();
}

// Uses no fixture, as the first checks need a library that has not been started. The steps build
// on one another and cannot be reordered.
TEST(EngineLifecycle, StartingAndStopping) {
    EXPECT_EQ(BASS_GetVersion() >> 16, 0x0203u);
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, fixture("engine_pcm16.wav").c_str(), 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    EXPECT_FALSE(BASS_Init(-2, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);
    EXPECT_FALSE(BASS_Init(99, 44100, 0, nullptr, nullptr));  // no such system device
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    // A call that succeeds clears the error left by the failed ones before it.
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);
    EXPECT_FALSE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
    // Freeing the library frees its channels, playing or not.
    HSTREAM stream = BASS_StreamCreateFile(FALSE, fixture("engine_pcm16.wav").c_str(), 0, 0, 0);
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    EXPECT_TRUE(BASS_Free());
    EXPECT_FALSE(BASS_Free());
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    // Starting again does not bring old handles back: the stream freed along with the library
    // stays invalid.
    EXPECT_EQ(BASS_ChannelGetPosition(stream), QWORD(-1));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    EXPECT_TRUE(BASS_Free());
}

namespace {
// A global, because the callback is a plain function. Each test that uses it has to set it to 0
// first.
int callbackEnds = 0;
// Adds the user value given to BASS_ChannelSetSync, so with 1 it counts calls and also shows that
// the value arrives.
void CALLBACK countEnd(HSYNC, DWORD, DWORD, DWORD user) { callbackEnds += int(user); }
}  // namespace

TEST_F(EngineOutput, ADecodingChannelsEndSyncFiresWhenItsDataRunsOut) {
    callbackEnds = 0;
    HSTREAM stream = BASS_StreamCreateFile(FALSE, fixture("engine_pcm16.wav").c_str(), 0, 0, BASS_STREAM_DECODE);
    ASSERT_NE(BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, countEnd, 1), 0u);
    EXPECT_EQ(BASS_ChannelSetSync(stream, 1, 0, countEnd, 1), 0u);  // only the end is a sync here
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLTYPE);
    // 88196 samples are 176392 bytes, 8 short of the file. The first pull therefore stops two
    // frames before the end, and the second takes those two and meets it.
    std::vector<int16_t> piece(44100 * 2 - 4);
    BASS_ChannelGetData(stream, piece.data(), DWORD(piece.size() * 2));
    EXPECT_EQ(callbackEnds, 0);
    BASS_ChannelGetData(stream, piece.data(), DWORD(piece.size() * 2));
    // Checked without waiting: on a decoding channel the callback has already run when
    // BASS_ChannelGetData returns.
    EXPECT_EQ(callbackEnds, 1);
    // Asking again after the end is an error and does not fire the sync a second time.
    EXPECT_EQ(BASS_ChannelGetData(stream, piece.data(), 4), DWORD(-1));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ENDED);
    EXPECT_EQ(callbackEnds, 1);
    // Not a one-time sync: played through again, it fires again.
    ASSERT_TRUE(BASS_ChannelSetPosition(stream, 0));
    decodeAll(stream);
    EXPECT_EQ(callbackEnds, 2);
}

// The mixer lets go of the engine's lock before it writes: a seek's or BASS_Free's wake can
// come in that moment, before the device waits, and must still cut the wait short.
TEST(SilentDeviceWake, AWakeJustBeforeAWriteStillInterruptsIt) {
    std::unique_ptr<engine::OutputDevice> device = engine::makeSilentDevice();
    ASSERT_TRUE(device->open(44100, 2));
    const size_t tenSeconds = 441000;
    std::vector<int16_t> samples(tenSeconds * 2);
    ASSERT_EQ(device->write(samples.data(), tenSeconds), engine::OutputDevice::Write::accepted);
    device->wake();
    EXPECT_EQ(device->write(samples.data(), 882), engine::OutputDevice::Write::interrupted);
    device->reset();
    EXPECT_EQ(device->write(samples.data(), 882), engine::OutputDevice::Write::accepted);
}
