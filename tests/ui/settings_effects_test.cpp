// What each change made in the settings dialog does once OK is pressed: the wallpaper,
// the outline, the status window's font, alignment and showing, and the play modes.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/layout.h"
#include "app/main_window.h"
#include "miniwin/mini_window.h"
#include "player/player.h"
#include "res/settings_dialog_ids.h"
#include "settings/settings.h"
#include "settings/settings_dialog.h"
#include "tests/ui/render_support.h"
#include "tests/ui/settings_dialog_driver.h"
#include "tests/ui/tray_support.h"
#include "tests/ui/ui_app.h"

namespace {

// A colour neither the built-in wallpaper nor the figure holds.
constexpr COLORREF kWallpaper = RGB(0x21, 0xA3, 0x65);
constexpr COLORREF kLightGrey = RGB(0xF0, 0xF0, 0xF0);

// An 8x8 24-bit bitmap file of one colour.
void writeSolidBitmap(const std::string& path, COLORREF colour) {
    // A row of eight pixels takes 8 * 3 = 24 bytes, already a multiple of four, so the rows need
    // no padding. A side such as 7 would give 21 bytes and need three more in each row.
    constexpr int side = 8, stride = side * 3;
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;  // "BM"
    // The pixels follow both headers directly: 14 + 40 = 54 bytes in, and 54 + 24 * 8 = 246 bytes
    // for the whole file.
    file.bfOffBits = sizeof file + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + stride * side;
    const BITMAPINFOHEADER info = {sizeof info, side, side, 1, 24, BI_RGB, stride * side, 2835, 2835, 0, 0};
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    // A 24-bit bitmap stores blue first, then green, then red. With one colour throughout, the
    // bottom-up order of the rows makes no difference.
    const char pixel[3] = {char(GetBValue(colour)), char(GetGValue(colour)), char(GetRValue(colour))};
    for (int i = 0; i < side * side; ++i) out.write(pixel, 3);
}

// The bottom right corner of the client area, timeRight wide and bottomBand high, in client
// coordinates.
RECT timeArea() {
    const int h = mainWindow->screen.clientHeight;
    return {mainWindow->screen.clientWidth - layout.timeRight, h - layout.bottomBand, mainWindow->screen.clientWidth, h};
}

class AfterOk : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(app.result(), 0);
        // Above the ordinary windows, at its old place and size, so that none of those can cover
        // the pixels the tests count.
        SetWindowPos(mainWindow->mainWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }

    // The folder must stay declared before the app: members are built in this order, and the app
    // is given the folder's path. They are destroyed in reverse, so the folder outlives the app.
    TempFolder folder;
    UiApp app{folder.path()};
};

TEST_F(AfterOk, ANewWallpaperIsShownInTheWindowAndUnderTheFigure) {
    const std::string picture = folder.file("壁紙.bmp");
    writeSolidBitmap(picture, kWallpaper);
    const RECT band = {0, 0, mainWindow->screen.clientWidth, layout.topBand};
    const RECT strip = {0, layout.stripTop, layout.stripWidth, layout.stripTop + layout.spriteHeight};
    // Both areas must start without a single pixel of the colour, or the counts after OK would
    // prove nothing.
    ASSERT_EQ(Snapshot(mainWindow->mainWnd).count(band, kWallpaper), 0);
    ASSERT_EQ(Snapshot(player->panel.window).count(strip, kWallpaper), 0);

    ASSERT_TRUE(withSettingsDialog([&](HWND dialog) {
        SetDlgItemTextA(showTab(dialog, WallpaperPage), IDC_WALLPAPER_PATH, picture.c_str());
        pressOk(dialog);
    }));
    EXPECT_EQ(settings->wallpaperChanged, 0) << "consumed";
    // Half the area is enough, since other things may be drawn over the wallpaper there.
    const int bandArea = mainWindow->screen.clientWidth * layout.topBand;
    EXPECT_GT(Snapshot(mainWindow->mainWnd).count(band, kWallpaper), bandArea / 2);
    const int stripArea = layout.stripWidth * layout.spriteHeight;
    EXPECT_GT(Snapshot(player->panel.window).count(strip, kWallpaper), stripArea / 2);
}

TEST_F(AfterOk, TheOutlineSettingOutlinesTheTexts) {
    // The text is fixed before the first count, so that both counts are of the same characters and
    // differ by the outline.
    std::strcpy(mainWindow->screen.timeText, "00:00/03:45");
    repaintAll();
    const int before = Snapshot(mainWindow->mainWnd).count(timeArea(), kLightGrey);
    ASSERT_TRUE(withSettingsDialog([](HWND dialog) {
        click(showTab(dialog, WindowPage), IDC_OUTLINE);
        pressOk(dialog);
    }));
    EXPECT_TRUE(mainWindow->screen.outlinesText());
    repaintAll();
    // The count without the outline is the base, as light grey may already occur there: from 10
    // pixels before, at least 51 are needed now.
    EXPECT_GT(Snapshot(mainWindow->mainWnd).count(timeArea(), kLightGrey), before + 40);
}

