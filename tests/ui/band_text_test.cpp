// The main window's two bands: the status line (or the hint) and the time in the text
// colour, outlined when the setting asks for it, and the volume icon without its key
// colour.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include "app/layout.h"
#include "app/main_window.h"
#include "lists/list_panel.h"
#include "settings/settings.h"
#include "tests/ui/render_support.h"
#include "tests/ui/ui_app.h"

namespace {

// A colour the wallpaper does not hold.
constexpr COLORREF kText = RGB(1, 254, 3);
constexpr COLORREF kLightGrey = RGB(0xF0, 0xF0, 0xF0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class Bands : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test touches mainWindow when
    // the player did not start.
    void SetUp() override {
        ASSERT_EQ(app.result(), 0);
        // Above the windows of tests running beside this one.
        SetWindowPos(mainWindow->mainWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }

    RECT topBand() const { return {0, 0, mainWindow->screen.clientWidth, layout.topBand}; }
    // The bottom right corner of the client area, timeRight wide and bottomBand high.
    RECT timeArea() const {
        const int h = mainWindow->screen.clientHeight;
        return {mainWindow->screen.clientWidth - layout.timeRight, h - layout.bottomBand, mainWindow->screen.clientWidth, h};
    }
    // How many more pixels of this colour the window shows in r than the wallpaper has.
    static int added(const Snapshot& shown, const RECT& r, COLORREF colour) {
        // The wallpaper is read at the same client coordinates as the snapshot, so its own pixels
        // of this colour cancel out: 60 shown over 15 in the wallpaper gives 45.
        int wallpaper = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) wallpaper += GetPixel(mainWindow->screen.wallpaperDc, x, y) == colour;
        }
        return shown.count(r, colour) - wallpaper;
    }

    // The order matters: the folder must exist before the app is started on it, and the app,
    // destroyed first, is gone before the folder is removed.
    TempFolder folder;
    UiApp app{folder.path()};
};

TEST_F(Bands, TheTextsArePlainInTheTextColourOrOutlinedInThePensColour) {
    const struct {
        const char* what;
        COLORREF text;
        int outline;
        // Not passed to applyTextSettings: the outline's colour has to follow from the text
        // colour, black for white text and light grey for kText.
        COLORREF pen;
    } cases[] = {
        {"plain", kText, 0, kLightGrey},
        {"outlined", kText, 1, kLightGrey},
        {"white text, outlined in black", kWhite, 1, kBlack},
        {"white text, plain", kWhite, 0, kBlack},
    };
    // No song is started here, so the time is written straight into the buffer to give the bottom
    // band something to draw.
    std::strcpy(mainWindow->screen.timeText, "00:00/03:45");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        applyTextSettings(c.text, c.outline);
        const Snapshot shown(mainWindow->mainWnd);
        for (const RECT& r : {topBand(), timeArea()}) {
            EXPECT_GT(added(shown, r, c.text), 40);
            if (c.outline) {
                EXPECT_GT(added(shown, r, c.pen), 40);
            } else {
                EXPECT_EQ(added(shown, r, c.pen), 0);
            }
        }
    }
}

TEST_F(Bands, TheHintReplacesTheStatusLineUntilItsTimerEnds) {
    makeWave(folder.file("hinted.wav"), 1);
    // The file was made after the app started, so the list is rebuilt for rowNamed to find it.
    listPanel->clearExplorer();
    listPanel->listFolder();
    applyTextSettings(kText, 1);
    // Taken before the click, as the picture the hint must differ from and the band must return
    // to.
    const Snapshot status(mainWindow->mainWnd);

    selectRow(listPanel->explorerView, rowNamed("hinted.wav"));
    NMHDR click = {listPanel->explorerView, UINT_PTR(ListPanel::ExplorerList), UINT(NM_CLICK)};
    // Sends the main window the notification a real click on the list would bring. SendMessageA
    // returns once it is handled, so hintActive can be checked at once.
    SendMessageA(mainWindow->mainWnd, WM_NOTIFY, click.idFrom, reinterpret_cast<LPARAM>(&click));
    ASSERT_EQ(mainWindow->screen.hintActive, 1);
    repaintAll();
    const Snapshot hint(mainWindow->mainWnd);

    // The same band as a status line holding the hint's text.
    char savedStatus[sizeof mainWindow->screen.statusText];
    std::memcpy(savedStatus, mainWindow->screen.statusText, sizeof savedStatus);
    std::memcpy(mainWindow->screen.statusText, mainWindow->screen.hintText, sizeof mainWindow->screen.statusText);
    mainWindow->screen.hintActive = 0;
    repaintAll();
    const Snapshot hintAsStatus(mainWindow->mainWnd);
    // Both are put back before the wait below: it needs hintActive at 1 to see it fall to 0, and
    // the last snapshot can match the first only with the old status text.
    std::memcpy(mainWindow->screen.statusText, savedStatus, sizeof savedStatus);
    mainWindow->screen.hintActive = 1;

    int unlikeStatus = 0, unlikeHint = 0;
    for (int y = 0; y < layout.topBand; ++y) {
        for (int x = 0; x < mainWindow->screen.clientWidth; ++x) {
            unlikeStatus += hint.at(x, y) != status.at(x, y);
            unlikeHint += hint.at(x, y) != hintAsStatus.at(x, y);
        }
    }
    // The first count proves that the hint changed the band at all; without it, a hint that was
    // never drawn could go unnoticed. The second allows no pixel of difference from the same text
    // drawn as a status line.
    EXPECT_GT(unlikeStatus, 100);
    EXPECT_EQ(unlikeHint, 0);

    // Waits by pumping messages, so that the hint's timer can be handled on this thread.
    ASSERT_TRUE(pumpUntil([] { return mainWindow->screen.hintActive == 0; }));
    repaintAll();
    const Snapshot after(mainWindow->mainWnd);
    int unlikeBefore = 0;
    for (int y = 0; y < layout.topBand; ++y) {
        for (int x = 0; x < mainWindow->screen.clientWidth; ++x) unlikeBefore += after.at(x, y) != status.at(x, y);
    }
    EXPECT_EQ(unlikeBefore, 0);
}

// Two checks that need each other: no pixel of the key colour may remain, which an icon that was
// not drawn would also satisfy, so some of the picture's own colour must be there too.
TEST_F(Bands, TheVolumeIconShowsItsPictureWithoutItsKeyColour) {
    const Snapshot shown(mainWindow->mainWnd);
    const int size = layout.volumeIconSize;
    const RECT icon = {layout.volumeIconX, layout.volumeIconY, layout.volumeIconX + size, layout.volumeIconY + size};
    EXPECT_EQ(shown.count(icon, RGB(0, 128, 0)), 0);
    // Its speaker is drawn in this dark colour.
    EXPECT_GT(shown.count(icon, RGB(48, 54, 76)), 10);
}

}  // namespace
