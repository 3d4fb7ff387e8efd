// Editing the playlist: songs come from the explorer list, from files dropped on the
// main window and from the command line; they leave one by one or all at once; a row
// plays on a double click or Enter, and a click shows its name for a second.
#include <cstring>
#include <new>

#include "lists/list_panel.h"
#include "lists/playlist_rows.h"
#include "lists/text_util.h"
#include "player/format_table.h"

namespace {

// Found by a search, so that the name is the one on disk.
bool findFile(const char* path, WIN32_FIND_DATAA& found) {
    HANDLE search = FindFirstFileA(path, &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

bool isFolder(const WIN32_FIND_DATAA& found) { return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

}  // namespace

void ListPanel::addDroppedFile(HWND mainWnd, const char* path, bool last) {
    if (!mainWnd || !path) return;
    setBusy(true);
    WIN32_FIND_DATAA found;
    if (findFile(path, found) && !isFolder(found)) {
        int32_t format = 0;
        FileInfoBlock block;
        if (probeFile(path, &format, &block)) {
            if (addFoundFile(path, found.cFileName, format, block.length)) fitNameColumn(PlayList);
        } else if (last && isPlaylistFile(path)) {
            if (playlistPlaying()) resetPlaying();
            readPlaylistFile(path, found.cFileName);
        }
    }
    // Once per drop, after its last file, whatever that file turned out to be: the
    // files before it are in the list already.
    if (last) refreshPlayOrder();
    setBusy(false);
}

void ListPanel::addExplorerEntry(HWND mainWnd, int row) {
    if (!mainWnd) return;
    if (row == -1) row = ListView_GetNextItem(explorerView, -1, LVNI_SELECTED);
    if (row < 0) return;
    char text[260] = {};
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = row;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    if (!ListView_GetItem(explorerView, &item) || !item.lParam) return;
    // The playlist gets a copy of its own.
    const ListEntry source = *reinterpret_cast<const ListEntry*>(item.lParam);

    hideList(playlistView);
    if (source.type == ListEntry::CdTrack || source.inGroup(ListEntry::PlayableGroup)) {
        ListEntry* entry = new (std::nothrow) ListEntry(source);
        if (entry) {
            char shown[260];
            if (source.type == ListEntry::CdTrack) {
                copyText(shown, text);
            } else {
                displayTextOf(shown, source.name);
                if (!entry->lengthKnown) {
                    char path[MAX_PATH];
                    double seconds = 0;
                    const bool found = joinPath(path, sizeof path, source.dir, source.name) &&
                                       lookUpLength(path, source.format, &seconds);
                    entry->seconds = found ? wholeSeconds(seconds) : 0;
                }
            }
            if (appendPlaylistRow(entry, shown, item.iImage)) {
                fitNameColumn(PlayList);
                refreshPlayOrder();
            }
        }
    } else if (source.inGroup(ListEntry::PlaylistGroup)) {
        if (playlistPlaying()) resetPlaying();
        char path[MAX_PATH];
        if (joinPath(path, sizeof path, source.dir, source.name)) readPlaylistFile(path, source.name);
    }
    showList(playlistView);
}

void ListPanel::addCommandLineFiles(int count, char* const* paths) {
    if (!paths) return;
    setBusy(true);
    bool stopped = false;
    for (int i = 0; i < count && !stopped; ++i) {
        // A relative argument names the file a search finds; the row needs its folder.
        char full[MAX_PATH], path[MAX_PATH];
        const DWORD fullLength = paths[i] ? GetFullPathNameA(paths[i], sizeof full, full, nullptr) : 0;
        const DWORD longLength =
            fullLength > 0 && fullLength < sizeof full ? GetLongPathNameA(full, path, sizeof path) : 0;
        WIN32_FIND_DATAA found;
        if (longLength == 0 || longLength >= sizeof path || !findFile(path, found)) {
            stopped = true;
        } else if (!isFolder(found)) {
            int32_t format = 0;
            FileInfoBlock block;
            if (probeFile(path, &format, &block)) {
                stopped = !addFoundFile(path, found.cFileName, format, block.length);
            } else if (i == count - 1 && isPlaylistFile(path)) {
                readPlaylistFile(path, found.cFileName);
            }
        }
    }
    if (!stopped) {
        fitNameColumn(PlayList);
        if (entryAt(playlistView, 0)) playRow(PlayList, 0);
    }
    setBusy(false);
}

int ListPanel::activatePlaylistEntry(HWND mainWnd) {
    if (!mainWnd) return -1;
    const int row = ListView_GetNextItem(playlistView, -1, LVNI_SELECTED);
    if (row < 0 || !entryAt(playlistView, row)) return -1;
    setBusy(true);
    playRow(PlayList, row);
    setBusy(false);
    return 0;
}

void ListPanel::playPlaylistFile(const ListEntry& entry) {
    resetPlaying();
    char path[MAX_PATH];
    if (!joinPath(path, sizeof path, entry.dir, entry.name)) return;
    readPlaylistFile(path, entry.name);
    if (entryAt(playlistView, 0)) playRow(PlayList, 0);
}

void ListPanel::forgetPlaylistRow(int row) {
    if (playingList != PlayList) return;
    if (row == playingIndex) {
        playingIndex = -1;
    } else if (row < playingIndex) {
        --playingIndex;
    }
}

void ListPanel::removeSelectedEntry(HWND mainWnd) {
    if (!mainWnd) return;
    const int row = ListView_GetNextItem(playlistView, -1, LVNI_SELECTED);
    ListEntry* entry = row >= 0 ? entryAt(playlistView, row) : nullptr;
    if (!entry) return;
    hideList(playlistView);
    if (ListView_DeleteItem(playlistView, row)) {
        delete entry;
        --playlistCount;
        forgetPlaylistRow(row);
        fitNameColumn(PlayList);
        refreshPlayOrder();
    }
    showList(playlistView);
}

void ListPanel::clearPlaylist(HWND mainWnd) {
    if (!mainWnd) return;
    // The song plays on, tied to no list.
    if (playlistPlaying()) resetPlaying();
    hideList(playlistView);
    setBusy(true);
    emptyList(playlistView);
    playlistCount = 0;
    fitNameColumn(PlayList);
    setBusy(false);
    showList(playlistView);
}

void ListPanel::showPlaylistFileText(HWND mainWnd) {
    if (mainWnd) showHint(mainWnd, playlistView);
}
