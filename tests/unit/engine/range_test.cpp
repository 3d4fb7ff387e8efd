// A stream cut down to a range, as an image's track plays: what is heard is the reference
// tools' cut of the same range, sample for sample, and the length, positions and end are
// the range's own.
#include <algorithm>

#include "engine_test_support.h"
#include "test_device.h"

namespace {

// Frames 0.4 s to 1.6 s (cue frames 30 and 120) of a 44.1 kHz stereo file, in bytes.
constexpr QWORD kStart = 17640 * 4, kEnd = 70560 * 4;

class EngineRange : public EngineTest {
protected:
    void SetUp() override {
        device_ = std::make_shared<TestDeviceState>();
        useTestDevice(device_);
        EngineTest::SetUp();
        for (const char* plugin : {"bass_plugin\\bassflac.dll", "bass_plugin\\basswv.dll"}) {
            ASSERT_NE(BASS_PluginLoad(shipped(plugin).c_str(), 0), 0u) << plugin;
        }
    }
    void TearDown() override {
        EngineTest::TearDown();
        useTestDevice(nullptr);
    }
    std::shared_ptr<TestDeviceState> device_;
};

TEST_F(EngineRange, ARangePlaysAsTheReferenceCutsItAndEndsAtItsEnd) {
    for (const char* name : {"engine_16.flac", "engine_16.wv", "engine_pcm16.wav"}) {
        SCOPED_TRACE(name);
        const bool wave = std::string(name).find(".wav") != std::string::npos;
        // The WAVE fixture lasts one second: half of the FLAC range.
        const QWORD start = wave ? kStart / 2 : kStart, end = wave ? kEnd / 2 : kEnd;
        device_->forgetHeard();
        const int ends = endMessages();
        HSTREAM stream = BASS_StreamCreateFile(FALSE, fixture(name).c_str(), 0, 0, 0);
        ASSERT_NE(stream, 0u);
        ASSERT_TRUE(BASS_ChannelSetRange(stream, start, end));
        EXPECT_EQ(BASS_ChannelGetLength(stream), end - start);
        EXPECT_EQ(BASS_ChannelGetPosition(stream), 0u);
        ASSERT_NE(BASS_ChannelSetSync(stream, kEndSync, 0, reinterpret_cast<SYNCPROC*>(kEndMessage), 0), 0u);
        ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
        ASSERT_TRUE(waitFor([&] { return endMessages() == ends + 1; }, 5000));
        EXPECT_EQ(BASS_ChannelGetPosition(stream), end - start);
        BASS_StreamFree(stream);

        const std::vector<int16_t> expected = readSamples(fixture(std::string(name) + ".range.raw"));
        ASSERT_EQ(expected.size(), (end - start) / 2);
        std::vector<int16_t> heard = device_->heardSamples();
        ASSERT_GE(heard.size(), expected.size());
        // Past the range only the device's silence.
        EXPECT_TRUE(std::all_of(heard.begin() + expected.size(), heard.end(), [](int16_t s) { return s == 0; }));
        heard.resize(expected.size());
        EXPECT_EQ(compareSamples(heard, expected, 0), "");
    }
}

TEST_F(EngineRange, PositionsAndSeeksCountFromTheRangesStart) {
    for (const std::string name : {"engine_16.flac", "engine_16.wv"}) {
        SCOPED_TRACE(name);
        HSTREAM stream = BASS_StreamCreateFile(FALSE, fixture(name).c_str(), 0, 0, BASS_STREAM_DECODE);
        ASSERT_NE(stream, 0u);
        ASSERT_TRUE(BASS_ChannelSetRange(stream, kStart, kEnd));
        ASSERT_TRUE(BASS_ChannelSetPosition(stream, 44100 * 4));
        EXPECT_EQ(BASS_ChannelGetPosition(stream), QWORD(44100 * 4));
        // What is left: the range's last 0.2 s, then its end.
        const std::vector<int16_t> rest = decodeAll(stream);
        const std::vector<int16_t> expected = readSamples(fixture(name + ".range.raw"));
        ASSERT_EQ(rest.size(), expected.size() - 44100 * 2);
        EXPECT_EQ(compareSamples(rest, std::vector<int16_t>(expected.begin() + 44100 * 2, expected.end()), 0), "");
        EXPECT_FALSE(BASS_ChannelSetPosition(stream, kEnd - kStart + 4));
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_POSITION);
        BASS_StreamFree(stream);
    }
}

TEST_F(EngineRange, AnOpenEndRunsToTheFilesEndAndNonsenseIsRefused) {
    HSTREAM stream = BASS_StreamCreateFile(FALSE, fixture("engine_16.flac").c_str(), 0, 0, BASS_STREAM_DECODE);
    ASSERT_NE(stream, 0u);
    const QWORD whole = BASS_ChannelGetLength(stream);
    struct Refused {
        QWORD start, end;
    };
    for (Refused r : {Refused{kEnd, kStart}, Refused{kStart, kStart}, Refused{whole, ~0ull}, Refused{whole + 4, ~0ull}}) {
        EXPECT_FALSE(BASS_ChannelSetRange(stream, r.start, r.end));
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_POSITION);
    }
    // An end past the file's is the file's end, as a sheet that lies about it.
    ASSERT_TRUE(BASS_ChannelSetRange(stream, kStart, whole + 1000000));
    EXPECT_EQ(BASS_ChannelGetLength(stream), whole - kStart);
    EXPECT_FALSE(BASS_ChannelSetRange(stream, 0, ~0ull));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
    BASS_StreamFree(stream);
    EXPECT_FALSE(BASS_ChannelSetRange(stream, 0, ~0ull));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

}  // namespace
