// Loudness normalisation through the lists: the gain the Player chooses as the list's
// play mode asks (auto takes the track's gain while the list plays shuffled), the queued
// song's own gain once it is heard, and the hint that tells the gain when a song starts,
// the status text still at its start, gone when the song stops. (That the samples are
// scaled exactly is the Player's own test.)
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "player/player.h"
#include "render/screen.h"
#include "app/main_window.h"
#include "settings/settings.h"
#include "tests/support/test_paths.h"
#include "tests/ui/played_songs.h"
#include "res/settings_dialog_ids.h"
#include "settings/settings_dialog.h"
#include "tests/ui/render_support.h"
#include "tests/ui/settings_dialog_driver.h"
#include "tests/ui/ui_app.h"

namespace {

std::string hintShown() {
    const Screen& screen = mainWindow->screen;
    return screen.hintActive ? screen.hintText : "";
}

class LoudnessUi : public ::testing::Test {
protected:
    void SetUp() override {
        // Tagged: track -6 dB, album -3 dB.
        ASSERT_TRUE(CopyFileA(fixture("loud_level.wav").c_str(), folder_.file("tagged.wav").c_str(), FALSE));
        ASSERT_TRUE(CopyFileA(fixture("loud_level_untagged.wav").c_str(), folder_.file("untagged.wav").c_str(), FALSE));
        makeWave(folder_.file("long.wav"), 8);
        app_ = std::make_unique<UiApp>(folder_.path());
        ASSERT_EQ(app_->result(), 0);
        settings->GP = 1;
    }
    TempFolder folder_;
    std::unique_ptr<UiApp> app_;
};

TEST_F(LoudnessUi, AutoFollowsTheListsRandomModeAndTheHintTellsTheGain) {
    settings->RG = kLoudnessAuto;
    struct Case {
        int8_t mode;
        double db;
        const char* hint;
    };
    for (const Case& c : {Case{4, -6, "　音量調整 -6.0 dB（トラックゲイン）"}, Case{1, -3, "　音量調整 -3.0 dB（アルバムゲイン）"}}) {
        SCOPED_TRACE(int(c.mode));
        settings->MP = c.mode;
        start("tagged.wav");
        EXPECT_NEAR(player->loudness.db, c.db, 1e-6);
        EXPECT_EQ(hintShown(), std::string("♪tagged.wav を再生中...") + c.hint);
        EXPECT_STREQ(mainWindow->screen.statusText, "♪tagged.wav を再生中...") << "the status text stays";
        listPanel->stopPlaying();
        EXPECT_EQ(hintShown(), "") << "gone with the song";
    }
    // Off: no gain and no hint.
    settings->RG = kLoudnessOff;
    start("tagged.wav");
    EXPECT_FALSE(player->loudness.applied);
    EXPECT_EQ(hintShown(), "");
}

TEST_F(LoudnessUi, TheQueuedSongIsHeardAtItsGainAndTheHintFollows) {
    settings->RG = kLoudnessTrack;
    settings->RU = -5;
    settings->MP = 1;
    start("tagged.wav");
    EXPECT_EQ(hintShown(), "♪tagged.wav を再生中...　音量調整 -6.0 dB（トラックゲイン）");
    ASSERT_TRUE(pumpUntil([] { return player->queued.channel != 0; }));
    EXPECT_NEAR(player->queued.loudness.db, -5, 1e-6);
    EXPECT_NEAR(player->loudness.db, -6, 1e-6) << "the song heard keeps its own until it ends";
    ASSERT_TRUE(nextTrackStarts());
    EXPECT_EQ(std::string(listPanel->playingName), "untagged.wav");
    EXPECT_NEAR(player->loudness.db, -5, 1e-6);
    EXPECT_EQ(hintShown(), "♪untagged.wav を再生中...　音量調整 -5.0 dB（タグなし）");
    repaintAll();
    if (const char* folderName = std::getenv("QP_SCREENSHOTS")) {
        CreateDirectoryA(folderName, nullptr);
        EXPECT_TRUE(Snapshot(mainWindow->mainWnd, true).save(std::string(folderName) + "\\main_window_loudness.bmp"));
    }
}

// A mode chosen on the dialog's page is heard at once: the playing song and the one
// queued behind it take their gains afresh at OK.
TEST_F(LoudnessUi, TheDialogsOkRescalesThePlayingAndTheQueuedSong) {
    settings->MP = 1;
    start("tagged.wav");
    EXPECT_FALSE(player->loudness.applied);
    // Queued now, as it would be in the song's last seconds, so that the song plays on
    // through the dialog.
    listPanel->queueSongAtEnd();
    ASSERT_NE(player->queued.channel, 0u);
    ASSERT_TRUE(withSettingsDialog([](HWND dialog) {
        HWND page = showTab(dialog, LoudnessPage);
        SendDlgItemMessageA(page, IDC_LOUDNESS_MODE, CB_SETCURSEL, kLoudnessAlbum, 0);
        SetDlgItemTextA(page, IDC_LOUDNESS_UNTAGGED, "-7");
        pressOk(dialog);
    }));
    EXPECT_NEAR(player->loudness.db, -3, 1e-6);
    EXPECT_NEAR(player->queued.loudness.db, -7, 1e-6);
    EXPECT_EQ(hintShown(), "♪tagged.wav を再生中...　音量調整 -3.0 dB（アルバムゲイン）");
    ASSERT_TRUE(withSettingsDialog([](HWND dialog) {
        SendDlgItemMessageA(showTab(dialog, LoudnessPage), IDC_LOUDNESS_MODE, CB_SETCURSEL, kLoudnessOff, 0);
        pressOk(dialog);
    }));
    EXPECT_FALSE(player->loudness.applied);
    EXPECT_EQ(hintShown(), "");
}

// The row clicked shows its name in the hint for a second; the song it starts shows its
// gain there, which that second's end leaves standing.
TEST_F(LoudnessUi, TheClickedRowsHintEndsWithoutTakingTheGainsHint) {
    settings->RG = kLoudnessAlbum;
    ListView_SetItemState(listPanel->explorerView, rowNamed("long.wav"), LVIS_SELECTED, LVIS_SELECTED);
    listPanel->showExplorerHint();
    EXPECT_EQ(hintShown(), "File：long.wav");
    start("long.wav");
    const std::string gain = "♪long.wav を再生中...　音量調整 +0.0 dB（タグなし）";
    EXPECT_EQ(hintShown(), gain);
    const DWORD started = GetTickCount();
    pumpUntil([started] { return GetTickCount() - started > 1500; });
    EXPECT_EQ(hintShown(), gain);
    // The gain's hint ending leaves one shown since.
    listPanel->showExplorerHint();
    player->panel.endLoudnessHint();
    EXPECT_EQ(hintShown(), "File：long.wav");
}

TEST_F(LoudnessUi, AFewSecondsOnTheStatusTextIsShownAlone) {
    settings->RG = kLoudnessAlbum;
    start("long.wav");
    EXPECT_EQ(hintShown(), "♪long.wav を再生中...　音量調整 +0.0 dB（タグなし）");
    ASSERT_TRUE(pumpUntil([] { return hintShown().empty(); }));
    EXPECT_EQ(player->nowPlaying.state, 1);
    EXPECT_STREQ(mainWindow->screen.statusText, "♪long.wav を再生中...");
}

}  // namespace
