#include "app/main_window_proc.h"

#include "app/main_window.h"
#include "settings/settings.h"

namespace {

void storeWindowPosition(HWND window) {
    RECT r;
    if (!GetWindowRect(window, &r)) return;
    settings->PX = r.left;
    settings->PY = r.top;
}

void paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    mainWindow->paintBands(dc);
    EndPaint(window, &ps);
}

}  // namespace

void exitSequence(HWND window) {
    if (!IsIconic(window)) storeWindowPosition(window);
    settings->saveSettings();
    if (mainWindow->ownerWnd) {
        HWND owner = mainWindow->ownerWnd;
        mainWindow->ownerWnd = nullptr;
        DestroyWindow(owner);
    }
    PostQuitMessage(0);
}

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        exitSequence(window);
        return 0;
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_MINIMIZE) storeWindowPosition(window);
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
