// The status window's own thread: it draws by the settings the main thread hands over,
// never by the record that thread is writing; its font may have no outlines; and it
// lives until the exit sequence ends it, whatever the user asks of the window itself.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <mutex>

#include "app/layout.h"
#include "app/main_window.h"
#include "app/settings_sequence.h"
#include "miniwin/mini_window.h"
#include "res/resource_ids.h"
#include "settings/settings.h"
#include "tests/ui/raster_fonts.h"
#include "tests/ui/render_support.h"
#include "tests/ui/tray_support.h"
#include "tests/ui/ui_app.h"

namespace {

// The settings sequence after a dialog that changed nothing it reports: what the record
// holds is handed over as after any OK.
void okWithoutChanges() {
    INT_PTR (*const realDialog)(HWND) = showSettingsDialog;
    showSettingsDialog = [](HWND) -> INT_PTR { return IDOK; };
    SendMessageA(mainWindow->mainWnd, WM_COMMAND, IDC_SETTINGS, 0);
    showSettingsDialog = realDialog;
}

TEST(StatusWindowThread, OnlyTheExitSequenceEndsIt) {
    HANDLE thread = nullptr;
    {
        TempFolder temp;
        UiApp app(temp.path());
        ASSERT_EQ(app.result(), 0);
        HWND strip = miniWindow->window;
        ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), miniWindow->thread, GetCurrentProcess(), &thread, 0, FALSE,
                                    DUPLICATE_SAME_ACCESS));
        // Alt+F4 as the system delivers it, and the close request it becomes.
        SendMessageA(strip, WM_SYSCOMMAND, SC_CLOSE, 0);
        SendMessageA(strip, WM_CLOSE, 0, 0);
        pumpMessages();
        EXPECT_TRUE(IsWindow(strip));
        EXPECT_EQ(WaitForSingleObject(thread, 200), DWORD(WAIT_TIMEOUT)) << "the status thread runs on";

        minimiseMainWindow();
        EXPECT_TRUE(IsWindowVisible(strip)) << "it still comes up while minimised";
    }
    // The program's end asked it to close, and its thread is gone.
    EXPECT_EQ(WaitForSingleObject(thread, 0), DWORD(WAIT_OBJECT_0));
    CloseHandle(thread);
}

// What each paint of the strip drew with, recorded on the status thread.
struct Drawn {
    COLORREF colour;
    bool outlined;
};
std::mutex drawnLock;
Drawn lastDrawn;
int paints = 0;

BOOL WINAPI recordingTextOut(HDC dc, int x, int y, LPCSTR text, int length) {
    {
        std::lock_guard<std::mutex> hold(drawnLock);
        lastDrawn = {GetTextColor(dc), GetCurrentObject(dc, OBJ_BRUSH) == miniWindow->brush};
        ++paints;
    }
    return TextOutA(dc, x, y, text, length);
}

// A paint of the strip on its own thread; what it drew with.
Drawn paintStrip() {
    int before;
    {
        std::lock_guard<std::mutex> hold(drawnLock);
        before = paints;
    }
    InvalidateRect(miniWindow->window, nullptr, TRUE);
    EXPECT_TRUE(pumpUntil([&] {
        std::lock_guard<std::mutex> hold(drawnLock);
        return paints > before;
    }));
    std::lock_guard<std::mutex> hold(drawnLock);
    return lastDrawn;
}

TEST(StatusWindowThread, ItIsPlacedAndPaintedByTheSettingsHandedOverNotByTheRecord) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    constexpr COLORREF kHanded = RGB(200, 20, 150), kWritten = RGB(20, 200, 150);
    Settings& s = *settings;
    s.KA = kHanded;
    s.MT = 1;
    s.MA = 1;
    s.statusFontChanged = 1;
    okWithoutChanges();
    statusTextOut = recordingTextOut;
    miniWindow->setStatusText("♪停止中...");
    minimiseMainWindow();
    ASSERT_TRUE(IsWindowVisible(miniWindow->window));
    const int32_t flushRightX = miniWindow->textX;
    ASSERT_GT(flushRightX, 0);

    // The main thread writes the record, as the settings dialog's OK does before it hands over.
    s.KA = kWritten;
    s.MT = 0;
    s.MA = 0;
    Drawn drawn = paintStrip();
    EXPECT_EQ(drawn.colour, kHanded);
    EXPECT_TRUE(drawn.outlined);
    // A move makes the status thread place the text.
    SetWindowPos(miniWindow->window, nullptr, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pumpMessages();
    EXPECT_EQ(miniWindow->textX, flushRightX);

    s.statusFontChanged = 1;
    okWithoutChanges();
    drawn = paintStrip();
    EXPECT_EQ(drawn.colour, kWritten);
    EXPECT_FALSE(drawn.outlined);
    SetWindowPos(miniWindow->window, nullptr, 320, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(pumpUntil([] { return miniWindow->textX == 0; })) << "flush left once handed over";
    statusTextOut = TextOutA;
}

TEST(StatusWindowThread, ARasterFontsTextShowsPlainWhenOutlined) {
    ASSERT_TRUE(addRasterFont());
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    constexpr COLORREF kText = RGB(200, 20, 150);
    Settings& s = *settings;
    std::strcpy(s.statusFont.lfFaceName, kRasterFace);
    s.statusFont.lfCharSet = SHIFTJIS_CHARSET;
    s.KA = kText;
    s.MT = 1;
    s.statusFontChanged = 1;
    okWithoutChanges();
    // Where no other test's window lies: below the largest main window.
    const POINT place = {1000, 1000};
    SetWindowPos(miniWindow->window, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Letters of the raster font itself: for others the font links to an outline font.
    miniWindow->setStatusText("HHHHHHHHHH");
    minimiseMainWindow();
    ASSERT_TRUE(IsWindowVisible(miniWindow->window));

    const RECT area = {place.x, place.y, place.x + layout.statusWidth, place.y + layout.statusHeight};
    int shown = 0;
    EXPECT_TRUE(pumpUntil([&] { return (shown = Snapshot(GetDesktopWindow()).count(area, kText)) > 100; }))
        << shown << " pixels of the text";
}

}  // namespace
