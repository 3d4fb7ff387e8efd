// The replacement procedures of both list views: the wallpaper under the rows, the list
// a mouse button was pressed in, activation by double click, finding rows by typing,
// and the end of a MIDI song started from the list. Everything then goes on to the list view's own procedure.
#include "lists/list_procs.h"

#include <mmsystem.h>

#include "lists/list_panel.h"
#include "lists/row_search.h"
#include "player/player.h"
#include "render/screen.h"

namespace {

WNDPROC baseProcs[2] = {};
TypeAhead typeAhead[2];

// The part of the back buffer under the list, copied 1:1 into dc.
void copyWallpaper(int list, HDC dc) {
    if (!listPanel || !listPanel->screen) return;
    const Screen& screen = *listPanel->screen;
    const Layout& l = screen.layout();
    if (list == ListPanel::ExplorerList) {
        screen.copyBackground(dc, 0, 0, l.explorerWidth, l.explorerHeight, l.explorerBackX, l.explorerBackY);
    } else {
        screen.copyBackground(dc, 0, 0, l.playlistWidth, l.playlistHeight, l.playlistBackX, l.playlistBackY);
    }
}

// The rows are drawn over a copy of the back buffer, since the list's colours are
// CLR_NONE.
void paintWallpaper(int list, HWND view) {
    HDC dc = GetDC(view);
    copyWallpaper(list, dc);
    ReleaseDC(view, dc);
    ValidateRect(view, nullptr);
    InvalidateRect(view, nullptr, TRUE);
}

LRESULT handle(int list, HWND view, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC base = baseProcs[list - 1];
    if (listPanel) {
        switch (message) {
        case WM_PAINT:
            paintWallpaper(list, view);
            if (list == ListPanel::PlayList && listPanel->findBox.isOpen()) {
                const LRESULT painted = base ? CallWindowProcA(base, view, message, wParam, lParam)
                                             : DefWindowProcA(view, message, wParam, lParam);
                // The rows are drawn on the list's own device context, over the box that
                // lies above them: the box is drawn again on top.
                RedrawWindow(listPanel->findBox.edit(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
                return painted;
            }
            break;
        case WM_ERASEBKGND:
            // Some list views erase a CLR_NONE background with their class brush; the
            // background is the wallpaper.
            copyWallpaper(list, reinterpret_cast<HDC>(wParam));
            return 1;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            listPanel->focusList = list;
            break;
        case WM_LBUTTONDBLCLK:
            if (list == ListPanel::ExplorerList) {
                listPanel->activateExplorerEntry(GetParent(view));
            } else {
                listPanel->activatePlaylistEntry(GetParent(view));
            }
            break;
        case WM_CHAR:
            if (typeAhead[list - 1].onChar(view, uint8_t(wParam), GetTickCount())) return 0;
            break;
        case WM_KEYDOWN:
            if (list == ListPanel::PlayList && wParam == 'F' && GetKeyState(VK_CONTROL) < 0) {
                listPanel->openFindBox(GetParent(view));
                return 0;
            }
            break;
        case MM_MCINOTIFY:
            // The end of a MIDI song started from this list.
            if (player) player->onSequencerNotify(wParam, lParam);
            break;
        case WM_DESTROY:
            // The entries go with the view; no one reads them afterwards.
            listPanel->emptyList(view);
            break;
        }
    }
    return base ? CallWindowProcA(base, view, message, wParam, lParam) : DefWindowProcA(view, message, wParam, lParam);
}

}  // namespace

void setBaseListProc(int id, WNDPROC base) {
    if (id == 1 || id == 2) baseProcs[id - 1] = base;
}

LRESULT CALLBACK explorerListProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam) {
    return handle(ListPanel::ExplorerList, view, message, wParam, lParam);
}

LRESULT CALLBACK playListProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam) {
    return handle(ListPanel::PlayList, view, message, wParam, lParam);
}

void CALLBACK hintTimerProc(HWND view, UINT, UINT_PTR, DWORD) {
    KillTimer(view, kHintTimer);
    // Only its own: a song started since may have a hint of its own there.
    if (listPanel && listPanel->screen) listPanel->screen->endHint(listPanel->entryHint);
}
