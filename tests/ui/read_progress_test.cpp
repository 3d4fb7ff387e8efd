// A long playlist's reading: the top band says how far it is, the window's timers and
// paints are served meanwhile, and the user's input waits until the list is read.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/read_progress.h"
#include "lists/list_panel.h"
#include "res/resource_ids.h"
#include "tests/ui/playlist_ui.h"
#include "tests/ui/ui_app.h"

namespace {

struct Told {
    int rows;
    bool finished;
    bool hintShown;
    std::string hint;
};
std::vector<Told> told;
int timerTicks;

void recordProgress(int rows, bool finished) {
    // A tick's worth of time, so that the timer below is due when the band is served.
    Sleep(5);
    // A click on "clear" made while the list is read.
    if (told.empty()) PostMessageA(mainWindow->mainWnd, WM_COMMAND, IDC_CLEAR_PLAYLIST, 0);
    showReadProgress(rows, finished);
    told.push_back({rows, finished, mainWindow->screen.hintActive != 0, mainWindow->screen.hintText});
}

void CALLBACK countTick(HWND, UINT, UINT_PTR, DWORD) { ++timerTicks; }

}  // namespace

TEST(ReadProgress, TheBandCountsTheSongsWhileTimersRunAndInputWaits) {
    TempFolder temp;
    std::vector<std::string> paths;
    for (int i = 0; i < 40; ++i) {
        paths.push_back(temp.file(("song" + std::to_string(i) + ".wav").c_str()));
        makeWave(paths.back(), 0.1);
    }
    temp.write("long.m3u", m3uText(paths));
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    listPanel->readProgress = recordProgress;
    listPanel->readProgressDelayMs = 0;
    told.clear();
    timerTicks = 0;
    SetTimer(mainWindow->mainWnd, 77, 1, countTick);

    listPanel->readPlaylistFile(temp.file("long.m3u").c_str(), "long.m3u");
    KillTimer(mainWindow->mainWnd, 77);

    ASSERT_GE(told.size(), 2u);
    EXPECT_EQ(told.front().rows, 0);
    EXPECT_TRUE(told.front().hintShown);
    EXPECT_EQ(told.front().hint, "プレイリストを読み込み中… 0曲");
    EXPECT_TRUE(told.back().finished);
    EXPECT_EQ(told.back().rows, 40);
    EXPECT_FALSE(told.back().hintShown);
    EXPECT_GT(timerTicks, 0) << "the window's timers are served while the list is read";
    EXPECT_EQ(playlistRows().size(), 40u) << "the click waited for the reading";
    pumpMessages();
    EXPECT_TRUE(playlistRows().empty()) << "and came after it";
}

TEST(ReadProgress, AShortReadingTellsNothing) {
    TempFolder temp;
    makeWave(temp.file("one.wav"), 0.1);
    temp.write("short.m3u", m3uText({temp.file("one.wav")}));
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    listPanel->readProgress = recordProgress;
    told.clear();
    listPanel->readPlaylistFile(temp.file("short.m3u").c_str(), "short.m3u");
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(playlistRows().size(), 1u);
}
