#include "app/read_progress.h"

#include <windows.h>

#include <cstdio>

#include "app/layout.h"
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
    if (finished) {
        mainWindow->hintActive = 0;
    } else {
        std::snprintf(mainWindow->hintText, sizeof mainWindow->hintText, "プレイリストを読み込み中… %d曲", rows);
        mainWindow->hintActive = 1;
    }
    RECT band = {0, 0, mainWindow->clientWidth, layout.topBand};
    InvalidateRect(mainWindow->mainWnd, &band, TRUE);
    serve(WM_PAINT);
    serve(WM_TIMER);
}
