// Editing the playlist: songs come from the explorer list, from files dropped on the
// main window and from the command line (a cue sheet, or an image it cuts, gives its
// tracks); they leave one by one or all at once; a row plays on a double click or
// Enter, and a click shows its name for a second.
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "lists/image_tracks.h"
#include "lists/list_panel.h"
#include "lists/playlist_rows.h"
#include "platform/text_util.h"
#include "player/format_table.h"

void ListPanel::addSheetTracks(const char* path, const char* name) {
    formats::CueSheet sheet;
    const ptrdiff_t at = name ? findLastComponent(path, name) : -1;
    if (at < 0 || !readCueSheetFile(path, sheet)) return;
    // The images beside the sheet, as its FILE lines name them.
    char folder[MAX_PATH];
    formats::cp932CopyCut(folder, sizeof folder, path, size_t(at));
    for (size_t file = 0; file < sheet.files.size(); ++file) {
        char imageName[260], image[MAX_PATH];
        sheetFileName(sheet, file, imageName);
        FoundItem found;
        int32_t format = 0;
        FileInfoBlock block;
        const int n = std::snprintf(image, sizeof image, "%s%s", folder, imageName);
        if (n < 0 || size_t(n) >= sizeof image || !findItem(image, found) || found.isFolder() ||
            !probeFile(image, &format, &block, found.shown))
            continue;
        for (const formats::CueTrack& track : sheet.tracks) {
            if (track.file != file) continue;
            const TrackRange range = trackRangeOf(sheet, track);
            if (!addFoundFile(image, found, format, block.length, &range)) return;
        }
    }
    fitNameColumn(PlayList);
}

bool ListPanel::addImageTracks(const char* path, const FoundItem& found, int32_t format, double seconds) {
    if (!player || !player->playsRanges()) return false;
    const char* foundName = nameInPath(path, found);
    const ptrdiff_t at = foundName ? findLastComponent(path, foundName) : -1;
    if (at < 0) return false;
    // The image as the explorer list holds it, only to find its tracks.
    ListEntry image = {};
    image.type = ListEntry::AudioFile;
    image.format = format;
    image.setDir(std::string_view(path, size_t(at)));
    image.setName(foundName);
    image.setDisplayName(found.shown);
    const std::vector<ListEntry*> tracks = tracksOfImage(image, found.size, seconds);
    // A row that cannot be made (no memory) ends the adding.
    bool adding = true;
    for (ListEntry* track : tracks) {
        adding = adding && addFoundFile(path, found, format, seconds, &track->range());
        delete track;
    }
    return !tracks.empty();
}

void ListPanel::addDroppedFile(HWND mainWnd, const char* path, bool last) {
    if (!mainWnd || !path) return;
    setBusy(true);
    // Found by a search, so that the names are the ones on disk.
    FoundItem found;
    const bool exists = findItem(path, found);
    if (exists && (found.isFolder() || addingFiles())) {
        queueAddedFile(path, found.isFolder());
    } else if (exists) {
        int32_t format = 0;
        double seconds = 0;
        if (probeFoundFile(path, found, &format, &seconds)) {
            // An image comes as its tracks, as the explorer list shows it.
            if (addImageTracks(path, found, format, seconds) || addFoundFile(path, found, format, seconds))
                fitNameColumn(PlayList);
        } else if (isCueSheetName(found.shown) && player && player->playsRanges()) {
            addSheetTracks(path, nameInPath(path, found));
        } else if (last && isPlaylistFile(found.shown)) {
            if (playlistPlaying()) resetPlaying();
            readPlaylistFile(path, nameInPath(path, found));
        }
    }
    // Once per drop, after its last file, whatever that file turned out to be: the
    // files before it are in the list already.
    if (last && addingFiles()) {
        startAdding(mainWnd, -1);
    } else if (last) {
        refreshPlayOrder();
    }
    setBusy(false);
}

void ListPanel::addExplorerEntry(HWND mainWnd, int row) {
    if (!mainWnd) return;
    if (row == -1) row = ListView_GetNextItem(explorerView, -1, LVNI_SELECTED);
    if (row < 0) return;
    const ListEntry* picked = entryAt(explorerView, row);
    if (!picked) return;
    // The playlist gets a copy of its own.
    const ListEntry source = *picked;
    if (hintUnopenable(explorerView, source)) return;

    hideList(playlistView);
    if (source.type == ListEntry::CdTrack || source.inGroup(ListEntry::PlayableGroup)) {
        ListEntry* entry = new (std::nothrow) ListEntry(source);
        if (entry) {
            if (source.type != ListEntry::CdTrack && source.type != ListEntry::ImageTrack && !entry->lengthKnown) {
                char path[MAX_PATH];
                double seconds = 0;
                const bool found = joinPath(path, sizeof path, source.dir(), source.name()) &&
                                   lookUpLength(path, source.format, &seconds);
                entry->seconds = found ? wholeSeconds(seconds) : 0;
            }
            appendPlaylistRow(entry);
            fitNameColumn(PlayList);
            refreshPlayOrder();
        }
    } else if (source.inGroup(ListEntry::PlaylistGroup)) {
        if (playlistPlaying()) resetPlaying();
        char path[MAX_PATH];
        if (joinPath(path, sizeof path, source.dir(), source.name())) readPlaylistFile(path, source.name());
    }
    showList(playlistView);
}

