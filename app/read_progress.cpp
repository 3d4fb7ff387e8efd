#include "app/read_progress.h"

#include <windows.h>

#include <cstdio>

#include "app/main_window.h"

namespace {

// A window that never validates what it was asked to paint would come back for ever.
constexpr int kMessagesServed = 64;

void serve(UINT message) {
    MSG waiting;
    for (int i = 0; i < kMessagesServed && PeekMessageA(&waiting, nullptr, message, message, PM_REMOVE); ++i) {
        DispatchMessageA(&waiting);
    }
}

}  // namespace

void showReadProgress(int rows, bool finished) {
    if (!mainWindow || !mainWindow->mainWnd) return;
    // The hint repaints the top band.
    if (finished) {
        mainWindow->screen.endHint();
    } else {
        char text[64];
        std::snprintf(text, sizeof text, "プレイリストを読み込み中… %d曲", rows);
        mainWindow->screen.showHint(text);
    }
    serve(WM_PAINT);
    serve(WM_TIMER);
}
