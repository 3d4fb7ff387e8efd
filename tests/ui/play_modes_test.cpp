// What plays next, with one-second songs on the silent device: the play modes through
// the explorer list, next and previous, and ends of tracks that must not count (a late
// end message of a song already replaced, a sequencer notification of another device).
#include <gtest/gtest.h>
#include <windows.h>
#include <mmsystem.h>

#include <cstring>
#include <string>
#include <vector>

#include "player/mci_sequencer.h"
#include "player/player.h"
#include "player/random.h"
#include "settings/settings.h"
#include "tests/ui/played_songs.h"
#include "tests/ui/ui_app.h"

namespace {

// Compares the recorded row with where the list shows that name now, so it is false once the
// explorer has moved to a folder without the song, even while the song still plays.
bool playing(const std::string& name) {
    return player->nowPlaying.state == 1 && listPanel->playingName == name &&
           listPanel->playingIndex == rowNamed(name);
}

// A copy of the rows in slot order, so it can still be compared after the player has changed or
// freed its own array.
std::vector<int> orderRows() {
    std::vector<int> rows;
    for (int i = 0; i < listPanel->orderCount; ++i) rows.push_back(listPanel->order[i].index);
    return rows;
}

// The fields must be cleared together. The index goes to -1 because 0 is a valid row.
void expectNothingPlaying() {
    EXPECT_EQ(player->nowPlaying.state, 0);
    EXPECT_EQ(player->channelType, 0u);
    EXPECT_EQ(listPanel->playingList, 0);
    EXPECT_EQ(listPanel->playingIndex, -1);
    EXPECT_STREQ(listPanel->playingName, "");
}

TEST(PlayModes, RepeatWrapsFromTheLastSongToTheFirst) {
    Songs songs(3);
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    // Set before the double click, since that is what builds the order and starts the song under
    // this mode.
    settings->MP = 1;
    start("2.wav");
    ASSERT_TRUE(nextTrackStarts());
    EXPECT_TRUE(playing("0.wav"));
    EXPECT_EQ(listPanel->playingList, 1);
}

TEST(PlayModes, NoRepeatStopsAfterTheSong) {
    Songs songs(3);
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    settings->MP = 0;
    start("1.wav");
    // True here means that playback stopped: the wait also ends when the state falls to 0, so it
    // does not prove that another song began.
    ASSERT_TRUE(nextTrackStarts());
    expectNothingPlaying();
    // Stopping gives up the order array too, not only the marks of the playing row.
    EXPECT_EQ(listPanel->order, nullptr);
}

TEST(PlayModes, OneSongRepeatPlaysTheSameSongWhileNextStillSteps) {
    Songs songs(3);
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    settings->MP = 2;
    start("1.wav");
    // Two rounds, because a repeat that worked only once would pass a single one.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(nextTrackStarts());
        EXPECT_TRUE(playing("1.wav"));
    }
    // An explicit next does not go the way of a song's end: in mode 2 the end stays on 1.wav,
    // while this call moves on to 2.wav.
    listPanel->playNext();
    EXPECT_TRUE(playing("2.wav"));
}

TEST(PlayModes, RandomPlaysEveryOtherSongOnceThenTheFirstAndTheSameOrderAgain) {
    Songs songs(5);
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    settings->MP = 4;
    // The double click draws the shuffle, so the generator has to be seeded before it.
    randomSeed(7);
    start("3.wav");
    const std::vector<int> order = orderRows();
    ASSERT_EQ(order.size(), 5u);
    ASSERT_EQ(order[0], rowNamed("3.wav"));
    // The four others, the user's song, then the shuffled order once more.
    for (int step : {1, 2, 3, 4, 0, 1}) {
        // The steps are slots of the saved order. After slot 4 comes slot 0, and slot 1 again
        // shows that the wrap went on with the same shuffle.
        ASSERT_TRUE(nextTrackStarts());
        EXPECT_EQ(listPanel->playingIndex, order[step]) << "step " << step;
        EXPECT_EQ(player->nowPlaying.state, 1);
    }
    // The rows played after the wrap cover only slots 0 and 1; a new shuffle that happened to keep
    // those two would show up here.
    EXPECT_EQ(orderRows(), order);
}

