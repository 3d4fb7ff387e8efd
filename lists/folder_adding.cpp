// Folders added whole: a folder dropped on the window, named on the command line or
// handed over by a second start gives the playable files under it, each sub-folder's
// before the folder's own files as the explorer list shows them. The files wait in a
// queue that a timer works through a slice at a time, so that the window keeps
// answering while thousands are probed; the top band shows how far it got, and Esc
// stops it with the rows added so far kept.
#include <cstdio>
#include <cwchar>

#include "lists/image_tracks.h"
#include "lists/list_panel.h"
#include "lists/playlist_rows.h"
#include "platform/system_names.h"
#include "platform/text_util.h"
#include "render/screen.h"

namespace {

constexpr UINT_PTR kAddTimer = 4;
// A slice of work between two looks at the window's messages.
constexpr DWORD kSliceMs = 30;
// Deeper than music is kept; a folder linked into itself ends here.
constexpr int kMaxDepth = 32;

void CALLBACK addTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    if (listPanel) listPanel->continueAdding();
}

}  // namespace

void ListPanel::collectFolderFiles(const char* folder, int depth) {
    if (depth > kMaxDepth || addQueue.size() >= kMaxAddedFiles) return;
    char pattern[MAX_PATH];
    wchar_t widePattern[MAX_PATH];
    WIN32_FIND_DATAW found;
    HANDLE search = joinPath(pattern, sizeof pattern, folder, "*") && toWide(pattern, widePattern, MAX_PATH)
                        ? FindFirstFileW(widePattern, &found)
                        : INVALID_HANDLE_VALUE;
    if (search == INVALID_HANDLE_VALUE) return;
    std::vector<std::string> folders, files;
    bool sheetBeside = false;
    do {
        if (std::wcscmp(found.cFileName, L".") == 0 || std::wcscmp(found.cFileName, L"..") == 0) continue;
        // A link to elsewhere may lead back here.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
        ItemNames names;
        namesOf(found, names);
        char path[MAX_PATH];
        if (!names.openable || !joinPath(path, sizeof path, folder, names.name)) continue;
        int32_t format = 0;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            folders.push_back(path);
        } else if (isPlayableFile(names.shown, &format)) {
            files.push_back(path);
        } else if (isCueSheetName(names.shown)) {
            sheetBeside = true;
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    for (const std::string& sub : folders) collectFolderFiles(sub.c_str(), depth + 1);
    for (std::string& file : files) {
        if (addQueue.size() >= kMaxAddedFiles) return;
        addQueue.push_back({std::move(file), sheetBeside});
    }
}

void ListPanel::queueAddedFile(const char* path, bool folder) {
    if (!path) return;
    if (folder) {
        collectFolderFiles(path, 0);
    } else if (addQueue.size() < kMaxAddedFiles) {
        addQueue.push_back({path, true});
    }
}

bool ListPanel::addingFiles() const { return addNext < addQueue.size(); }

void ListPanel::startAdding(HWND mainWnd, int playRow) {
    addPlayRow = playRow;
    if (!addingFiles()) {
        finishAdding(mainWnd);
        return;
    }
    SetTimer(playlistView, kAddTimer, 0, addTimerProc);
}

void ListPanel::continueAdding() {
    HWND mainWnd = GetParent(playlistView);
    addQueuedFiles(kSliceMs);
    if (addingFiles()) {
        showAddingProgress(mainWnd);
    } else {
        finishAdding(mainWnd);
    }
}

void ListPanel::addQueuedFiles(DWORD budgetMs) {
    // A shown list redrawn at each new row would take most of the slice.
    SendMessageA(playlistView, WM_SETREDRAW, FALSE, 0);
    const DWORD start = GetTickCount();
    while (addingFiles() && GetTickCount() - start <= budgetMs) {
        const QueuedFile& file = addQueue[addNext++];
        const char* path = file.path.c_str();
        FoundItem found;
        if (!findItem(path, found) || found.isFolder()) continue;
        int32_t format = 0;
        double seconds = 0;
        if (!probeFoundFile(path, found, &format, &seconds)) continue;
        // An image comes as its tracks, as the explorer list shows it; only a file with a
        // sheet beside it or big enough to hold one is looked into.
        const bool mayBeImage = file.sheetBeside || found.size >= embeddedSheetMinimumBytes;
        if (mayBeImage && addImageTracks(path, found, format, seconds)) continue;
        if (!addFoundFile(path, found, format, seconds)) {
            // No memory for a row: the rest would fare no better.
            addNext = addQueue.size();
            break;
        }
    }
    SendMessageA(playlistView, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(playlistView, nullptr, TRUE);
}

void ListPanel::drainAdding(HWND mainWnd) {
    addQueuedFiles(INFINITE);
    finishAdding(mainWnd);
}

void ListPanel::stopAdding(HWND mainWnd) {
    if (!addingFiles()) return;
    addNext = addQueue.size();
    finishAdding(mainWnd);
}

void ListPanel::showAddingProgress(HWND mainWnd) {
    if (!screen || !mainWnd) return;
    char text[260];
    std::snprintf(text, sizeof text, "フォルダから追加中… %u / %u 曲 (Escで中止)", unsigned(addNext),
                  unsigned(addQueue.size()));
    screen->showHint(text);  // repaints the top band
}

void ListPanel::finishAdding(HWND mainWnd) {
    KillTimer(playlistView, kAddTimer);
    const bool shown = !addQueue.empty();
    addQueue.clear();
    addNext = 0;
    fitNameColumn(PlayList);
    if (addPlayRow >= 0 && entryAt(playlistView, addPlayRow)) {
        const int row = addPlayRow;
        addPlayRow = -1;
        openedRowPlays(row);
    } else {
        addPlayRow = -1;
        refreshPlayOrder();
    }
    if (shown && screen && mainWnd) screen->endHint();
}
