// One stream queued behind another: the second's first sample follows the first's last
// on the output, with nothing between them and nothing lost, whatever happens at the
// boundary; and the per-channel gain of the mix.
#include <cmath>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "test_device.h"

namespace {

// A 16-bit WAVE file of `samples` (interleaved).
std::string waveOf(const std::vector<int16_t>& samples, uint32_t rate, uint16_t channels) {
    // The integer's bytes are copied as they lie in memory, and WAVE fields are little-endian, so
    // this holds only on a little-endian machine.
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    std::string data(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
    // The RIFF size counts what follows its own eight bytes: 4 for "WAVE", 24 for the fmt chunk, 8
    // for the data header, then the data. For 9973 stereo frames the data is 39892 bytes and the
    // size 39928.
    return "RIFF" + u32(36 + uint32_t(data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(channels) + u32(rate) +
           u32(rate * 2 * channels) + u16(2 * channels) + u16(16) + "data" + u32(uint32_t(data.size())) + data;
}

// A stereo chirp: every sample differs from its neighbours, so a gap, a doubled or a
// lost frame shows.
std::vector<int16_t> chirp(size_t frames) {
    std::vector<int16_t> s(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        double t = double(i) / 44100;
        s[2 * i] = int16_t(std::lround(12000 * std::sin(2 * 3.141592653589793 * (200 + 2000 * t) * t)));
        // The right channel is derived from the left but never equal to it, so swapped or merged
        // channels show too: 12000 on the left gives -5993 on the right. The added 7 keeps the
        // first frame from being all zero, which would look like silence.
        s[2 * i + 1] = int16_t(-s[2 * i] / 2 + 7);
    }
    return s;
}

// Cuts one signal into three in-memory files and runs the engine on a device that plays only as
// far as a test asks, so each test can stop at a chosen frame near a boundary.
class EngineGapless : public EngineTest {
protected:
    void SetUp() override {
        device_ = std::make_shared<TestDeviceState>();
        device_->playsAtOnce = false;
        // The test device goes in before the base fixture sets up and comes out after it has torn
        // down, so the engine has it for its whole run.
        useTestDevice(device_);
        EngineTest::SetUp();
        // Cut inside what would be a device block, at odd places.
        whole_ = chirp(30011);
        // Frame numbers, not samples: part i covers cuts_[i] up to but not including cuts_[i + 1],
        // which gives parts of 9973, 27 and 20011 frames.
        cuts_ = {0, 9973, 10000, 30011};
        for (size_t i = 0; i + 1 < cuts_.size(); ++i) {
            std::vector<int16_t> part(whole_.begin() + cuts_[i] * 2, whole_.begin() + cuts_[i + 1] * 2);
            files_.push_back(waveOf(part, 44100, 2));
        }
    }
    void TearDown() override {
        EngineTest::TearDown();
        useTestDevice(nullptr);
    }
    // The stream reads from files_, which no test changes after SetUp. The sync is given a message
    // number in place of a callback, and endMessages() counts what arrives.
    HSTREAM open(size_t part) {
        HSTREAM s = BASS_StreamCreateFile(TRUE, files_[part].data(), 0, files_[part].size(), 0);
        EXPECT_NE(s, 0u);
        EXPECT_NE(BASS_ChannelSetSync(s, kEndSync, 0, reinterpret_cast<SYNCPROC*>(kEndMessage), 0), 0u);
        return s;
    }
    // Drops what was heard past the wanted frames, such as silence after the end. A shorter
    // recording comes back short, not padded.
    std::vector<int16_t> heardFrames(size_t frames) {
        std::vector<int16_t> heard = device_->heardSamples();
        if (heard.size() > frames * 2) heard.resize(frames * 2);
        return heard;
    }

    std::shared_ptr<TestDeviceState> device_;
    std::vector<int16_t> whole_;
    std::vector<size_t> cuts_;
    std::vector<std::string> files_;
};

TEST_F(EngineGapless, QueuedStreamsPlayAsTheUncutSignal) {
    // Queued at the start, and queued while the first plays, shortly before its end.
    for (bool late : {false, true}) {
        SCOPED_TRACE(late ? "queued late" : "queued early");
        // Play out what the last pass left, then clear the recording. The played count runs on, so
        // targets in this pass are counted from start, while the recording begins at index 0.
        device_->playTo(~0ull);
        device_->forgetHeard();
        const uint64_t start = device_->playedFrames();
        int ends = endMessages();
        HSTREAM a = open(0), b = open(1), c = open(2);
        ASSERT_TRUE(BASS_ChannelPlay(a, TRUE));
        if (late) {
            // Stops at frame 4973 of a, so 5000 are still to be heard when b and c are queued.
            ASSERT_TRUE(device_->hearUpTo(start + cuts_[1] - 5000));
        }
        // The order matters: a must be playing already, since a stream queued behind an idle one
        // starts at once. c then queues behind b, which is itself still waiting.
        ASSERT_TRUE(BASS_ChannelPlayAfter(b, a));
        ASSERT_TRUE(BASS_ChannelPlayAfter(c, b));
        // b, of 27 frames, starts and ends inside one device block.
        EXPECT_EQ(BASS_ChannelIsActive(c), DWORD(BASS_ACTIVE_STOPPED));
        ASSERT_TRUE(device_->hearUpTo(start + cuts_.back()));
        ASSERT_TRUE(waitFor([&] { return endMessages() == ends + 3; }, 5000));
        EXPECT_EQ(compareSamples(heardFrames(whole_.size() / 2), whole_, 0), "");
        for (HSTREAM s : {a, b, c}) BASS_StreamFree(s);
    }
}

TEST_F(EngineGapless, TheQueuedOneWaitsWhileTheFirstIsPausedAtItsEnd) {
    HSTREAM a = open(0), b = open(1), c = open(2);
    ASSERT_TRUE(BASS_ChannelPlay(a, TRUE));
    ASSERT_TRUE(BASS_ChannelPlayAfter(b, a));
    ASSERT_TRUE(BASS_ChannelPlayAfter(c, b));
    // The device holds a's last frames and b's and c's first ones when a is paused.
    ASSERT_TRUE(device_->hearUpTo(cuts_[1] - 20));
    // Frame 10373 lies past all 27 frames of b and 373 frames into c, so the pause has to take
    // back parts of three streams.
    ASSERT_TRUE(device_->waitForWritten(cuts_[1] + 400));
    ASSERT_TRUE(BASS_ChannelPause(a));
    // The device's queue is dropped on the mixing thread; then the others wait again.
    EXPECT_TRUE(waitFor([&] { return BASS_ChannelIsActive(c) == BASS_ACTIVE_STOPPED; }, 2000));
    // Leaves time for a second, unwanted reset to happen before the count is checked.
    Sleep(50);
    EXPECT_EQ(device_->resetCount(), 1u);
    // FALSE resumes where a was heard; TRUE would start it over. The dropped frames were never
    // played, so the target below is still the length of the whole signal.
    ASSERT_TRUE(BASS_ChannelPlay(a, FALSE));
    ASSERT_TRUE(device_->hearUpTo(cuts_.back()));
    EXPECT_EQ(compareSamples(heardFrames(whole_.size() / 2), whole_, 0), "");
    for (HSTREAM s : {a, b, c}) BASS_StreamFree(s);
}

TEST_F(EngineGapless, ASeekBackAtTheEndPlaysOnFromThereBeforeTheQueuedOne) {
    HSTREAM a = open(0), b = open(1);
    ASSERT_TRUE(BASS_ChannelPlay(a, TRUE));
    ASSERT_TRUE(BASS_ChannelPlayAfter(b, a));
    // The device holds a's end and b's start when a is sought back.
    ASSERT_TRUE(device_->hearUpTo(cuts_[1] - 20));
    ASSERT_TRUE(device_->waitForWritten(cuts_[1] + 400));
    const uint64_t seekTo = 5000;
    // Positions are in bytes, 4 to a 16-bit stereo frame, so frame 5000 is byte 20000.
    ASSERT_TRUE(BASS_ChannelSetPosition(a, seekTo * 4));
    ASSERT_TRUE(waitFor([&] { return device_->resetCount() == 1; }, 2000));
    // Read only after the reset, when the old queue is gone: what is heard from this frame on must
    // come from the new place.
    const uint64_t from = device_->playedFrames();
    // 10000 - 5000 = 5000 frames: the last 4973 of a and the 27 of b.
    const uint64_t rest = cuts_[2] - seekTo;  // a from 5000 on, then b
    ASSERT_TRUE(device_->hearUpTo(from + rest));
    std::vector<int16_t> heard = device_->heardSamples();
    ASSERT_GE(heard.size(), (from + rest) * 2);
    std::vector<int16_t> after(heard.begin() + from * 2, heard.begin() + (from + rest) * 2);
    std::vector<int16_t> expected(whole_.begin() + seekTo * 2, whole_.begin() + cuts_[2] * 2);
    EXPECT_EQ(compareSamples(after, expected, 0), "");
    for (HSTREAM s : {a, b}) BASS_StreamFree(s);
}

TEST_F(EngineGapless, AStoppedOrFreedQueuedStreamNeverPlays) {
    for (bool freeIt : {false, true}) {
        SCOPED_TRACE(freeIt ? "freed" : "stopped");
        device_->playTo(~0ull);
        device_->forgetHeard();
        const uint64_t start = device_->playedFrames();
        int ends = endMessages();
        HSTREAM a = open(0), c = open(2);
        ASSERT_TRUE(BASS_ChannelPlay(a, TRUE));
        ASSERT_TRUE(BASS_ChannelPlayAfter(c, a));
        ASSERT_TRUE(device_->hearUpTo(start + 5000));
        ASSERT_TRUE(freeIt ? BASS_StreamFree(c) : BASS_ChannelStop(c));
        ASSERT_TRUE(device_->hearUpTo(start + cuts_[1]));
        ASSERT_TRUE(waitFor([&] { return endMessages() == ends + 1; }, 5000));
        // Gives the mixing thread time to start c wrongly; playing out the device then brings any
        // such samples into the recording.
        Sleep(50);
        device_->playTo(~0ull);
        std::vector<int16_t> heard = device_->heardSamples();
        std::vector<int16_t> first(whole_.begin(), whole_.begin() + cuts_[1] * 2);
        ASSERT_GE(heard.size(), first.size());
        EXPECT_EQ(compareSamples(std::vector<int16_t>(heard.begin(), heard.begin() + first.size()), first, 0), "");
        // Past a's end only silence may follow, so a single nonzero sample means c was heard.
        for (size_t i = first.size(); i < heard.size(); ++i) ASSERT_EQ(heard[i], 0) << i;
        BASS_StreamFree(a);
        if (!freeIt) BASS_StreamFree(c);
    }
}

TEST_F(EngineGapless, OnlyTheSameRateAndChannelsCanFollow) {
    std::vector<int16_t> mono(1000, 100);
    std::string other = waveOf(mono, 44100, 1);
    HSTREAM a = open(0);
    HSTREAM m = BASS_StreamCreateFile(TRUE, other.data(), 0, other.size(), 0);
    EXPECT_FALSE(BASS_ChannelPlayAfter(m, a));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FORMAT);
    EXPECT_FALSE(BASS_ChannelPlayAfter(a, a));
    EXPECT_FALSE(BASS_ChannelPlayAfter(m, 0));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    // Behind one that is not playing: at once.
    HSTREAM b = open(1);
    ASSERT_TRUE(BASS_ChannelPlayAfter(b, a));
    EXPECT_EQ(BASS_ChannelIsActive(b), DWORD(BASS_ACTIVE_PLAYING));
    for (HSTREAM s : {a, b, m}) BASS_StreamFree(s);
}

TEST_F(EngineGapless, AChannelsGainScalesItsSamples) {
    // No steering is needed here: the device plays what it is given, and the end message tells
    // when a is through.
    device_->playsAtOnce = true;
    for (float gain : {0.5f, 1.0f, 1.9952623f, 0.0f}) {
        SCOPED_TRACE(gain);
        device_->playTo(~0ull);
        device_->forgetHeard();
        int ends = endMessages();
        HSTREAM a = open(0);
        ASSERT_TRUE(BASS_ChannelSetGain(a, gain));
        ASSERT_TRUE(BASS_ChannelPlay(a, TRUE));
        ASSERT_TRUE(waitFor([&] { return endMessages() == ends + 1; }, 5000));
        std::vector<int16_t> expected(whole_.begin(), whole_.begin() + cuts_[1] * 2);
        // The expected gain is rounded to steps of 1/65536, so the comparison can be exact; 0.5
        // becomes 32768/65536.
        const double fixed = std::floor(double(gain) * 65536 + 0.5) / 65536;
        for (int16_t& v : expected) {
            // Halves round upwards, also below zero: at gain 0.5 a sample of -3 gives -1.5 and
            // then -1, where lround would give -2.
            double scaled = std::floor(v * fixed + 0.5);
            v = int16_t(scaled > 32767 ? 32767 : scaled < -32768 ? -32768 : scaled);
        }
        EXPECT_EQ(compareSamples(heardFrames(cuts_[1]), expected, 0), "");
        BASS_StreamFree(a);
    }
    HSTREAM a = open(0);
    EXPECT_FALSE(BASS_ChannelSetGain(a, 17.0f));
    EXPECT_FALSE(BASS_ChannelSetGain(a, -1.0f));
    // NaN is neither below nor above a limit, so a check that only looks for values out of range
    // would let it through.
    EXPECT_FALSE(BASS_ChannelSetGain(a, std::nanf("")));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
    BASS_StreamFree(a);
}

}  // namespace