TEST(PlayModes, NextAndPreviousWrapAtBothEndsInEveryMode) {
    // Thirty seconds keep a song from ending by itself and adding a change of its own between the
    // calls.
    Songs songs(3, 30);
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    for (int mode : {0, 1, 2}) {
        settings->MP = int8_t(mode);
        start("0.wav");
        // 0.wav is in the first slot, so previous has to wrap to 2.wav in the last one, and the
        // next call wraps back the other way.
        listPanel->playPrevious();
        EXPECT_TRUE(playing("2.wav")) << "mode " << mode;
        listPanel->playNext();
        EXPECT_TRUE(playing("0.wav")) << "mode " << mode;
    }
}

TEST(PlayModes, NextWithNothingPlayingOnlyClearsTheState) {
    Songs songs(2, 30);
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    listPanel->playNext();
    expectNothingPlaying();

    // A song that is gone from the disk stops playback instead of being skipped.
    settings->MP = 1;
    start("0.wav");
    // The order was built before the deletion, so its second slot still names 1.wav. Skipping that
    // slot would wrap round to 0.wav, which the check for nothing playing would catch.
    ASSERT_TRUE(DeleteFileA(songs.temp.file("1.wav").c_str()));
    listPanel->playNext();
    expectNothingPlaying();
    listPanel->playNext();
    expectNothingPlaying();
}

TEST(PlayModes, APlayingRowNoLongerInTheOrderMakesNextStartTheSecondSlot) {
    Songs songs(3, 30);
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    settings->MP = 1;
    start("2.wav");
    // No slot holds row 99, so the search for the playing row fails. Starting from 2.wav makes the
    // result telling: an ordinary next would wrap to 0.wav, while the fallback gives 1.wav.
    listPanel->playingIndex = 99;
    listPanel->playNext();
    EXPECT_TRUE(playing("1.wav"));
}

TEST(PlayModes, ASlotWhosePathWouldPassTheLimitIsNotPlayed) {
    Songs songs(2, 30);
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    settings->MP = 1;
    start("0.wav");
    // Guards the access to the second slot below.
    ASSERT_EQ(listPanel->orderCount, 2);
    // With a backslash and "1.wav" the path has 255 + 1 + 5 = 261 characters, more than the 260 of
    // MAX_PATH.
    std::string deep(255, 'd');
    listPanel->order[1].song.setDir(deep);
    listPanel->playNext();
    expectNothingPlaying();
}

TEST(PlayModes, TheOrderPlaysOnAfterTheListLeftItsFolder) {
    Songs songs(3, 30);
    // Made before the app starts, so that the folder is already among the listed rows. Its 0.wav
    // shares a name with a song of the order but not a directory.
    const std::string other = makeFolder(songs.temp.path(), "other");
    makeWave(other + "\\0.wav", 30);
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    settings->MP = 1;
    start("0.wav");
    // The rows the order was made from go, and rows of another folder take their place.
    doubleClickRow(listPanel->explorerView, rowNamed("other"));
    ASSERT_EQ(std::string(listPanel->currentDir), other);
    listPanel->playNext();
    // The helper playing() will not do here, as it looks the name up in the folder now shown. The
    // directory is compared instead, to prove that the song came from the order's own record.
    EXPECT_EQ(player->nowPlaying.state, 1);
    EXPECT_STREQ(listPanel->playingName, "1.wav");
    EXPECT_EQ(std::string(listPanel->playingDir), songs.temp.path());
    EXPECT_FALSE(listPanel->isPlayingRow(ListPanel::ExplorerList, rowNamed("0.wav"))) << "another folder's 0.wav";
}

