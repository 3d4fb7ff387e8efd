// The whole main window while a song plays, checked by its pixels and saved as a
// picture (under the folder named by QP_SCREENSHOTS) for people to look at.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <string>

#include "app/layout.h"
#include "app/main_window.h"
#include "player/player.h"
#include "tests/ui/render_support.h"
#include "tests/ui/ui_app.h"

namespace {

// Dark enough to read on the light wallpaper, and a colour it does not hold.
constexpr COLORREF kText = RGB(20, 24, 80);
constexpr COLORREF kRed = RGB(255, 0, 0);

// A child's rectangle in the picture of the whole window.
RECT inPicture(const Snapshot& picture, HWND child, RECT r) {
    MapWindowPoints(child, mainWindow->mainWnd, reinterpret_cast<POINT*>(&r), 2);
    OffsetRect(&r, picture.clientOrigin.x, picture.clientOrigin.y);
    return r;
}

RECT clientOf(HWND window) {
    RECT r = {};
    GetClientRect(window, &r);
    return r;
}

TEST(PlayingWindow, TheRedPlayingRowTheButtonsAndThePanelTextShowInAPictureOfTheWindow) {
    TempFolder folder;
    for (const char* name : {"Evening Bells.wav", "Morning Song.wav", "Night Train.wav"}) {
        makeWave(folder.file(name), 30);
    }
    UiApp app(folder.path());
    ASSERT_EQ(app.result(), 0);
    SetWindowPos(mainWindow->mainWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    applyTextSettings(kText, 1);
    HWND list = listPanel->explorerView;
    const int row = rowNamed("Morning Song.wav");
    doubleClickRow(list, row);
    ASSERT_EQ(player->nowPlaying.state, 1);
    // Selected rows are drawn in the list's own colours; the user has clicked elsewhere.
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
    repaintAll();

    const Snapshot picture(mainWindow->mainWnd, true);
    RECT rowRect = {};
    ListView_GetItemRect(list, row, &rowRect, LVIR_BOUNDS);
    EXPECT_GT(picture.count(inPicture(picture, list, rowRect), kRed), 40) << "the playing row";
    for (int button : {1, 3, 4, 5}) {  // pause, stop, next, previous
        HWND b = mainWindow->screen.buttons[button];
        EXPECT_GT(picture.count(inPicture(picture, b, clientOf(b)), kText), 20) << "button " << button;
    }
    HWND panel = player->panel.window;
    RECT title = {0, layout.panelTextY + layout.panelLineHeight, clientOf(panel).right,
                  layout.panelTextY + 2 * layout.panelLineHeight};
    EXPECT_GT(picture.count(inPicture(picture, panel, title), kText), 40) << "the panel's title";

    if (const char* folderName = std::getenv("QP_SCREENSHOTS")) {
        CreateDirectoryA(folderName, nullptr);
        EXPECT_TRUE(picture.save(std::string(folderName) + "\\main_window_playing.bmp"));
    }
}

}  // namespace
