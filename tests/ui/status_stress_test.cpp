// The status window under load: the main thread sets its text and replaces its font,
// brush and pen thousands of times, and moves it, while its own thread repaints it. No
// paint may draw a text that was never set, nothing may hang, and every replaced object
// must be gone in the end.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "miniwin/mini_window.h"
#include "settings/settings.h"
#include "tests/ui/tray_support.h"
#include "tests/ui/ui_app.h"

namespace {

std::mutex drawnLock;
std::vector<std::string> drawn;

// Runs on the status thread, inside its paint.
BOOL WINAPI recordingTextOut(HDC dc, int x, int y, LPCSTR text, int length) {
    {
        std::lock_guard<std::mutex> hold(drawnLock);
        drawn.emplace_back(text, size_t(length));
    }
    return TextOutA(dc, x, y, text, length);
}

bool wasDrawn(const std::string& text) {
    std::lock_guard<std::mutex> hold(drawnLock);
    return std::find(drawn.begin(), drawn.end(), text) != drawn.end();
}

TEST(StatusWindowStress, PaintingSeesWholeTextsAndLiveObjectsOnly) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    // Flush right and outlined: every change measures with the font and paints with all three.
    settings->MA = 1;
    settings->MT = 1;
    miniWindow->takeSettings();
    drawn.clear();
    statusTextOut = recordingTextOut;
    minimiseMainWindow();
    HWND strip = miniWindow->window;
    ASSERT_TRUE(IsWindowVisible(strip));

    // Texts of many lengths up to the buffer's, so that a copy torn between two would
    // match none of them.
    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i) {
        texts.push_back("#" + std::to_string(i) + std::string(size_t(100 + i * 37 % 150), char('a' + i % 26)));
    }
    std::set<std::string> set(texts.begin(), texts.end());
    set.insert("♪停止中...");
    set.insert("final");

    std::vector<HFONT> replacedFonts;
    for (int i = 0; i < 20000; ++i) {
        miniWindow->setStatusText(texts[size_t(i) % texts.size()].c_str());
        if (i % 15 == 0) {
            replacedFonts.push_back(miniWindow->font);
            miniWindow->releaseStatusFont();
            miniWindow->createStatusFont();
        }
        // A move makes the status thread place the text too, measuring with the font.
        if (i % 53 == 0) {
            SetWindowPos(strip, nullptr, 10 + i % 50, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (i % 100 == 0) pumpMessages();
    }
    miniWindow->setStatusText("final");
    EXPECT_TRUE(pumpUntil([] { return wasDrawn("final"); }));
    // The last paint deletes what was replaced while it drew. A handle's number comes
    // round again after enough of them, so the current font may carry an old one.
    EXPECT_TRUE(pumpUntil([&] {
        return std::all_of(replacedFonts.begin(), replacedFonts.end(),
                           [](HFONT f) { return f == miniWindow->font || GetObjectType(f) == 0; });
    }));
    EXPECT_EQ(GetObjectType(miniWindow->font), DWORD(OBJ_FONT));
    statusTextOut = TextOutA;

    std::lock_guard<std::mutex> hold(drawnLock);
    EXPECT_GT(drawn.size(), 20u) << "paints ran while the texts changed";
    for (const std::string& text : drawn) EXPECT_EQ(set.count(text), 1u) << "drawn: " << text;
}

}  // namespace