TEST(PlayModes, ALateEndMessageOfAReplacedSongChangesNothing) {
    Songs songs(3, 30);
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    settings->MP = 1;
    start("0.wav");
    // The sync tells one start from another. An end message carries it as wParam, and only a match
    // with the current value may advance the order.
    const uint32_t oldSync = player->endSync;
    start("1.wav");
    ASSERT_NE(player->endSync, oldSync);
    const std::vector<int> order = orderRows();

    // Posted, not sent, so it waits in the queue as a late message would; nothing is handled until
    // the messages are pumped.
    PostMessageA(player->panel.window, kEndOfTrackMessage, oldSync, 0);
    pumpMessages();
    EXPECT_TRUE(playing("1.wav"));
    EXPECT_EQ(orderRows(), order);

    // The message of the song that plays now does advance.
    PostMessageA(player->panel.window, kEndOfTrackMessage, player->endSync, 0);
    pumpMessages();
    EXPECT_TRUE(playing("2.wav"));
}

// A sequencer of the test's own: this machine has no MIDI output.
constexpr uint32_t kDevice = 41;
// The fake's lambdas capture nothing, so what they record has to live outside them.
uint32_t sequencerStarts = 0;
HWND sequencerNotify = nullptr;
// The entries go by position. The first hands out the device number and a length of 30 seconds;
// the others do nothing, so the song ends only when the test sends a notification.
const SequencerCalls fakeSequencer = {
    [](const char*, HWND notify, uint32_t* lengthMs) -> uint32_t {
        ++sequencerStarts;
        sequencerNotify = notify;
        *lengthMs = 30000;
        return kDevice;
    },
    [](uint32_t) {},
    [](uint32_t, HWND) {},
    [](uint32_t, uint32_t, HWND) {},
    [](uint32_t) {},
    [](uint32_t) {},
    [](uint32_t) -> uint32_t { return 0; },
};

// One track holding only its end.
void makeMidi(const std::string& path) {
    const char bytes[] = "MThd\0\0\0\6\0\0\0\1\0\x60"
                         "MTrk\0\0\0\4\0\xFF\x2F\0";
    // The length is given because the bytes contain zeros, at which a plain C string would be cut
    // off. The 1 taken away is the literal's own terminator.
    makeFile(path, std::string(bytes, sizeof bytes - 1));
}

TEST(PlayModes, OnlyTheSequencerOfTheSongThatPlaysEndsIt) {
    Songs songs(1, 30);
    makeMidi(songs.temp.file("song.mid"));
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    // Swapped in before the song starts, so that the start already goes through the fake, and put
    // back at the end for the tests that follow.
    sequencer = &fakeSequencer;
    settings->MP = 1;
    start("song.mid");
    ASSERT_EQ(sequencerStarts, 1u);
    ASSERT_EQ(player->mciDevice, kDevice);
    EXPECT_EQ(sequencerNotify, listPanel->explorerView);

    HWND view = listPanel->explorerView;
    // Each of the three messages is wrong in one respect: success from another device, then the
    // right device with a result other than success. SendMessageA returns only after the handling,
    // so no pumping is needed.
    SendMessageA(view, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, kDevice + 1);
    SendMessageA(view, MM_MCINOTIFY, MCI_NOTIFY_ABORTED, kDevice);
    SendMessageA(view, MM_MCINOTIFY, MCI_NOTIFY_FAILURE, kDevice);
    EXPECT_TRUE(playing("song.mid"));

    // The order holds just two songs, so the one after song.mid is 0.wav.
    SendMessageA(view, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, kDevice);
    EXPECT_TRUE(playing("0.wav"));
    // The same notification once more, late: the WAVE song is no sequencer's.
    SendMessageA(view, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, kDevice);
    // Had the repeated notification counted, the order would have wrapped back to song.mid.
    EXPECT_TRUE(playing("0.wav"));
    sequencer = &mciSequencer;
}

}  // namespace
