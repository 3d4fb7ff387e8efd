/*
 * Moves the main window between the screen and the notification area, with the status window
 * standing in when the settings ask for it.
 */
#include "app/minimise.h"

#include "miniwin/mini_window.h"
#include "settings/settings.h"

void storeWindowPosition(HWND mainWnd) {
    RECT r;
    // On failure the previous position stays.
    if (!GetWindowRect(mainWnd, &r)) return;
    settings->PX = r.left;
    settings->PY = r.top;
}

void onMinimised(HWND mainWnd) {
    ShowWindow(mainWnd, SW_HIDE);
    if (settings->MS == 1 && miniWindow) miniWindow->showOnTop();
}

void restoreFromTray(HWND mainWnd) {
    if (miniWindow) miniWindow->hide();
    ShowWindow(mainWnd, SW_RESTORE);
    SetForegroundWindow(mainWnd);
}

void toggleMinimised(HWND mainWnd) {
    if (IsIconic(mainWnd)) {
        restoreFromTray(mainWnd);
        return;
    }
    // Must precede minimising, after which the rectangle is no longer the real position.
    storeWindowPosition(mainWnd);
    ShowWindow(mainWnd, SW_MINIMIZE);
}
