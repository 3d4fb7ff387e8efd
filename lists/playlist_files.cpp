// The playlist in M3U files: reading one replaces the whole list (entries whose files
// are gone or unplayable drop out), writing one replaces the file in one step. The
// saved list is such a file beside the program, read at start and written at exit.
#include "lists/list_panel.h"

#include <commdlg.h>

#include <string>

#include "formats/cp932.h"
#include "formats/m3u.h"
#include "lists/folder_lookup.h"
#include "lists/playlist_rows.h"
#include "platform/file_dialogs.h"
#include "platform/file_reader.h"
#include "platform/replace_file.h"

namespace {

constexpr char kFilter[] = "ﾌﾟﾚｲﾘｽﾄﾌｧｲﾙ(*.m3u)\0*.m3u\0";
constexpr char kOpenTitle[] = "プレイリストファイル(m3u)を選択してください～";
constexpr char kSaveTitle[] = "プレイリストファイル(m3u)を保存しますよ～";
constexpr char kSavedListName[] = "temp.list";
constexpr DWORD kProgressIntervalMs = 200;

// When a long reading is told how far it got: after its delay, then at each interval.
class ProgressClock {
public:
    explicit ProgressClock(DWORD delayMs) : next_(GetTickCount() + delayMs) {}
    bool due() {
        const DWORD now = GetTickCount();
        if (int32_t(now - next_) < 0) return false;
        next_ = now + kProgressIntervalMs;
        told_ = true;
        return true;
    }
    bool told() const { return told_; }

private:
    DWORD next_;
    bool told_ = false;
};

formats::M3uTrack m3uTrackOf(const TrackRange& range) {
    formats::M3uTrack track;
    track.present = true;
    track.number = range.number;
    track.start = range.startFrame;
    track.end = range.endFrame;
    track.title = range.title;
    track.performer = range.performer;
    return track;
}

void trackRangeOf(const formats::M3uTrack& track, TrackRange& out) {
    out = {};
    out.number = track.number;
    out.startFrame = track.start;
    out.endFrame = track.end;
    formats::cp932CopyCut(out.title, sizeof out.title, track.title.data(), track.title.size());
    formats::cp932CopyCut(out.performer, sizeof out.performer, track.performer.data(), track.performer.size());
}

}  // namespace

void ListPanel::readPlaylistFile(const char* path, const char* name) {
    if (!path || !name) return;
    // Relative entries are relative to the list's own folder, backslash included.
    const ptrdiff_t at = findLastComponent(path, name);
    if (at < 0) return;
    char folder[MAX_PATH];
    formats::cp932CopyCut(folder, sizeof folder, path, size_t(at));

    std::unique_ptr<platform::FileReader> file = platform::FileReader::open(path, platform::kShareAll);
    if (!file) return;
    formats::M3uReader reader(*file);
    if (!reader.readHeader()) return;

    // Files still being added would land in the new list.
    stopAdding(GetParent(playlistView));
    hideList(playlistView);
    setBusy(true);
    emptyList(playlistView);
    char text[formats::m3uPathCapacity];
    FolderLookup lookup;
    ProgressClock clock(readProgressDelayMs);
    formats::M3uTrack track;
    while (reader.nextEntry(text, &track)) {
        if (readProgress && clock.due()) readProgress(playlistCount(), false);
        char entryPath[formats::m3uPathCapacity];
        if (!formats::m3uEntryPath(folder, text, entryPath)) continue;
        FoundItem found;
        if (!lookup.find(entryPath, found) || found.isFolder()) continue;
        int32_t format = 0;
        double seconds = 0;
        if (!probeFoundFile(entryPath, found, &format, &seconds)) continue;
        // A short name counts as the name on disk: the lists this program writes use it
        // for names the code page cannot hold.
        // Without a library that cuts streams, a track's image is read as itself.
        TrackRange range;
        const bool isTrack = track.present && player && player->playsRanges();
        if (isTrack) trackRangeOf(track, range);
        if (!addFoundFile(entryPath, found, format, seconds, isTrack ? &range : nullptr)) break;
    }
    if (readProgress && clock.told()) readProgress(playlistCount(), true);
    fitNameColumn(PlayList);
    setBusy(false);
    showList(playlistView);
}

void ListPanel::writePlaylistFile(const char* path) {
    if (!path) return;
    std::string text;
    formats::appendM3uHeader(text);
    for (int row = 0;; ++row) {
        const ListEntry* entry = entryAt(playlistView, row);
        if (!entry) break;
        if (entry->type == ListEntry::ImageTrack) formats::appendM3uTrack(text, m3uTrackOf(entry->range()));
        // The path the row opens, which may be made of short names: such a list opens on
        // this machine, not necessarily on another.
        formats::appendM3uEntry(text, int32_t(entry->seconds), entry->dir(), entry->name(), entry->shownName());
    }
    // A crash, a kill or a full disk while writing leaves the old file whole.
    replaceFileContents(path, text.data(), text.size());
}

void ListPanel::openPlaylistCommand(HWND mainWnd) {
    if (!mainWnd) return;
    char path[MAX_PATH] = {};
    char title[MAX_PATH] = {};
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = mainWnd;
    dialog.lpstrFilter = kFilter;
    dialog.lpstrFile = path;
    dialog.nMaxFile = sizeof path;
    dialog.lpstrFileTitle = title;
    dialog.nMaxFileTitle = sizeof title;
    dialog.lpstrTitle = kOpenTitle;
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_READONLY | OFN_LONGNAMES;
    if (!openFileByOpenablePath(&dialog)) return;
    // The explorer list's folder is the current folder again, whatever the dialog did.
    enterFolder(currentDir);
    if (playlistPlaying()) resetPlaying();
    readPlaylistFile(path, title);
}

void ListPanel::savePlaylistCommand(HWND mainWnd) {
    if (!mainWnd) return;
    char path[MAX_PATH] = {};
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = mainWnd;
    dialog.lpstrFilter = kFilter;
    dialog.lpstrFile = path;
    dialog.nMaxFile = sizeof path;
    dialog.lpstrTitle = kSaveTitle;
    dialog.lpstrDefExt = "m3u";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR | OFN_LONGNAMES;
    if (saveFileByOpenablePath(&dialog)) writePlaylistFile(path);
}

void ListPanel::loadSavedList() {
    if (savedListPath[0]) readPlaylistFile(savedListPath, kSavedListName);
}

void ListPanel::saveSavedList() {
    // Without its view (start-up failed, or the window is already gone) the playlist
    // would be saved as empty over the user's list.
    if (savedListPath[0] && playlistView && IsWindow(playlistView)) writePlaylistFile(savedListPath);
}
