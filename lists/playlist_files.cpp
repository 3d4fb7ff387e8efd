// The playlist in M3U files: reading one replaces the whole list (entries whose files
// are gone or unplayable drop out), writing one replaces the file in one step. The
// saved list is such a file beside the program, read at start and written at exit.
#include "lists/list_panel.h"

#include <commdlg.h>

#include <cwchar>
#include <map>
#include <string>

#include "formats/cp932.h"
#include "formats/m3u.h"
#include "lists/folder_lookup.h"
#include "lists/playlist_rows.h"
#include "platform/file_dialogs.h"
#include "platform/file_reader.h"
#include "platform/replace_file.h"
#include "platform/system_names.h"
#include "platform/text_util.h"

namespace {

constexpr char kOpenFilter[] = "ﾌﾟﾚｲﾘｽﾄﾌｧｲﾙ(*.m3u;*.m3u8)\0*.m3u;*.m3u8\0";
constexpr char kSaveFilter[] = "ﾌﾟﾚｲﾘｽﾄﾌｧｲﾙ(*.m3u)\0*.m3u\0UTF-8 ﾌﾟﾚｲﾘｽﾄﾌｧｲﾙ(*.m3u8)\0*.m3u8\0";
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

// A list's text in the program's code page.
template <size_t N>
void programText(formats::M3uEncoding encoding, const std::string& text, char (&out)[N]) {
    if (encoding == formats::M3uEncoding::Utf8) {
        closestTextOfUtf8(text.data(), text.size(), out, N);
    } else {
        formats::cp932CopyCut(out, N, text.data(), text.size());
    }
}

void trackRangeOf(const formats::M3uTrack& track, formats::M3uEncoding encoding, TrackRange& out) {
    out = {};
    out.number = track.number;
    out.startFrame = track.start;
    out.endFrame = track.end;
    programText(encoding, track.title, out.title);
    programText(encoding, track.performer, out.performer);
}

std::string utf8Of(const char* text) {
    wchar_t wide[MAX_PATH];
    return toWide(text, wide, MAX_PATH) ? wideToUtf8(wide) : std::string();
}

// The name of a list as a user reads it, which decides its text: the path may spell it
// by its short name, whose extension is cut to three letters.
std::string shownNameOf(const char* path) {
    char shown[MAX_PATH];
    shownPath(path, shown);
    const ptrdiff_t slash = formats::cp932FindLast(shown, std::strlen(shown), '\\');
    return shown + (slash + 1);
}

// An entry of a UTF-8 list as a path that opens it: the names the code page lacks by
// their short names, as the lists hold them.
bool utf8EntryPath(const std::wstring& folder, const char* text, char (&out)[formats::m3uPathCapacity]) {
    std::wstring wide;
    if (!utf8ToWide(text, std::strlen(text), wide)) return false;
    if (wide.find(L":\\") == std::wstring::npos) wide.insert(0, folder);
    char path[MAX_PATH];
    if (wide.size() >= MAX_PATH || !openablePath(wide.c_str(), path)) return false;
    copyText(out, path);
    return true;
}

// The long form of rows' paths, asked of the system once per folder and once per file
// the row names by a short name: each ask walks the path's folders, which under Wine
// took a writing of 10,000 rows from 20 ms to 8.7 s.
class LongPaths {
public:
    std::wstring of(const ListEntry& entry) {
        std::wstring path = longPath(folders_, entry.dir());
        if (!path.empty() && path.back() != L'\\') path += L'\\';
        // A row shows the name it opens by when the code page holds the name.
        if (entry.type == ListEntry::AudioFile && std::strcmp(entry.shownName(), entry.name()) == 0) {
            wchar_t name[MAX_PATH];
            return toWide(entry.name(), name, MAX_PATH) ? path + name : path;
        }
        char full[MAX_PATH];
        if (!joinPath(full, sizeof full, entry.dir(), entry.name())) return path;
        const std::wstring named = longPath(files_, full);
        const size_t slash = named.rfind(L'\\');
        return path + (slash == std::wstring::npos ? named : named.substr(slash + 1));
    }

private:
    static const std::wstring& longPath(std::map<std::string, std::wstring>& known, const char* path) {
        auto found = known.find(path);
        if (found != known.end()) return found->second;
        wchar_t wide[MAX_PATH], longForm[MAX_PATH];
        std::wstring& result = known[path];
        if (!toWide(path, wide, MAX_PATH)) return result;
        const DWORD n = GetLongPathNameW(wide, longForm, MAX_PATH);
        result = n > 0 && n < MAX_PATH ? longForm : wide;
        return result;
    }
    std::map<std::string, std::wstring> folders_, files_;
};

// An entry in UTF-8 by the long names of its path, which are the names on any machine;
// a file is named by its own, anything else (an image's track) by the name the row shows.
void appendUtf8Entry(std::string& text, const ListEntry& entry, LongPaths& longPaths) {
    const std::wstring path = longPaths.of(entry);
    const size_t slash = path.rfind(L'\\');
    const size_t nameAt = slash == std::wstring::npos ? 0 : slash + 1;
    const std::string title = entry.type == ListEntry::AudioFile ? wideToUtf8(path.c_str() + nameAt)
                                                                 : utf8Of(entry.shownName());
    formats::appendM3uEntryLines(text, int32_t(entry.seconds), title, wideToUtf8(path.c_str()));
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
    const formats::M3uEncoding encoding = formats::m3uEncodingForReading(shownNameOf(path).c_str(), *file);
    std::wstring wideFolder;
    if (encoding == formats::M3uEncoding::Utf8) {
        wchar_t wide[MAX_PATH];
        if (!toWide(folder, wide, MAX_PATH)) return;
        wideFolder = wide;
    }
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
        const bool named = encoding == formats::M3uEncoding::Utf8 ? utf8EntryPath(wideFolder, text, entryPath)
                                                                  : formats::m3uEntryPath(folder, text, entryPath);
        if (!named) continue;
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
        if (isTrack) trackRangeOf(track, encoding, range);
        if (!addFoundFile(entryPath, found, format, seconds, isTrack ? &range : nullptr)) break;
    }
    if (readProgress && clock.told()) readProgress(playlistCount(), true);
    fitNameColumn(PlayList);
    setBusy(false);
    showList(playlistView);
}

void ListPanel::writePlaylistFile(const char* path) {
    if (!path) return;
    const formats::M3uEncoding encoding = formats::m3uEncodingOfName(shownNameOf(path).c_str());
    std::string text;
    formats::appendM3uHeader(text);
    LongPaths longPaths;
    for (int row = 0;; ++row) {
        const ListEntry* entry = entryAt(playlistView, row);
        if (!entry) break;
        if (entry->type == ListEntry::ImageTrack) {
            formats::M3uTrack track = m3uTrackOf(entry->range());
            if (encoding == formats::M3uEncoding::Utf8) {
                track.title = utf8Of(track.title.c_str());
                track.performer = utf8Of(track.performer.c_str());
            }
            formats::appendM3uTrack(text, track, encoding);
        }
        if (encoding == formats::M3uEncoding::Utf8) {
            appendUtf8Entry(text, *entry, longPaths);
            continue;
        }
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
    dialog.lpstrFilter = kOpenFilter;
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
    dialog.lpstrFilter = kSaveFilter;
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
