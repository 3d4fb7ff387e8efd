// The switchboard: every command, notification, bar movement, drop and mouse message of
// the main window goes from here to the object that owns the operation.
#include "app/main_window_proc.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include "app/hand_over.h"
#include "app/hotkeys.h"
#include "app/main_window.h"
#include "app/media_keys.h"
#include "app/minimise.h"
#include "app/settings_sequence.h"
#include "app/tray_icon.h"
#include "lists/list_panel.h"
#include "miniwin/mini_window.h"
#include "platform/popup_menu.h"
#include "platform/system_names.h"
#include "render/list_item_draw.h"
#include "render/trackbars.h"
#include "res/resource_ids.h"
#include "settings/settings.h"

namespace {

// The list numbers double as the control ids that onNotify compares with idFrom.
constexpr int kExplorerId = ListPanel::ExplorerList;
constexpr int kPlaylistId = ListPanel::PlayList;
constexpr UINT_PTR kSeekBarId = 4;
constexpr UINT_PTR kVolumeBarId = 5;

// The steps of the exit sequence that keep the user's state: also what a
// log-off or shut-down runs, since the window is then never destroyed.
void saveState(HWND window) {
    if (!IsIconic(window)) storeWindowPosition(window);
    if (listPanel) listPanel->saveResumePoint();
    if (listPanel) listPanel->stopPlaying();
    if (miniWindow) miniWindow->storePosition();
    settings->saveSettings(liveSettings());
}

// A right click, Esc, a lost capture, the window going to the background or a menu end
// a drag with nothing added or moved.
void cancelDrag(HWND window) {
    if (dragMode == 0) return;
    const int32_t mode = dragMode;
    dragMode = 0;
    if (listPanel) listPanel->cancelDrag(window, mode);
}

bool isPlayingRow(void* panel, int list, int row) { return static_cast<ListPanel*>(panel)->isPlayingRow(list, row); }

// Runs in two passes: the play buttons first hand the focus back, then the command itself is
// carried out. Exit and settings come before the listPanel check because they work without the
// lists.
void onCommand(HWND window, WORD id) {
    switch (id) {
    case IDC_PLAY:
    case IDC_STOP:
    case IDC_PAUSE:
    case IDC_RESUME:
    case IDC_NEXT:
    case IDC_PREVIOUS:
        // A button keeps no focus: the keys stay with the window.
        SetFocus(window);
        break;
    }
    if (id == IDC_EXIT) {
        // Sends WM_DESTROY, which runs exitSequence before this call returns.
        DestroyWindow(window);
        return;
    }
    if (id == IDC_SETTINGS) {
        runSettingsSequence(window);
        return;
    }
    if (!listPanel) return;
    switch (id) {
    case IDC_PLAY:
        listPanel->playSelectedEntry();
        break;
    case IDC_STOP:
        listPanel->stopPlaying();
        break;
    case IDC_PAUSE:
        listPanel->pausePlaying();
        break;
    case IDC_RESUME:
        listPanel->resumePlaying();
        break;
    case IDC_NEXT:
        listPanel->playNext();
        break;
    case IDC_PREVIOUS:
        listPanel->playPrevious();
        break;
    case IDC_ADD_TO_PLAYLIST:
        listPanel->addExplorerEntry(window, -1);
        break;
    case IDC_REMOVE_FROM_PLAYLIST:
        listPanel->removeSelectedEntry(window);
        break;
    case IDC_OPEN_PLAYLIST:
        listPanel->openPlaylistCommand(window);
        break;
    case IDC_SAVE_PLAYLIST:
        listPanel->savePlaylistCommand(window);
        break;
    case IDC_CLEAR_PLAYLIST:
        listPanel->clearPlaylist(window);
        break;
    case IDC_GO_TO_PLAYING_FOLDER:
        listPanel->goToPlayingFolder();
        break;
    }
}

LRESULT onNotify(HWND window, NMHDR* header) {
    if (header->code == NM_CUSTOMDRAW && (header->idFrom == kSeekBarId || header->idFrom == kVolumeBarId)) {
        if (!mainWindow) return CDRF_DODEFAULT;
        return drawTrackbarChannel(reinterpret_cast<NMCUSTOMDRAW*>(header), mainWindow->screen, mainWindow->seekBar,
                                   mainWindow->volumeBar);
    }
    if (!listPanel) return 0;
    const bool explorer = header->idFrom == UINT_PTR(kExplorerId);
    const bool playlist = header->idFrom == UINT_PTR(kPlaylistId);
    if (!explorer && !playlist) return 0;
    switch (header->code) {
    case LVN_GETDISPINFOA:
        listPanel->fillRowDisplay(explorer ? kExplorerId : kPlaylistId, reinterpret_cast<NMLVDISPINFOA*>(header));
        return 0;
    case LVN_ODFINDITEMA:
        // Typing in a list finds rows on its own (the list procedures): the view's
        // search finds none.
        return -1;
    case NM_CUSTOMDRAW:
        if (!mainWindow) return CDRF_DODEFAULT;
        return drawListItem(explorer ? kExplorerId : kPlaylistId, reinterpret_cast<NMLVCUSTOMDRAW*>(header),
                            mainWindow->screen, {listPanel, isPlayingRow});
    case LVN_BEGINDRAG: {
        NMLISTVIEW* drag = reinterpret_cast<NMLISTVIEW*>(header);
        const int accepted = explorer ? listPanel->beginExplorerDrag(window, drag)
                                      : listPanel->beginPlaylistDrag(window, drag);
        if (accepted == 0) dragMode = explorer ? 1 : 2;
        return 0;
    }
    case LVN_KEYDOWN: {
        const WORD key = reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey;
        if (key == VK_ESCAPE) {
            cancelDrag(window);
            listPanel->stopAdding(window);
        }
        if (key == VK_DELETE && playlist && dragMode == 0) listPanel->removeSelectedEntry(window);
        return 0;
    }
    case NM_RCLICK:
        showMenuAtCursor(window, explorer ? IDM_EXPLORER : IDM_PLAYLIST, TPM_RIGHTALIGN);
        return 0;
    case NM_RETURN:
        if (explorer) {
            listPanel->activateExplorerEntry(window);
        } else {
            listPanel->activatePlaylistEntry(window);
        }
        return 0;
    case NM_CLICK:
        if (explorer) {
            listPanel->showExplorerHint();
        } else {
            listPanel->showPlaylistFileText(window);
        }
        return 0;
    }
    return 0;
}

void onHorizontalScroll(HWND window, WPARAM wParam, HWND bar) {
    // The bar is null when the message comes from a window's own scroll bar rather than a control.
    if (!listPanel || !bar) return;
    if (bar == mainWindow->volumeBar) {
        // The position is asked of the control, because wParam carries one only while the thumb is
        // dragged or released.
        listPanel->changeVolume(int(SendMessageA(bar, TBM_GETPOS, 0, 0)));
    } else if (bar == mainWindow->seekBar) {
        // The low word is the kind of movement, such as a thumb drag or its end, not a position.
        listPanel->seekPlaying(window, bar, LOWORD(wParam));
    }
}

// Mouse coordinates signed: under capture a point above or left of the client area is
// negative.
void onDragMouse(HWND window, UINT message, LPARAM lParam) {
    if (GetCapture() != window || !listPanel) return;
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    if (message == WM_MOUSEMOVE) {
        if (dragMode == 2) listPanel->movePlaylistDrag(window, x, y);
        if (dragMode == 1) listPanel->moveExplorerDrag(window, x, y);
        return;
    }
    // Cleared first: the drop's release of the capture is then no loss of it.
    const int32_t mode = dragMode;
    dragMode = 0;
    if (mode == 2) listPanel->dropPlaylistDrag(window, x, y);
    if (mode == 1) listPanel->dropExplorerDrag(window, x, y);
}

// Adds the dropped files to the playlist one by one, with the list hidden during the loop and
// shown again afterwards. Without a listPanel nothing is added, but the drop is still released.
void onDroppedFiles(HWND window, HDROP drop) {
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    HWND playlist = listPanel ? listPanel->playlistView : nullptr;
    if (playlist) ListPanel::hideList(playlist);
    for (UINT i = 0; i < count && listPanel; ++i) {
        // Wide, since a code page name would be the closest text of one with letters the
        // code page lacks; one that no code page path opens is empty and adds nothing.
        wchar_t dropped[MAX_PATH] = {};
        if (DragQueryFileW(drop, i, dropped, MAX_PATH) == 0) continue;
        char path[260];
        openablePath(dropped, path);
        // The last argument marks the final file: of three, it is true only for i = 2.
        listPanel->addDroppedFile(window, path, i + 1 == count);
    }
    // Frees the drop's memory, so it must follow the last DragQueryFileW.
    DragFinish(drop);
    if (playlist) ListPanel::showList(playlist);
    SetForegroundWindow(window);
}

}  // namespace