TEST_F(AfterOk, TheStatusWindowTakesItsNewFontAlignmentAndShowing) {
    ASSERT_NE(miniWindow->window, nullptr);
    miniWindow->setStatusText("状態窓のテキスト");
    // The old handle and text position are kept to tell the new ones from.
    const HFONT oldFont = miniWindow->font;
    const int32_t leftX = miniWindow->textX;
    {
        const FontDialogStandIn chosen("IPAGothic", -30, RGB(0, 0, 255));
        ASSERT_TRUE(withSettingsDialog([](HWND dialog) {
            HWND page = showTab(dialog, MinimisedPage);
            click(page, IDC_STATUS_FONT);
            click(page, IDC_ALIGN_RIGHT);
            pressOk(dialog);
        }));
    }
    ASSERT_NE(miniWindow->font, oldFont);
    LOGFONTA font = {};
    GetObjectA(miniWindow->font, sizeof font, &font);
    EXPECT_STREQ(font.lfFaceName, "IPAGothic");
    EXPECT_EQ(font.lfHeight, -30);
    // The status window has its own thread, which also places the text, so the new position is
    // waited for and not read at once.
    EXPECT_TRUE(pumpUntil([&] { return miniWindow->textX > leftX; })) << "flush right";

    minimiseMainWindow();
    ASSERT_TRUE(pumpUntil([] { return IsWindowVisible(miniWindow->window) != 0; }));
    // Each pass clicks the same check box once, so the first turns showing off and the second on
    // again. This relies on the window being shown at the start, which the wait above has made
    // sure of.
    for (bool show : {false, true}) {
        SCOPED_TRACE(show ? "shown again" : "hidden");
        ASSERT_TRUE(withSettingsDialog([](HWND dialog) {
            click(showTab(dialog, MinimisedPage), IDC_SHOW_STATUS);
            pressOk(dialog);
        }));
        EXPECT_EQ(settings->MS, show ? 1 : 0);
        EXPECT_TRUE(pumpUntil([&] { return (IsWindowVisible(miniWindow->window) != 0) == show; }));
    }
}

// The playing order as row numbers of the list; entries past orderCount are not read.
std::vector<int> orderRows() {
    std::vector<int> rows;
    for (int i = 0; i < listPanel->orderCount; ++i) rows.push_back(listPanel->order[i].index);
    return rows;
}

TEST(SettingsPlayModes, NewModesReachThePanelAndReorderThePlayingList) {
    TempFolder songs;
    // Counting from 100 keeps every number at three digits, so that order by name is also order by
    // number: song100 to song115. From 0 on, song10 would come before song2.
    for (int i = 0; i < 16; ++i) makeWave(songs.file(("song" + std::to_string(100 + i) + ".wav").c_str()), 30);
    UiApp app(songs.path());
    ASSERT_EQ(app.result(), 0);
    settings->MP = 1;
    doubleClickRow(listPanel->explorerView, rowNamed("song105.wav"));
    ASSERT_EQ(listPanel->playingList, ListPanel::ExplorerList);
    std::vector<int> inListOrder = orderRows();
    // One entry for each wave file, so the row of the parent folder is not among them.
    ASSERT_EQ(inListOrder.size(), 16u);
    ASSERT_TRUE(std::is_sorted(inListOrder.begin(), inListOrder.end()));

    ASSERT_TRUE(withSettingsDialog([](HWND dialog) {
        HWND page = showTab(dialog, PlayPage);
        click(page, IDC_EXPLORER_RANDOM);
        click(page, IDC_PLAYLIST_ONE_SONG);
        pressOk(dialog);
    }));
    EXPECT_EQ(player->nowPlaying.explorerMode, 4);
    EXPECT_EQ(player->nowPlaying.playlistMode, 2);
    std::vector<int> shuffled = orderRows();
    // Sixteen songs have about 2 x 10^13 orders, so a shuffle practically never comes out as the
    // list order.
    EXPECT_NE(shuffled, inListOrder);
    // The list order is ascending, so the sorted shuffle equals it just when no row is missing or
    // doubled.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, inListOrder) << "the same songs";

    ASSERT_TRUE(withSettingsDialog([](HWND dialog) {
        click(showTab(dialog, PlayPage), IDC_EXPLORER_REPEAT);
        pressOk(dialog);
    }));
    EXPECT_EQ(player->nowPlaying.explorerMode, 1);
    EXPECT_EQ(orderRows(), inListOrder);
}

TEST(SettingsImageListing, TheImageBesideItsTracksComesAndGoesWithItsCheckBox) {
    TempFolder songs;
    makeWave(songs.file("album.wav"), 20);
    makeFile(songs.file("album.cue"),
             "FILE \"album.wav\" WAVE\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\nTRACK 02 AUDIO\r\nINDEX 01 00:10:00\r\n");
    UiApp app(songs.path());
    ASSERT_EQ(app.result(), 0);
    auto listed = [] { return explorerRows().size(); };
    const size_t tracksOnly = listed();  // the parent and the two tracks
    ASSERT_EQ(tracksOnly, 3u);
    // One click in each pass: the box goes on and 4 rows are expected, then off and 3 again.
    for (const size_t expected : {tracksOnly + 1, tracksOnly}) {
        ASSERT_TRUE(withSettingsDialog([](HWND dialog) {
            click(showTab(dialog, ListsPage), IDC_SHOW_IMAGES);
            pressOk(dialog);
        }));
        EXPECT_EQ(listed(), expected) << "the folder is listed anew";
        const std::vector<Row> rows = explorerRows();
        // The count alone would not tell which row was added, so the image is looked for by its
        // type.
        const bool imageShown = std::any_of(rows.begin(), rows.end(), [](const Row& row) { return row.type == ListEntry::AudioFile; });
        EXPECT_EQ(imageShown, expected > tracksOnly);
    }
}

}  // namespace
