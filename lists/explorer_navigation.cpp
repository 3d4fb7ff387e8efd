// The explorer list as a file browser: entering folders (and the title that names the
// folder), activating a row, the one-second hint of a clicked row (of either list), and
// the way back to the playing song's folder.
#include <cstdio>
#include <cstring>

#include "app/layout.h"
#include "app/main_window.h"
#include "lists/list_panel.h"
#include "lists/list_procs.h"
#include "lists/text_util.h"
#include "platform/status.h"
#include "player/player.h"

namespace {

constexpr char kTitle[] = "MusicPlayer「Velmora」";

// Formats into a buffer large enough for any two 260-byte texts, then cuts on a
// character boundary.
template <size_t N>
void formatCut(char (&out)[N], const char* format, const char* a, const char* b) {
    char full[2 * 260 + 16];
    std::snprintf(full, sizeof full, format, a, b);
    copyText(out, full);
}

void invalidateTopBand(HWND mainWnd) {
    RECT band = {0, 0, mainWindow->clientWidth, layout.topBand};
    InvalidateRect(mainWnd, &band, TRUE);
}

}  // namespace

int ListPanel::enterFolder(const char* path) {
    if (!path) return kNullArgument;
    if (!SetCurrentDirectoryA(path)) return kFolderNotEntered;
    char reported[MAX_PATH];
    const DWORD n = GetCurrentDirectoryA(sizeof reported, reported);
    copyText(currentDir, n > 0 && n < sizeof reported ? reported : path);
    char title[260];
    formatCut(title, "%s - %s", currentDir, kTitle);
    if (mainWindow && mainWindow->mainWnd) SetWindowTextA(mainWindow->mainWnd, title);
    return 0;
}

void ListPanel::clearExplorer() { emptyList(explorerView); }

bool ListPanel::startSong(const char* name, FileInfoBlock* block, HWND notify, int list, int row,
                          const char* dir) {
    if (!player || player->play(name, block, notify) != 0) {
        resetPlaying();
        return false;
    }
    playingIndex = row;
    playingList = list;
    copyText(playingDir, dir);
    copyText(playingName, name);
    if (buildPlayOrder() != 0) resetPlaying();
    return true;
}

void ListPanel::activateExplorerEntry(HWND) {
    const int row = ListView_GetNextItem(explorerView, -1, LVNI_SELECTED);
    if (row < 0) return;
    const ListEntry* entry = entryAt(explorerView, row);
    if (!entry) return;
    // The entry goes with the rows when the list is emptied; work on a copy.
    const ListEntry e = *entry;

    hideList(explorerView);
    setBusy(true);
    if (e.inGroup(ListEntry::FolderGroup)) {
        char target[MAX_PATH];
        const bool fits = e.type == ListEntry::ParentFolder ? joinPath(target, sizeof target, e.dir, "..")
                                                            : joinPath(target, sizeof target, e.dir, e.name);
        if (fits && enterFolder(target) == 0) {
            clearExplorer();
            listFolder();
        }
    } else if (e.inGroup(ListEntry::DriveGroup)) {
        if (e.type == ListEntry::DriveListFromFixed || e.type == ListEntry::DriveListFromRemovable ||
            e.type == ListEntry::DriveListFromCd) {
            clearExplorer();
            listDrives();
        } else if (enterFolder(e.dir) == 0) {
            clearExplorer();
            listFolder();
        }
    } else if (e.type == ListEntry::CdTrack || e.inGroup(ListEntry::PlayableGroup)) {
        playRow(ExplorerList, row);
    } else if (e.inGroup(ListEntry::PlaylistGroup)) {
        playPlaylistFile(e);
    }
    setBusy(false);
    showList(explorerView);
}

void ListPanel::showHint(HWND mainWnd, HWND view) {
    const int row = ListView_GetNextItem(view, -1, LVNI_SELECTED);
    if (row < 0) return;
    const ListEntry* entry = entryAt(view, row);
    if (!entry) return;
    std::memset(mainWindow->hintText, 0, sizeof mainWindow->hintText);
    formatCut(mainWindow->hintText, "%s%s", "File：", entry->name[0] ? entry->name : entry->dir);
    mainWindow->hintActive = 1;
    SetTimer(view, kHintTimer, 1000, hintTimerProc);
    invalidateTopBand(mainWnd);
}

void ListPanel::showExplorerHint(HWND mainWnd) { showHint(mainWnd, explorerView); }

void ListPanel::goToPlayingFolder() {
    if ((playingList != ExplorerList && playingList != PlayList) || playingIndex == -1 || !playingDir[0]) return;
    hideList(explorerView);
    setBusy(true);
    enterFolder(playingDir);
    clearExplorer();
    listFolder();
    setBusy(false);
    showList(explorerView);
}
