// Gapless playback through the lists and the Player, on the silent device: the song that
// follows is opened ahead and takes over at the end, shown when it is heard; changes of
// the order, Stop and another format are followed; with the setting off, or an audio
// library without the call, songs change as they always did. (That the samples join
// exactly is the audio library's own test.)
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "engine/include/bass.h"
#include "player/player.h"
#include "settings/settings.h"
#include "tests/ui/played_songs.h"
#include "tests/ui/ui_app.h"

namespace {

bool queuedIs(const std::string& name) {
    const std::string path = player->queued.path;
    return player->queued.channel != 0 && path.size() > name.size() &&
           path.compare(path.size() - name.size() - 1, std::string::npos, "\\" + name) == 0;
}

class Gapless : public ::testing::Test {
protected:
    void SetUp() override {
        app_ = std::make_unique<UiApp>(songs_.temp.path());
        ASSERT_EQ(app_->result(), 0);
        settings->MP = 1;
        settings->GP = 1;
    }
    Songs songs_{3};
    std::unique_ptr<UiApp> app_;
};

TEST_F(Gapless, TheNextSongIsOpenedAheadAndTakesOverWhenItIsHeard) {
    start("0.wav");
    ASSERT_TRUE(pumpUntil([] { return queuedIs("1.wav"); }));
    const uint32_t next = player->queued.channel;
    // Not heard yet: the panel and the lists still show the first song.
    EXPECT_EQ(BASS_ChannelGetPosition(next), 0u);
    EXPECT_EQ(std::string(listPanel->playingName), "0.wav");
    int32_t heardMs = -1;
    ASSERT_TRUE(nextTrackStarts(&heardMs));
    EXPECT_EQ(player->channel, next);
    EXPECT_EQ(std::string(listPanel->playingName), "1.wav");
    EXPECT_EQ(player->nowPlaying.state, 1);
    // Shown while the new song is heard (the panel's next tick), not when it ends: how
    // soon within it depends on the machine's load.
    EXPECT_GE(heardMs, 0);
    EXPECT_LT(heardMs, 1000);
    EXPECT_EQ(player->queued.channel, 0u);
    // And on through the order, wrapping.
    ASSERT_TRUE(nextTrackStarts());
    ASSERT_TRUE(nextTrackStarts());
    EXPECT_EQ(std::string(listPanel->playingName), "0.wav");
}

TEST_F(Gapless, AChangeOfModeOrOrderIsFollowedAndStopLeavesNothingQueued) {
    start("0.wav");
    ASSERT_TRUE(pumpUntil([] { return queuedIs("1.wav"); }));
    const uint32_t first = player->queued.channel;
    settings->MP = 2;  // one-song repeat: the same song follows
    ASSERT_TRUE(pumpUntil([] { return queuedIs("0.wav"); }));
    EXPECT_EQ(BASS_ChannelIsActive(first), DWORD(BASS_ACTIVE_STOPPED));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);  // freed
    ASSERT_TRUE(nextTrackStarts());
    EXPECT_EQ(std::string(listPanel->playingName), "0.wav");
    // The order dropped: nothing follows.
    ASSERT_TRUE(pumpUntil([] { return player->queued.channel != 0; }));
    listPanel->resetPlaying();
    EXPECT_EQ(player->queued.channel, 0u);
    ASSERT_TRUE(nextTrackStarts());
    EXPECT_EQ(player->nowPlaying.state, 0);
    // Stop takes the queued song with the playing one.
    settings->MP = 1;
    start("1.wav");
    ASSERT_TRUE(pumpUntil([] { return queuedIs("2.wav"); }));
    const uint32_t queued = player->queued.channel;
    listPanel->stopPlaying();
    EXPECT_EQ(player->queued.channel, 0u);
    EXPECT_EQ(BASS_ChannelIsActive(queued), DWORD(BASS_ACTIVE_STOPPED));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

TEST_F(Gapless, AnotherFormatTheSettingOffOrAnOlderLibraryChangeSongsAsBefore) {
    makeWave(songs_.temp.file("1.wav"), 1.0, 22050);  // another rate
    start("0.wav");
    ASSERT_TRUE(pumpUntil([] { return player->queued.path[0] != '\0'; }));
    EXPECT_EQ(player->queued.channel, 0u);
    ASSERT_TRUE(nextTrackStarts());
    EXPECT_EQ(std::string(listPanel->playingName), "1.wav");

    for (bool settingOff : {true, false}) {
        SCOPED_TRACE(settingOff ? "setting off" : "no such call");
        settings->GP = settingOff ? 0 : 1;
        BASS_CHANNELPLAYAFTER_PROC* playAfter = player->playAfter;
        if (!settingOff) player->playAfter = nullptr;
        start("2.wav");
        for (int i = 0; i < 2; ++i) {
            const uint32_t sync = player->endSync;
            ASSERT_TRUE(pumpUntil([sync] {
                EXPECT_EQ(player->queued.channel, 0u);
                return player->endSync != sync;
            }));
        }
        EXPECT_EQ(std::string(listPanel->playingName), "1.wav");
        EXPECT_EQ(player->nowPlaying.state, 1);
        player->playAfter = playAfter;
        listPanel->stopPlaying();
    }
}

}  // namespace
