// The explorer list as a file browser: entering folders (and the title that names the
// folder), activating a row, the one-second hint of a clicked row (of either list), and
// the way back to the playing song's folder.
#include <cstdio>
#include <cstring>

#include "lists/list_panel.h"
#include "lists/list_procs.h"
#include "platform/status.h"
#include "platform/system_names.h"
#include "platform/text_util.h"
#include "player/player.h"
#include "render/screen.h"

namespace {

constexpr char kTitle[] = "MusicPlayer「Velmora」";
constexpr char kUnopenableNote[] = " (名前に使えない文字があります)";

// Formats into a buffer large enough for any two 260-byte texts, then cuts on a
// character boundary.
template <size_t N>
void formatCut(char (&out)[N], const char* format, const char* a, const char* b) {
    char full[2 * 260 + 16];
    std::snprintf(full, sizeof full, format, a, b);
    copyText(out, full);
}

// The current folder by a path that opens it again: the system's wide report, by its
// short form where the code page cannot name it (the program may have been started in
// such a folder); the code page report when that fails.
bool reportedFolder(char (&out)[260]) {
    wchar_t wide[MAX_PATH];
    const DWORD n = GetCurrentDirectoryW(MAX_PATH, wide);
    if (n > 0 && n < MAX_PATH && openablePath(wide, out)) return true;
    const DWORD m = GetCurrentDirectoryA(sizeof out, out);
    return m > 0 && m < sizeof out;
}

}  // namespace

int ListPanel::enterFolder(const char* path) {
    if (!path) return kNullArgument;
    if (!SetCurrentDirectoryA(path)) return kFolderNotEntered;
    char reported[MAX_PATH];
    copyText(currentDir, reportedFolder(reported) ? reported : path);
    shownPath(currentDir, currentDirText);
    char title[260];
    formatCut(title, "%s - %s", currentDirText, kTitle);
    if (screen && screen->window) SetWindowTextA(screen->window, title);
    return 0;
}

void ListPanel::clearExplorer() { emptyList(explorerView); }

bool ListPanel::startSong(const ListEntry& song, FileInfoBlock* block, HWND notify, int list, int row) {
    const TrackRange* range = song.type == ListEntry::ImageTrack ? &song.range() : nullptr;
    if (!player || player->play(song.shownName(), block, notify, range) != 0) {
        resetPlaying();
        return false;
    }
    markPlaying(list, row, song.dir(), song.name(), song.type, song.range());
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
    if (hintUnopenable(explorerView, e)) return;

    hideList(explorerView);
    setBusy(true);
    if (e.inGroup(ListEntry::FolderGroup)) {
        char target[MAX_PATH];
        const bool fits = e.type == ListEntry::ParentFolder ? joinPath(target, sizeof target, e.dir(), "..")
                                                            : joinPath(target, sizeof target, e.dir(), e.name());
        if (fits && enterFolder(target) == 0) {
            clearExplorer();
            listFolder();
        }
    } else if (e.inGroup(ListEntry::DriveGroup)) {
        if (e.type == ListEntry::DriveListFromFixed || e.type == ListEntry::DriveListFromRemovable ||
            e.type == ListEntry::DriveListFromCd) {
            clearExplorer();
            listDrives();
        } else if (enterFolder(e.dir()) == 0) {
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

void ListPanel::showHint(HWND view) {
    const int row = ListView_GetNextItem(view, -1, LVNI_SELECTED);
    if (row < 0) return;
    const ListEntry* entry = entryAt(view, row);
    if (entry) showEntryHint(view, *entry, "");
}

void ListPanel::showEntryHint(HWND view, const ListEntry& entry, const char* note) {
    if (!screen) return;
    char hint[260];
    formatCut(hint, "File：%s%s", entry.name()[0] ? entry.shownName() : entry.dir(), note);
    entryHint = screen->showHint(hint);
    SetTimer(view, kHintTimer, 1000, hintTimerProc);
}

bool ListPanel::hintUnopenable(HWND view, const ListEntry& entry) {
    if (!entry.unopenable) return false;
    if (screen && screen->window) showEntryHint(view, entry, kUnopenableNote);
    return true;
}

void ListPanel::showExplorerHint() { showHint(explorerView); }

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
