// The seek bar and the volume bar: the wallpaper behind their channels, and no focus
// kept by either.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "app/main_window.h"
#include "player/player.h"
#include "tests/ui/focus_watch.h"
#include "tests/ui/render_support.h"
#include "tests/ui/ui_app.h"

namespace {

bool inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Pixels of the bar outside its channel and thumb that differ from the wallpaper behind
// them; counts the pixels compared.
int unlikeWallpaper(HWND bar, int* compared) {
    RECT channel = {}, thumb = {};
    SendMessageA(bar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    SendMessageA(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    POINT origin = {0, 0};
    MapWindowPoints(bar, mainWindow->mainWnd, &origin, 1);
    const Snapshot shown(bar);
    int unlike = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            if (inside(channel, x, y) || inside(thumb, x, y)) continue;
            ++*compared;
            unlike += shown.at(x, y) != GetPixel(mainWindow->screen.wallpaperDc, origin.x + x, origin.y + y);
        }
    }
    return unlike;
}

TEST(Trackbars, TheWallpaperShowsAroundTheChannelAndThumbOfBothBars) {
    TempFolder folder;
    makeWave(folder.file("a.wav"), 30);
    UiApp app(folder.path());
    ASSERT_EQ(app.result(), 0);
    SetWindowPos(mainWindow->mainWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Idle, then with the seek bar enabled by a song.
    for (bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "playing" : "stopped");
        if (playing) {
            doubleClickRow(listPanel->explorerView, rowNamed("a.wav"));
            ASSERT_EQ(player->nowPlaying.state, 1);
        }
        // A bar that was given the focus passes it on and draws no focus rectangle.
        for (HWND bar : {mainWindow->seekBar, mainWindow->volumeBar}) SetFocus(bar);
        repaintAll();
        for (HWND bar : {mainWindow->seekBar, mainWindow->volumeBar}) {
            int compared = 0;
            EXPECT_EQ(unlikeWallpaper(bar, &compared), 0) << (bar == mainWindow->seekBar ? "seek bar" : "volume bar");
            EXPECT_GT(compared, 200);
        }
    }
}

TEST(Trackbars, TheFocusGoesOnToTheMainWindow) {
    TempFolder folder;
    UiApp app(folder.path());
    ASSERT_EQ(app.result(), 0);
    EnableWindow(mainWindow->seekBar, TRUE);
    FocusWatch watch;
    for (HWND bar : {mainWindow->seekBar, mainWindow->volumeBar}) {
        ASSERT_TRUE(takeForeground(mainWindow->mainWnd));
        SetFocus(bar);
        expectFocusLeftWith(watch, bar);
        // A click on the bar takes the focus first.
        ASSERT_TRUE(takeForeground(mainWindow->mainWnd));
        SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        SendMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        expectFocusLeftWith(watch, bar);
    }
}

}  // namespace
