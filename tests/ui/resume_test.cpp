// Going on with the song that played at exit: the point kept by the exit sequence, the
// next start playing the same row from there, playing or paused as set, and the starts
// that do not: the setting off, the song gone, a start that never got the song playing.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>

#include "app/main_window.h"
#include "formats/resume_point.h"
#include "player/player.h"
#include "tests/ui/playlist_ui.h"
#include "tests/ui/ui_app.h"

namespace {

// Plays a song in one run of the player, ends that run, and starts further runs from what it left
// on disk. playAndExit makes the first UiApp, drops the three songs, plays a row, seeks and exits
// through exitNow, which returns the settings folder's texts as a Kept. startWith turns a Kept,
// altered or not, into the files of the next UiApp. The tests then read the listPanel and player
// globals, which show the state of the running player, so only one UiApp lives at a time.
const std::string kResumeOn = "[RS]\r\n1;\r\n";
const std::string kResumePaused = kResumeOn + "[RP]\r\n1;\r\n";

// What an exit left in the settings folder.
struct Kept {
    std::string settings;
    std::string savedList;
    std::string resume;
};

// Destroying the window runs the exit sequence before DestroyWindow returns, so the files can be
// read right after it. The handle is nulled because it no longer names a window.
Kept exitNow(UiApp& app) {
    DestroyWindow(mainWindow->mainWnd);
    mainWindow->mainWnd = nullptr;
    const TempFolder& folder = app.settingsFolder;
    return {folder.read("quorelplayer.ini"), folder.read("temp.list"), folder.read("resume.txt")};
}

formats::ResumePoint pointOf(const std::string& text) {
    formats::ResumePoint point;
    formats::parseResumePoint(formats::ByteView(text.data(), text.size()), point);
    return point;
}

// The settings come from settingsText and not from kept.settings, so one exit can be resumed under
// different settings with the same list and point.
UiStart startWith(const Kept& kept, const std::string& settingsText) {
    UiStart start;
    start.savedList = kept.savedList;
    start.settingsFile = settingsText;
    start.resumePoint = kept.resume;
    return start;
}

class Resume : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"a.wav", "b.wav", "c.wav"}) makeWave(songs.file(name), 30);
    }
    // Plays the row of list that row gives once the lists are made, moves it to seconds
    // and exits.
    Kept playAndExit(int list, const std::function<int()>& row, double seconds,
                     const std::string& settingsText = kResumeOn) {
        UiStart start;
        start.settingsFile = settingsText;
        UiApp app(songs.path(), nullptr, start);
        EXPECT_EQ(app.result(), 0);
        dropFiles({songs.file("a.wav"), songs.file("b.wav"), songs.file("c.wav")});
        doubleClickRow(list == ListPanel::PlayList ? listPanel->playlistView : listPanel->explorerView, row());
        player->seekTo(seconds);
        // The files are read before app is destroyed at the end of this scope, while its settings
        // folder still stands.
        return exitNow(app);
    }
    // Outlives the runs of a test, so the paths in the saved list and the point still lead to the
    // songs at the next start.
    TempFolder songs;
};

TEST_F(Resume, ThePlaylistRowGoesOnWhereItWasPlayingOrPausedAsSet) {
    const Kept kept = playAndExit(ListPanel::PlayList, [] { return 1; }, 12);
    const formats::ResumePoint point = pointOf(kept.resume);
    EXPECT_EQ(point.list, ListPanel::PlayList);
    EXPECT_EQ(point.row, 1);
    EXPECT_EQ(point.path, songs.file("b.wav"));
    // 12 seconds are 12000 ms; the song plays on between the seek and the exit, hence the margin.
    EXPECT_NEAR(point.positionMs, 12000, 1000);
    EXPECT_FALSE(point.startNoted);

    struct Case {
        const char* why;
        std::string settingsText;
        int state;
    };
    for (const Case& c : {Case{"playing", kResumeOn, 1}, Case{"paused", kResumePaused, 2}}) {
        SCOPED_TRACE(c.why);
        UiApp again(songs.path(), nullptr, startWith(kept, c.settingsText));
        ASSERT_EQ(again.result(), 0);
        EXPECT_EQ(listPanel->playingList, ListPanel::PlayList);
        EXPECT_EQ(listPanel->playingIndex, 1);
        EXPECT_EQ(player->nowPlaying.state, c.state);
        EXPECT_NEAR(player->positionMs(), 12000, 1500);
        // The bar counts steps, not seconds, so the step is multiplied back: the result has to lie
        // between 10 and 14 seconds.
        const int step = int(SendMessageA(mainWindow->seekBar, TBM_GETPOS, 0, 0));
        EXPECT_NEAR(step * player->panel.secondsPerStep, 12, 2) << "the bar stands there too";
        EXPECT_FALSE(pointOf(again.settingsFolder.read("resume.txt")).startNoted) << "the note is cleared";
    }
}

TEST_F(Resume, TheExplorerSongGoesOnInItsFolder) {
    const Kept kept = playAndExit(ListPanel::ExplorerList, [] { return rowNamed("c.wav"); }, 20);
    UiApp again(songs.path(), nullptr, startWith(kept, kResumeOn));
    ASSERT_EQ(again.result(), 0);
    EXPECT_EQ(listPanel->playingList, ListPanel::ExplorerList);
    EXPECT_EQ(listPanel->playingIndex, rowNamed("c.wav"));
    EXPECT_NEAR(player->positionMs(), 20000, 1500);
}

TEST_F(Resume, NothingIsResumedWithoutTheSettingTheSongOrAfterAStartThatFailedOnIt) {
    const Kept kept = playAndExit(ListPanel::PlayList, [] { return 2; }, 5);
    formats::ResumePoint noted = pointOf(kept.resume);
    // The note is set in an otherwise good point, so only the note can keep the song from being
    // resumed.
    noted.startNoted = true;
    Kept killed = kept;
    killed.resume = formats::formatResumePoint(noted);
    Kept gone = kept;
    // The point names row 2, and a list of two songs has only rows 0 and 1.
    gone.savedList = m3uText({songs.file("a.wav"), songs.file("b.wav")});
    struct Case {
        const char* why;
        Kept kept;
        std::string settingsText;
    };
    const Case cases[] = {
        {"the setting is off", kept, ""},
        {"the last start was killed after its note", killed, kResumeOn},
        {"the song's row is gone", gone, kResumeOn},
        {"the point is not one", {kept.settings, kept.savedList, "#QPRESUME\r\nnonsense"}, kResumeOn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        UiApp again(songs.path(), nullptr, startWith(c.kept, c.settingsText));
        ASSERT_EQ(again.result(), 0);
        EXPECT_EQ(listPanel->playingList, 0);
        EXPECT_EQ(player->nowPlaying.state, 0);
        EXPECT_FALSE(pointOf(again.settingsFolder.read("resume.txt")).startNoted);
    }

    // With the setting off the exit keeps no point.
    UiApp off(songs.path());
    ASSERT_EQ(off.result(), 0);
    dropFiles({songs.file("a.wav")});
    doubleClickRow(listPanel->playlistView, 0);
    EXPECT_EQ(exitNow(off).resume, "");
}

}  // namespace
