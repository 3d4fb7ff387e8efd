/*
 * Opens the settings dialog over the main window and, after OK, brings the running player in line
 * with the stored settings. The dialog gets a place record with fixed values and callbacks,
 * through which it asks for live state while it is up. What the user changed comes back through
 * the shared settings object as change flags, which applyChanges clears as it acts on them. The
 * player's hotkeys are unregistered for as long as the dialog shows.
 */
#include "app/settings_sequence.h"

#include <commctrl.h>

#include <cstring>

#include "app/hotkeys.h"
#include "app/layout.h"
#include "app/main_window.h"
#include "lists/list_panel.h"
#include "miniwin/mini_window.h"
#include "mixi/mixi_bridge.h"
#include "player/output_devices.h"
#include "player/player.h"
#include "player/sprite.h"
#include "settings/settings.h"
#include "settings/settings_dialog.h"

INT_PTR (*showSettingsDialog)(HWND owner) = openSettingsDialog;

namespace {

// The strip keeps its own place in MX and MY.
void readLiveSettings(void*, LiveSettings& live) {
    live = liveSettings();
    if (miniWindow) miniWindow->storePosition();
}

// Relative names in the explorer list count from the list's own folder.
void restoreListFolder(void*) {
    if (!listPanel) return;
    // enterFolder is given a copy, so the path stays whole even if that call rewrites currentDir.
    char folder[sizeof listPanel->currentDir];
    std::memcpy(folder, listPanel->currentDir, sizeof folder);
    listPanel->enterFolder(folder);
}

// Without a main window every key counts as taken.
bool isFreeForPlayer(void*, uint16_t word) { return mainWindow && isHotkeyFree(mainWindow->mainWnd, word); }

// The seek bar's frame is drawn anew only when it held the focus once while enabled.
void repaintSeekBarFrame() {
    HWND bar = mainWindow->seekBar;
    const LONG_PTR style = GetWindowLongPtrA(bar, GWL_STYLE);
    constexpr UINT kFrameOnly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED;
    // A disabled window cannot take the focus, so WS_DISABLED is lifted just for SetFocus. The
    // saved style then goes back whole, and a bar that was enabled ends up enabled again.
    SetWindowLongPtrA(bar, GWL_STYLE, style & ~LONG_PTR(WS_DISABLED));
    // A style set by SetWindowLongPtr reaches the frame only after a SetWindowPos with
    // SWP_FRAMECHANGED, hence one call after each style change.
    SetWindowPos(bar, nullptr, 0, 0, 0, 0, kFrameOnly);
    SetFocus(bar);
    SetWindowLongPtrA(bar, GWL_STYLE, style);
    SetWindowPos(bar, nullptr, 0, 0, 0, 0, kFrameOnly);
}

// A flagged block clears its flag before it works, so one change is applied once. The calls
// without a flag, such as takeSettings and applyPlayModes, run after every OK.
void applyChanges(HWND mainWnd) {
    Settings& s = *settings;
    if (s.wallpaperChanged) {
        s.wallpaperChanged = 0;
        mainWindow->screen.releaseWallpaper();
        mainWindow->screen.loadWallpaper(GetModuleHandleA(nullptr));
        drawSprite();
    }
    if (s.mainFontChanged) {
        s.mainFontChanged = 0;
        // The old images and text resources are released before new ones are built from the
        // changed font.
        mainWindow->screen.releaseButtonImages();
        mainWindow->screen.buildButtonImages(GetModuleHandleA(nullptr));
        mainWindow->screen.releaseTextResources();
        mainWindow->screen.createTextResources();
        if (listPanel) {
            listPanel->releaseListFont();
            listPanel->applyListFont();
        }
    }
    if (s.outlineChanged) {
        s.outlineChanged = 0;
        mainWindow->screen.releaseButtonImages();
        mainWindow->screen.buildButtonImages(GetModuleHandleA(nullptr));
    }
    if (miniWindow) miniWindow->takeSettings();
    if (mixiBridge) mixiBridge->switchFeed(s.MI != 0);
    if (s.statusFontChanged) {
        s.statusFontChanged = 0;
        if (miniWindow) {
            miniWindow->releaseStatusFont();
            miniWindow->createStatusFont();
        }
    }
    if (listPanel) listPanel->applyPlayModes();
    if (player) player->applyLoudnessSettings();
    if (s.imageListingChanged) {
        // An empty currentDir means there is no folder to list again, and the explorer list is
        // left as it is.
        s.imageListingChanged = 0;
        // Images and their tracks are shown as the folder is listed.
        if (listPanel && listPanel->currentDir[0]) {
            listPanel->clearExplorer();
            listPanel->listFolder();
        }
    }
    if (s.outputDeviceChanged) {
        s.outputDeviceChanged = 0;
        useOutputDevice(s.OD);
    }
    if (s.statusAlignChanged) {
        s.statusAlignChanged = 0;
        if (miniWindow) miniWindow->placeStatusText();
    }
    if (s.statusShowChanged) {
        s.statusShowChanged = 0;
        if (miniWindow) miniWindow->updateStatusVisibility();
    }
    // SetFocus does nothing for a window that already has the focus. Moving it to the volume bar
    // first makes sure the seek bar really gains it in the next call.
    SetFocus(mainWindow->volumeBar);
    repaintSeekBarFrame();
    // A new outline setting or text colour of the status window shows at its next paint.
    if (miniWindow && miniWindow->window) InvalidateRect(miniWindow->window, nullptr, TRUE);
    InvalidateRect(mainWnd, nullptr, TRUE);
    // Takes the keyboard back from the seek bar, which was given the focus only for its frame.
    SetFocus(mainWnd);
}

}  // namespace

LiveSettings liveSettings() {
    LiveSettings live;
    if (listPanel) live.folder = listPanel->currentDir;
    if (!mainWindow) return live;
    if (mainWindow->volumeBar) live.volume = int32_t(SendMessageA(mainWindow->volumeBar, TBM_GETPOS, 0, 0));
    RECT r;
    // Windows parks a minimised window far off the screen, so its rectangle is no place worth
    // reporting. hasWindowPlace is then left as LiveSettings set it.
    if (mainWindow->mainWnd && !IsIconic(mainWindow->mainWnd) && GetWindowRect(mainWindow->mainWnd, &r)) {
        live.hasWindowPlace = true;
        live.windowPlace = {r.left, r.top};
    }
    return live;
}

INT_PTR openSettingsDialog(HWND owner) {
    // missingHotkeys is read once, before the dialog opens, while isFreeForPlayer goes along as a
    // callback that can be asked about one key at a time.
    const SettingsDialogPlace place = {layout.settingsDialogId,
                                       {mainWindow->screenWidth, mainWindow->screenHeight},
                                       mixiBridge && mixiBridge->pluginReady,
                                       outputDeviceName,
                                       nullptr,
                                       readLiveSettings,
                                       restoreListFolder,
                                       missingHotkeys(),
                                       isFreeForPlayer};
    return runSettingsDialog(owner, place);
}

void runSettingsSequence(HWND mainWnd) {
    Settings& s = *settings;
    // The modal dialog runs its own message loop, so the command can arrive again while it is up.
    // The flag turns that second call away.
    if (s.settingsDialogOpen) return;
    s.settingsDialogOpen = 1;
    // The dialog's hotkey controls must see the keys, not the actions.
    unregisterHotkeys(mainWnd);
    // A null pointer counts as cancel: nothing is applied and the hotkeys come back.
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
    registerHotkeys(mainWnd);
    s.settingsDialogOpen = 0;
}
