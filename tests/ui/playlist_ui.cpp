/*
 * Stands in for the user in the playlist tests: it sends the main window the messages that a drop,
 * command, notification or drag produces, and reads the playlist back as rows. The messages go
 * through SendMessage, so the window procedure has dealt with them when a helper returns and the
 * rows can be checked at once. A row joins what the list view shows with what the panel's entry
 * behind it holds. Apart from m3uText, the helpers need a running app behind mainWindow and
 * listPanel.
 */
#include "tests/ui/playlist_ui.h"

#include <commctrl.h>
#include <shlobj.h>

#include <cstring>

#include "app/main_window.h"
#include "app/main_window_proc.h"
#include "lists/list_panel.h"

std::vector<PlaylistRow> playlistRows() {
    std::vector<PlaylistRow> rows;
    HWND view = listPanel->playlistView;
    for (int i = 0, n = ListView_GetItemCount(view); i < n; ++i) {
        char text[520] = {}, length[64] = {};
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = i;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ListView_GetItem(view, &item);
        ListView_GetItemText(view, i, 1, length, sizeof length);
        const ListEntry* e = listPanel->entryAt(view, i);
        // A row without an entry gets type -1 and empty strings, so a test sees the mismatch
        // instead of crashing.
        rows.push_back({text, length, item.iImage, e ? e->type : -1, e ? e->dir() : "", e ? e->name() : "",
                        e ? e->seconds : 0});
    }
    return rows;
}

std::vector<std::string> playlistNames() {
    std::vector<std::string> names;
    for (const PlaylistRow& row : playlistRows()) names.push_back(row.name);
    return names;
}

void dropFiles(const std::vector<std::string>& paths) {
    // DROPFILES, then the names, each NUL-terminated, and one more NUL.
    size_t size = sizeof(DROPFILES) + 1;
    for (const std::string& path : paths) size += path.size() + 1;
    // The zero fill supplies the NULs that the copying below skips over, and leaves fWide at 0,
    // which marks the names as ANSI.
    HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* files = static_cast<DROPFILES*>(GlobalLock(drop));
    files->pFiles = sizeof(DROPFILES);
    char* at = reinterpret_cast<char*>(files) + sizeof(DROPFILES);
    for (const std::string& path : paths) {
        std::memcpy(at, path.c_str(), path.size());
        at += path.size() + 1;
    }
    GlobalUnlock(drop);
    // The block goes to the window with the message and is not freed here.
    SendMessageA(mainWindow->mainWnd, WM_DROPFILES, WPARAM(drop), 0);
}

void sendCommand(int id) { SendMessageA(mainWindow->mainWnd, WM_COMMAND, WPARAM(id), 0); }

void sendNotify(int list, UINT code, int item) {
    NMLISTVIEW n = {};
    n.hdr.hwndFrom = listPanel->viewOf(list);
    n.hdr.idFrom = UINT_PTR(list);
    n.hdr.code = code;
    n.iItem = item;
    SendMessageA(mainWindow->mainWnd, WM_NOTIFY, WPARAM(list), LPARAM(&n));
}

std::string dragRow(int list, int row, int x, int y) {
    sendNotify(list, LVN_BEGINDRAG, row);
    // Read before the release, which may move or remove the row.
    char text[520] = {};
    ListView_GetItemText(listPanel->viewOf(list), row, 0, text, sizeof text);
    SendMessageA(mainWindow->mainWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(mainWindow->mainWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    return text;
}

std::string m3uText(const std::vector<std::string>& paths) {
    std::string text = "#EXTM3U\r\n";
    // The reader never looks at what follows the marker.
    for (const std::string& path : paths) text += "#EXTINF:1,x\r\n" + path + "\r\n";
    return text;
}