ListPanel::ArgumentOutcome ListPanel::addArgumentFile(const char* argument, bool last) {
    // A relative argument names the file a search finds; the row needs its folder.
    char path[MAX_PATH];
    FoundItem found;
    if (!fullOpenablePath(argument, path) || !findItem(path, found)) return ArgumentOutcome::Stopped;
    // Behind a folder's files, in the order given.
    if (found.isFolder() || addingFiles()) {
        queueAddedFile(path, found.isFolder());
        return ArgumentOutcome::Queued;
    }
    int32_t format = 0;
    double seconds = 0;
    if (probeFoundFile(path, found, &format, &seconds)) {
        const bool added = addImageTracks(path, found, format, seconds) || addFoundFile(path, found, format, seconds);
        return added ? ArgumentOutcome::Added : ArgumentOutcome::Stopped;
    }
    if (!last || !isPlaylistFile(found.shown)) return ArgumentOutcome::Skipped;
    // The playing row leaves with the list it was in; the song plays on.
    if (playlistPlaying()) resetPlaying();
    readPlaylistFile(path, nameInPath(path, found));
    return ArgumentOutcome::Replaced;
}

void ListPanel::addCommandLineFiles(int count, char* const* paths) {
    if (!paths) return;
    setBusy(true);
    bool stopped = false;
    for (int i = 0; i < count && !stopped; ++i) {
        stopped = addArgumentFile(paths[i], i == count - 1) == ArgumentOutcome::Stopped;
    }
    drainAdding(GetParent(playlistView));
    if (!stopped) {
        fitNameColumn(PlayList);
        if (entryAt(playlistView, 0)) playRow(PlayList, 0);
    }
    setBusy(false);
}

void ListPanel::openFiles(HWND mainWnd, int count, char* const* paths) {
    if (!mainWnd || !paths || count <= 0) return;
    hideList(playlistView);
    setBusy(true);
    // Files opened while the player runs join the list; one missing file leaves the
    // others to be opened.
    int first = ListView_GetItemCount(playlistView);
    for (int i = 0; i < count; ++i) {
        if (addArgumentFile(paths[i], i == count - 1) == ArgumentOutcome::Replaced) first = 0;
    }
    fitNameColumn(PlayList);
    const bool ready = entryAt(playlistView, first) != nullptr;
    if (ready) openedRowPlays(first);
    if (addingFiles()) {
        startAdding(mainWnd, ready ? -1 : first);
    } else if (!ready) {
        refreshPlayOrder();
    }
    setBusy(false);
    showList(playlistView);
}

void ListPanel::openedRowPlays(int row) {
    ListView_SetItemState(playlistView, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemState(playlistView, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(playlistView, row, FALSE);
    playRow(PlayList, row);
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
    if (!joinPath(path, sizeof path, entry.dir(), entry.name())) return;
    readPlaylistFile(path, entry.name());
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
    std::vector<int> rows;
    for (int row = -1; (row = ListView_GetNextItem(playlistView, row, LVNI_SELECTED)) >= 0;) {
        if (entryAt(playlistView, row)) rows.push_back(row);
    }
    if (rows.empty()) return;
    hideList(playlistView);
    // From the last up, so that each row's number still holds when its turn comes.
    bool removed = false;
    for (auto at = rows.rbegin(); at != rows.rend(); ++at) {
        if (!playlistEntries.remove(*at)) continue;
        forgetPlaylistRow(*at);
        removed = true;
    }
    if (removed) {
        // The row after the removed ones takes the selection, so that Delete again goes on.
        const int count = ListView_GetItemCount(playlistView);
        const int next = rows.front() < count ? rows.front() : count - 1;
        if (next >= 0) {
            ListView_SetItemState(playlistView, next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            ListView_SetSelectionMark(playlistView, next);
            ListView_EnsureVisible(playlistView, next, FALSE);
        }
        fitNameColumn(PlayList);
        refreshPlayOrder();
    }
    showList(playlistView);
}

void ListPanel::clearPlaylist(HWND mainWnd) {
    if (!mainWnd) return;
    stopAdding(mainWnd);
    // The song plays on, tied to no list.
    if (playlistPlaying()) resetPlaying();
    hideList(playlistView);
    setBusy(true);
    emptyList(playlistView);
    fitNameColumn(PlayList);
    setBusy(false);
    showList(playlistView);
}

void ListPanel::openFindBox(HWND mainWnd) {
    if (!mainWnd || !playlistView) return;
    findBox.onEnter = [this, mainWnd] { activatePlaylistEntry(mainWnd); };
    findBox.open(mainWnd, playlistView, listFont);
}

void ListPanel::showPlaylistFileText(HWND mainWnd) {
    if (mainWnd) showHint(playlistView);
}
