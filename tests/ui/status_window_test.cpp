// The status window: where its text and the window itself go, the texts that follow the
// playing song, what it shows on the desktop, and the settings dialog's changes to it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/layout.h"
#include "app/main_window.h"
#include "app/settings_sequence.h"
#include "miniwin/mini_window.h"
#include "miniwin/status_placement.h"
#include "res/resource_ids.h"
#include "settings/settings.h"
#include "tests/ui/render_support.h"
#include "tests/ui/tray_support.h"
#include "tests/ui/ui_app.h"

namespace {

// SendMessageA returns only once the main window has handled the command, so a test can check the
// outcome on the next line.
void command(WORD id) { SendMessageA(mainWindow->mainWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

std::string stripText() { return miniWindow->text; }

// Reads the place in screen coordinates, the same ones SetWindowPos takes for this window, so the
// two can be compared directly.
POINT stripAt() {
    RECT r = {};
    GetWindowRect(miniWindow->window, &r);
    return {r.left, r.top};
}

TEST(StatusPlacement, TheTextIsFlushLeftOrRightAndTheWindowKeepsToTheScreen) {
    // Flush right, a text 300 wide in a window 800 wide starts at 480 and ends at 780, which
    // leaves 20 pixels before the window's edge. Flush left starts at 0.
    EXPECT_EQ(statusTextX(true, 800, {300, 20}), 480);
    EXPECT_EQ(statusTextX(false, 800, {300, 20}), 0);

    const SIZE screen = {1920, 1080}, status = {800, 26};
    struct Case {
        bool flushRight;
        POINT from, to;
    };
    // Sideways, only the edge the text is flush with is held on the screen. From x = 1500 a window
    // 800 wide would reach 2300: flush right it moves back to 1920 - 800 = 1120, flush left it
    // stays. Up and down the whole height is kept on: 1070 + 26 passes 1080, so y becomes 1080 -
    // 26 = 1054.
    const Case cases[] = {
        {false, {-50, 10}, {0, 10}},       // the flush edge stays on
        {false, {1500, 10}, {1500, 10}},   // the other side may hang over
        {true, {1500, 10}, {1120, 10}},
        {true, {-50, 10}, {-50, 10}},
        {false, {10, -30}, {10, 0}},       // above the top
        {true, {10, 1070}, {10, 1054}},    // below the bottom: its bottom on the edge
        {false, {300, 500}, {300, 500}},
    };
    for (const Case& c : cases) {
        const POINT to = keepStatusOnScreen(c.flushRight, c.from, screen, status);
        EXPECT_EQ(to.x, c.to.x) << c.flushRight << " from " << c.from.x << "," << c.from.y;
        EXPECT_EQ(to.y, c.to.y) << c.flushRight << " from " << c.from.x << "," << c.from.y;
    }
}

TEST(StatusWindow, ADraggedWindowComesBackOntoTheScreen) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    // The largest x and y at which the whole window still lies on the screen; the cases below go
    // past them by 40 and 30.
    const int right = mainWindow->screenWidth - layout.statusWidth;
    const int bottom = mainWindow->screenHeight - layout.statusHeight;
    struct Case {
        int8_t ma;
        POINT from, to;
    };
    const Case cases[] = {
        {0, {-40, -20}, {0, 0}},
        {0, {right + 40, bottom + 30}, {right + 40, bottom}},
        {1, {-40, 50}, {-40, 50}},
        {1, {right + 40, 50}, {right, 50}},
    };
    for (const Case& c : cases) {
        // Writing MA to the record is not enough: takeSettings hands it to the window, which
        // places itself by what it was handed.
        settings->MA = c.ma;
        miniWindow->takeSettings();
        SetWindowPos(miniWindow->window, nullptr, c.from.x, c.from.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The window belongs to another thread, which may correct the place after SetWindowPos has
        // returned, so the test pumps messages until the expected place is reached.
        EXPECT_TRUE(pumpUntil([&] { return stripAt().x == c.to.x && stripAt().y == c.to.y; }))
            << "MA " << int(c.ma) << " from " << c.from.x << "," << c.from.y << " at " << stripAt().x << ","
            << stripAt().y;
    }
}

TEST(StatusWindow, ItsTextFollowsThePlayingSong) {
    SongFolder songs;
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    EXPECT_EQ(stripText(), "♪停止中...");

    doubleClickRow(listPanel->explorerView, rowNamed("a.wav"));
    EXPECT_EQ(stripText(), "♪停止中...") << "a start leaves it to the next tick";
    // The last digit of the seconds is left out, because it depends on when the tick comes.
    const std::string playing = "♪a を再生中...　00:0";
    EXPECT_TRUE(pumpUntil([&] { return stripText().compare(0, playing.size(), playing) == 0; })) << stripText();
    // Exactly one byte follows the compared part, the digit left out above, so nothing else trails
    // the time.
    EXPECT_EQ(stripText().size(), playing.size() + 1);

    command(IDC_PAUSE);
    // Pausing and stopping change the text within the command itself, so these checks need no
    // pumping, unlike those after a start or a resume.
    EXPECT_EQ(stripText(), "♪一時停止中...");
    command(IDC_RESUME);
    EXPECT_EQ(stripText(), "♪一時停止中...") << "resuming leaves it to the next tick";
    EXPECT_TRUE(pumpUntil([&] { return stripText().compare(0, playing.size(), playing) == 0; })) << stripText();

    command(IDC_STOP);
    EXPECT_EQ(stripText(), "♪停止中...");
}

// Where no other test's window lies: below the largest main window.
constexpr POINT kClearPlace = {1000, 1000};

TEST(StatusWindow, OnTheDesktopOnlyTheTextShowsInItsColour) {
    struct Case {
        int8_t outline;
        const char* name;
    };
    // A new program is started for each case, so the font and colours of the plain run cannot
    // carry over to the outlined one.
    for (const Case& c : {Case{0, "plain"}, Case{1, "outlined"}}) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        UiApp app(temp.path());
        ASSERT_EQ(app.result(), 0);
        constexpr COLORREF kText = RGB(200, 20, 150);
        settings->KA = kText;
        settings->MT = c.outline;
        // The colour and the outline were written straight into the record, without the dialog's
        // sequence, so the font is remade and the settings are handed over by hand, in that order.
        miniWindow->releaseStatusFont();
        miniWindow->createStatusFont();
        miniWindow->takeSettings();
        HWND strip = miniWindow->window;
        SetWindowPos(strip, nullptr, kClearPlace.x, kClearPlace.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Filled squares give large areas of the pure text colour, enough for the count of more
        // than 100 pixels below.
        miniWindow->setStatusText("■■■■■■");

        const RECT area = {kClearPlace.x, kClearPlace.y, kClearPlace.x + layout.statusWidth,
                           kClearPlace.y + layout.statusHeight};
        // Taken before minimising brings the strip up, so it holds what lies behind the strip for
        // the comparison further down.
        const Snapshot before(GetDesktopWindow());
        minimiseMainWindow();
        ASSERT_TRUE(IsWindowVisible(strip));
        // The strip paints on its own thread: look until its text is on the screen.
        ASSERT_TRUE(pumpUntil([&] { return Snapshot(GetDesktopWindow()).count(area, kText) > 100; }))
            << "the squares' insides";
        const Snapshot after(GetDesktopWindow());

        // Pixels in a layered window's colour key are not drawn. None of that grey may reach the
        // screen; the desktop shows there instead.
        EXPECT_EQ(after.count(area, 0x606060), 0) << "the background is the colour key";
        // A point near the strip's right end, away from the squares, which start at the left.
        const POINT background = {area.right - 5, area.top + 5};
        EXPECT_EQ(after.at(background.x, background.y), before.at(background.x, background.y));
        if (c.outline) {
            EXPECT_GT(after.count(area, 0xF0F0F0), 0) << "the outline";
        }
    }
}

// Stands in for the settings dialog: it writes new values, raises the flag that belongs to each,
// and returns IDOK as a confirmed dialog would. KA goes with the font flag, MA with the alignment
// flag and MS with the show flag.
INT_PTR whiteRightAlignedHidden(HWND) {
    Settings& s = *settings;
    s.KA = 0xFFFFFF;
    s.statusFontChanged = 1;
    s.MA = 1;
    s.statusAlignChanged = 1;
    s.MS = 0;
    s.statusShowChanged = 1;
    return IDOK;
}

// Raises the show flag alone, so the font and the alignment from the step before are left as they
// are.
INT_PTR shownAgain(HWND) {
    settings->MS = 1;
    settings->statusShowChanged = 1;
    return IDOK;
}

COLORREF brushColour(HBRUSH brush) {
    // Zeroed first, so a handle that cannot be read gives colour 0 rather than a leftover value.
    LOGBRUSH b = {};
    GetObjectA(brush, sizeof b, &b);
    return b.lbColor;
}

COLORREF penColour(HPEN pen) {
    LOGPEN p = {};
    GetObjectA(pen, sizeof p, &p);
    return p.lopnColor;
}

TEST(StatusWindow, TheSettingsDialogsChangesReachIt) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    EXPECT_EQ(penColour(miniWindow->pen), 0xF0F0F0u) << "a light outline around dark text";
    const HFONT oldFont = miniWindow->font;
    miniWindow->setStatusText("♪停止中...");
    // The text starts flush left, so a textX above 0 later on can only come from the changed
    // alignment.
    ASSERT_EQ(miniWindow->textX, 0);
    minimiseMainWindow();
    ASSERT_TRUE(IsWindowVisible(miniWindow->window));

    INT_PTR (*const realDialog)(HWND) = showSettingsDialog;
    showSettingsDialog = whiteRightAlignedHidden;
    command(IDC_SETTINGS);
    EXPECT_NE(miniWindow->font, oldFont);
    // GetObjectType gives 0 for a handle that no longer names a GDI object.
    EXPECT_EQ(GetObjectType(oldFont), 0u) << "the old font was deleted";
    EXPECT_EQ(brushColour(miniWindow->brush), 0xFFFFFFu);
    EXPECT_EQ(penColour(miniWindow->pen), 0x000000u) << "a black outline around white text";
    EXPECT_GT(miniWindow->textX, 0) << "flush right";
    EXPECT_FALSE(IsWindowVisible(miniWindow->window));
    const Settings& s = *settings;
    EXPECT_EQ(s.statusFontChanged + s.statusAlignChanged + s.statusShowChanged, 0) << "each flag cleared";

    showSettingsDialog = shownAgain;
    command(IDC_SETTINGS);
    EXPECT_TRUE(IsWindowVisible(miniWindow->window));
    showSettingsDialog = realDialog;
}

}  // namespace
