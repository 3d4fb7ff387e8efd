#include "app/settings_sequence.h"

#include "app/main_window.h"
#include "lists/list_panel.h"
#include "player/sprite.h"
#include "settings/settings.h"

INT_PTR (*showSettingsDialog)(HWND owner) = nullptr;

namespace {

// The seek bar's frame is drawn anew only when it held the focus once while enabled.
void repaintSeekBarFrame() {
    HWND bar = mainWindow->seekBar;
    const LONG_PTR style = GetWindowLongPtrA(bar, GWL_STYLE);
    constexpr UINT kFrameOnly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED;
    SetWindowLongPtrA(bar, GWL_STYLE, style & ~LONG_PTR(WS_DISABLED));
    SetWindowPos(bar, nullptr, 0, 0, 0, 0, kFrameOnly);
    SetFocus(bar);
    SetWindowLongPtrA(bar, GWL_STYLE, style);
    SetWindowPos(bar, nullptr, 0, 0, 0, 0, kFrameOnly);
}

void applyChanges(HWND mainWnd) {
    Settings& s = *settings;
    if (s.wallpaperChanged) {
        s.wallpaperChanged = 0;
        mainWindow->releaseWallpaper();
        mainWindow->loadWallpaper(GetModuleHandleA(nullptr));
        drawSprite();
    }
    if (s.mainFontChanged) {
        s.mainFontChanged = 0;
        mainWindow->releaseButtonImages();
        mainWindow->buildButtonImages(GetModuleHandleA(nullptr));
        mainWindow->releaseTextResources();
        mainWindow->createTextResources();
        if (listPanel) {
            listPanel->releaseListFont();
            listPanel->applyListFont();
        }
    }
    if (s.outlineChanged) {
        s.outlineChanged = 0;
        mainWindow->releaseButtonImages();
        mainWindow->buildButtonImages(GetModuleHandleA(nullptr));
    }
    if (listPanel) listPanel->applyPlayModes();
    SetFocus(mainWindow->volumeBar);
    repaintSeekBarFrame();
    InvalidateRect(mainWnd, nullptr, TRUE);
    SetFocus(mainWnd);
}

}  // namespace

void runSettingsSequence(HWND mainWnd) {
    Settings& s = *settings;
    if (s.settingsDialogOpen) return;
    s.settingsDialogOpen = 1;
    const INT_PTR result = showSettingsDialog ? showSettingsDialog(mainWnd) : IDCANCEL;
    if (result == IDOK) {
        if (s.windowSizeChanged) {
            // The new size takes effect at the next start.
            InvalidateRect(mainWnd, nullptr, TRUE);
            DestroyWindow(mainWnd);
        } else {
            applyChanges(mainWnd);
        }
    }
    s.settingsDialogOpen = 0;
}
