// Loudness normalisation where it is heard: WAVE files of one sample value, tagged by the
// fixture script, played by the Player into a test device of the audio library linked in
// here, whose heard samples must be the value scaled by exactly the chosen gain, for the
// loaded track and for the one queued to follow it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "engine/include/bass.h"
#include "player_harness.h"
#include "settings/settings.h"
#include "test_files.h"
#include "tests/unit/engine/test_device.h"

namespace {

constexpr int16_t kLevel = 8000;
constexpr uint64_t kSongFrames = 6 * 44100;  // the level files' length

// The sample the mix makes of one at a factor: the library scales in 16.16 steps.
int16_t scaled(int16_t sample, double factor) {
    const int64_t gain = int64_t(double(float(factor)) * 65536 + 0.5);
    const int64_t v = (sample * gain + 0x8000) >> 16;
    return int16_t(v > 32767 ? 32767 : v);
}

double factorOf(double db) { return std::pow(10.0, db / 20); }

bool shuffledList(void*, HWND) { return true; }

class PlayerLoudness : public ::testing::Test {
protected:
    void SetUp() override {
        device->playsAtOnce = false;
        useTestDevice(device);
        h = std::make_unique<PlayerHarness>();
        h->installLibraries();
        ASSERT_EQ(h->startUp(), 0);
        // The calls of the library linked in here, not of the DLL beside the program.
        h->p().setGain = BASS_ChannelSetGain;
        h->p().playAfter = BASS_ChannelPlayAfter;
        h->p().setVolume(255);
    }
    void TearDown() override {
        h.reset();
        useTestDevice(nullptr);
    }

    void play(const char* name) {
        FileInfoBlock block = PlayerHarness::blockFor(fixture(name), kFileFormatWave);
        ASSERT_EQ(h->p().play(name, &block, mainWindow->mainWnd), 0);
    }
    // The last sample heard after a few more blocks of the loaded track.
    int16_t heardNow() {
        EXPECT_TRUE(device->hearUpTo(device->playedFrames() + 4 * 882));
        const std::vector<int16_t> heard = device->heardSamples();
        return heard.empty() ? 0 : heard.back();
    }

    std::shared_ptr<TestDeviceState> device = std::make_shared<TestDeviceState>();
    std::unique_ptr<PlayerHarness> h;
};

TEST_F(PlayerLoudness, EachModeAndGainScalesWhatIsHeardByExactlyItsFactor) {
    struct Case {
        const char* name;
        const char* file;
        int8_t mode, preamp, untagged;
        bool shuffled;
        double db;  // of the tags: track -6 peak 0.5, album -3 peak 0.6
    };
    const Case cases[] = {
        {"off", "loud_level.wav", kLoudnessOff, 6, 6, false, 0},
        {"track", "loud_level.wav", kLoudnessTrack, 0, 0, false, -6},
        {"album", "loud_level.wav", kLoudnessAlbum, 0, 0, false, -3},
        {"auto, the list in order", "loud_level.wav", kLoudnessAuto, 0, 0, false, -3},
        {"auto, the list shuffled", "loud_level.wav", kLoudnessAuto, 0, 0, true, -6},
        {"album without an album gain", "loud_level_track.wav", kLoudnessAlbum, 0, 0, false, -6},
        {"pre-amp", "loud_level.wav", kLoudnessTrack, 4, -9, false, -2},
        {"untagged", "loud_level_untagged.wav", kLoudnessTrack, 4, -5, false, -5},
        {"untagged, off", "loud_level_untagged.wav", kLoudnessOff, 0, -5, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings->RG = c.mode;
        settings->RA = c.preamp;
        settings->RU = c.untagged;
        h->p().events.shuffled = c.shuffled ? shuffledList : nullptr;
        play(c.file);
        EXPECT_EQ(heardNow(), scaled(kLevel, factorOf(c.db)));
        EXPECT_NEAR(h->p().loudness.db, c.db, 1e-6);
        h->p().stop();
    }
}

TEST_F(PlayerLoudness, AFullScaleSongWithSixDbMoreNeverClips) {
    settings->RG = kLoudnessTrack;
    settings->RA = 6;
    play("loud_level_hot.wav");  // every sample 32767, tagged +6 dB with a peak of 1.0
    EXPECT_EQ(heardNow(), 32767);
    EXPECT_TRUE(h->p().loudness.capped);
    EXPECT_DOUBLE_EQ(h->p().loudness.factor, 1.0);
}

TEST_F(PlayerLoudness, NewSettingsRescaleTheSongThatPlays) {
    play("loud_level.wav");
    EXPECT_EQ(heardNow(), kLevel);
    settings->RG = kLoudnessTrack;
    h->p().applyLoudnessSettings();
    EXPECT_NEAR(h->p().loudness.db, -6, 1e-6);
    // What the device was given before is heard out first.
    const int16_t expected = scaled(kLevel, factorOf(-6));
    for (int i = 0; i < 100 && heardNow() != expected; ++i) {}
    EXPECT_EQ(heardNow(), expected);
    settings->RG = kLoudnessOff;
    h->p().applyLoudnessSettings();
    for (int i = 0; i < 100 && heardNow() != kLevel; ++i) {}
    EXPECT_EQ(heardNow(), kLevel);
}

TEST_F(PlayerLoudness, TheQueuedSongIsHeardAtItsOwnGain) {
    settings->RG = kLoudnessTrack;
    settings->RU = -5;
    play("loud_level_untagged.wav");
    FileInfoBlock next = PlayerHarness::blockFor(fixture("loud_level.wav"), kFileFormatWave);
    ASSERT_TRUE(h->p().queueNext(next));
    ASSERT_TRUE(device->hearUpTo(kSongFrames + 44100));
    const std::vector<int16_t> heard = device->heardSamples();
    ASSERT_GE(heard.size(), size_t(kSongFrames + 44100) * 2);
    // The frames on either side of the join, each at its song's gain.
    EXPECT_EQ(heard[kSongFrames * 2 - 1], scaled(kLevel, factorOf(-5)));
    EXPECT_EQ(heard[kSongFrames * 2], scaled(kLevel, factorOf(-6)));
    EXPECT_EQ(heard.back(), scaled(kLevel, factorOf(-6)));
    // Taken over at the end of the song before, as the list does it, it keeps its gain.
    const uint32_t queued = h->p().queued.channel;
    h->p().releaseFinished();
    ASSERT_EQ(h->p().play("loud_level.wav", &next, mainWindow->mainWnd), 0);
    EXPECT_EQ(h->p().channel, queued);
    EXPECT_NEAR(h->p().loudness.db, -6, 1e-6);
    EXPECT_EQ(heardNow(), scaled(kLevel, factorOf(-6)));
}

}  // namespace