int32_t dragMode = 0;
UINT taskbarCreatedMsg = 0;

void exitSequence(HWND window) {
    saveState(window);
    if (listPanel) listPanel->saveSavedList();
    if (listPanel) listPanel->saveProbeCache();
    if (miniWindow) miniWindow->close();
    if (mainWindow->ownerWnd) {
        HWND owner = mainWindow->ownerWnd;
        mainWindow->ownerWnd = nullptr;
        DestroyWindow(owner);
    }
    PostQuitMessage(0);
}

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Registered messages: never 0 once registered, and never one of the cases below.
    if (message == taskbarCreatedMsg && message != 0) {
        readdTrayIcon(window, mainWindow->appIcon);
        return DefWindowProcA(window, message, wParam, lParam);
    }
    if (message == shellHookMsg && message != 0) {
        return wParam == HSHELL_APPCOMMAND && onMediaKey(GET_APPCOMMAND_LPARAM(lParam));
    }
    switch (message) {
    case WM_CREATE:
        taskbarCreatedMsg = RegisterWindowMessageA("TaskbarCreated");
        return 0;
    case WM_DESTROY:
        exitSequence(window);
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        // The window is never destroyed when the session ends: keep what the exit
        // sequence would have kept.
        if (wParam) {
            saveState(window);
            if (listPanel) listPanel->saveSavedList();
            if (listPanel) listPanel->saveProbeCache();
        }
        return 0;
    case WM_SIZE:
        if (wParam == SIZE_RESTORED) {
            SetFocus(mainWindow->volumeBar);
            SetForegroundWindow(window);
        } else if (wParam == SIZE_MINIMIZED) {
            onMinimised(window);
        }
        return 0;
    case WM_PAINT:
        mainWindow->screen.paint(window);
        return 0;
    case WM_NOTIFY:
        return onNotify(window, reinterpret_cast<NMHDR*>(lParam));
    case WM_COMMAND:
        if (LOWORD(wParam) == FindBox::kControlId && HIWORD(wParam) == EN_CHANGE) {
            if (listPanel) listPanel->findBox.onTextChanged();
            return 0;
        }
        onCommand(window, LOWORD(wParam));
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_MINIMIZE) storeWindowPosition(window);
        break;
    case WM_HSCROLL:
        onHorizontalScroll(window, wParam, reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        onDragMouse(window, message, lParam);
        return 0;
    case WM_RBUTTONDOWN:
        cancelDrag(window);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            cancelDrag(window);
            if (listPanel) listPanel->stopAdding(window);
        }
        break;
    case WM_CAPTURECHANGED:
        cancelDrag(window);
        return 0;
    case WM_CANCELMODE:
        cancelDrag(window);
        break;
    case WM_ENTERMENULOOP:
        // A menu of the main window's, the panel's included, ends its drag; the strip's
        // menus belong to the strip.
        cancelDrag(window);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            cancelDrag(window);
        } else if (listPanel && listPanel->findBox.isOpen() && !HIWORD(wParam)) {
            // Back from another program: the keys go on into the find box.
            SetFocus(listPanel->findBox.edit());
            return 0;
        }
        break;
    case WM_RBUTTONUP:
        showMenuAtCursor(window, IDM_MAIN, TPM_RIGHTALIGN | TPM_BOTTOMALIGN);
        return 0;
    case WM_DROPFILES:
        onDroppedFiles(window, reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_COPYDATA:
        return onHandOver(window, reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_HOTKEY:
        onHotkey(window, wParam, lParam);
        return 0;
    case kTrayMessage:
        onTrayNotify(window, lParam);
        return 0;
    case WM_APPCOMMAND:
        if (onMediaKey(GET_APPCOMMAND_LPARAM(lParam))) return TRUE;
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
