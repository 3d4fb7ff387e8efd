// Filling the explorer list: a folder's rows (first row, sub-folders, playlist files,
// playable files, an audio CD's tracks) and the drive list. A file is classified by
// its extension alone: listing opens only cue sheets, large FLAC and WavPack files
// (which may hold a sheet), and the images a sheet cuts for their lengths.
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <initializer_list>
#include <new>
#include <vector>

#include "lists/image_tracks.h"
#include "lists/list_panel.h"
#include "platform/locked_ptr_list.h"
#include "platform/system_names.h"
#include "platform/text_util.h"
#include "player/format_table.h"
#include "player/player.h"
#include "settings/settings.h"

namespace {

ListEntry* makeEntry(int32_t type, const char* dir, const char* name) {
    ListEntry* entry = new (std::nothrow) ListEntry();
    if (!entry) return nullptr;
    entry->type = type;
    entry->setDir(dir);
    entry->setName(name);
    return entry;
}

ListEntry* makeFoundEntry(int32_t type, const char* dir, const ItemNames& names) {
    ListEntry* entry = makeEntry(type, dir, names.name);
    if (!entry) return nullptr;
    entry->setDisplayName(names.shown);
    entry->unopenable = !names.openable;
    return entry;
}

// The way back to the drive list from a drive root, by the kind of drive.
int32_t driveRootType(const char* root) {
    switch (GetDriveTypeA(root)) {
    case DRIVE_REMOVABLE: return ListEntry::DriveListFromRemovable;
    case DRIVE_CDROM: return ListEntry::DriveListFromCd;
    default: return ListEntry::DriveListFromFixed;
    }
}

// The answer of the type lookup for each extension met in one listing. The type list
// does not change after start-up, and every step of its locked walk is a system call
// (under Wine a server round trip), so a folder of thousands of files asks once per
// extension instead of once per file.
class ExtensionTypes {
public:
    bool isPlayable(ListPanel& panel, const char* path, int32_t* format) {
        char extension[8];
        if (!fileExtension(path, extension)) return false;
        for (int i = 0; i < count; ++i) {
            if (std::strcmp(known[i].extension, extension) == 0) {
                *format = known[i].format;
                return known[i].playable;
            }
        }
        const bool playable = panel.isPlayableFile(path, format);
        if (count < kCapacity) {
            std::memcpy(known[count].extension, extension, sizeof extension);
            known[count].playable = playable;
            known[count].format = *format;
            ++count;
        }
        return playable;
    }

private:
    static constexpr int kCapacity = 64;
    struct Known {
        char extension[8];
        bool playable;
        int32_t format;
    };
    Known known[kCapacity];
    int count = 0;
};

}  // namespace

bool ListPanel::isPlayableFile(const char* path, int32_t* format) {
    if (!path || !player) return false;
    uint32_t code = 0;
    if (!player->findTypeByExtension(path, &code)) return false;
    if (format) *format = int32_t(code);
    return true;
}

bool ListPanel::fileExists(const char* path) {
    if (!path) return false;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(path, &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

namespace {

enum class RowZero { Missing, Folder, CdRoot };

// Row 0: up one level from a normal folder, back to the drive list from a drive root,
// whose tracks are listed too when it is a CD-ROM drive's.
RowZero insertFirstRow(ListPanel& panel) {
    // A normal folder finds itself; a drive root does not.
    wchar_t folder[MAX_PATH];
    WIN32_FIND_DATAW found;
    HANDLE self = toWide(panel.currentDir, folder, MAX_PATH) ? FindFirstFileW(folder, &found) : INVALID_HANDLE_VALUE;
    if (self != INVALID_HANDLE_VALUE) {
        FindClose(self);
        ItemNames names;
        namesOf(found, names);
        ListEntry* entry = makeFoundEntry(ListEntry::ParentFolder, panel.currentDir, names);
        if (!entry) return RowZero::Missing;
        // The way up is dir and "..": the name is only shown.
        entry->unopenable = 0;
        panel.explorerEntries.append(entry);
        return RowZero::Folder;
    }
    const int32_t type = driveRootType(panel.currentDir);
    ListEntry* entry = makeEntry(type, panel.currentDir, "");
    if (!entry) return RowZero::Missing;
    panel.explorerEntries.append(entry);
    return type == ListEntry::DriveListFromCd ? RowZero::CdRoot : RowZero::Folder;
}

// A playable file's rows: an image that a sheet cuts gives its tracks, and itself only
// where the settings keep it beside them.
void insertPlayable(ListPanel& panel, ListEntry* entry, const ImageSheets& sheets) {
    std::vector<ListEntry*> tracks;
    if (player && player->playsRanges()) {
        tracks = sheets.tracksOf(*entry, [&] {
            char path[MAX_PATH];
            double seconds = 0;
            if (joinPath(path, sizeof path, entry->dir(), entry->name())) panel.lookUpLength(path, entry->format, &seconds);
            return seconds;
        });
    }
    if (tracks.empty() || (settings && settings->CS)) {
        panel.explorerEntries.append(entry);
    } else {
        delete entry;
    }
    for (ListEntry* track : tracks) panel.explorerEntries.append(track);
}

// Sub-folders, then playlist files, then playable files (an image cut by a cue sheet as
// its tracks), each group in the order of the enumeration. False when there was no
// memory to start.
bool insertFolderItems(ListPanel& panel) {
    LockedPtrList* folders = new (std::nothrow) LockedPtrList();
    LockedPtrList* playlists = new (std::nothrow) LockedPtrList();
    LockedPtrList* playables = new (std::nothrow) LockedPtrList();
    ImageSheets sheets;
    if (folders && playlists && playables) {
        ExtensionTypes types;
        WIN32_FIND_DATAW found;
        char pattern[MAX_PATH];
        wchar_t widePattern[MAX_PATH];
        HANDLE search = joinPath(pattern, sizeof pattern, panel.currentDir, "*") &&
                                toWide(pattern, widePattern, MAX_PATH)
                            ? FindFirstFileW(widePattern, &found)
                            : INVALID_HANDLE_VALUE;
        if (search != INVALID_HANDLE_VALUE) {
            do {
                ItemNames names;
                namesOf(found, names);
                ListEntry* entry = nullptr;
                LockedPtrList* group = nullptr;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    if (std::wcscmp(found.cFileName, L".") == 0 || std::wcscmp(found.cFileName, L"..") == 0) continue;
                    entry = makeFoundEntry(ListEntry::Folder, panel.currentDir, names);
                    group = folders;
                } else {
                    // By the long name's extension: a short name's is cut to three
                    // letters (.fla).
                    int32_t format = 0;
                    if (isPlaylistFile(names.shown)) {
                        entry = makeFoundEntry(ListEntry::PlaylistFile, panel.currentDir, names);
                        group = playlists;
                    } else if (isCueSheetName(names.shown)) {
                        char path[MAX_PATH];
                        if (names.openable && joinPath(path, sizeof path, panel.currentDir, names.name))
                            sheets.addSheetFile(path);
                        continue;
                    } else if (types.isPlayable(panel, names.shown, &format)) {
                        entry = makeFoundEntry(ListEntry::AudioFile, panel.currentDir, names);
                        if (entry) entry->format = format;
                        sheets.addListedFile(names.name, uint64_t(found.nFileSizeHigh) << 32 | found.nFileSizeLow);
                        group = playables;
                    } else {
                        continue;
                    }
                }
                // Out of memory: the listing stops here.
                if (!entry) break;
                if (!group->pushBack(entry)) {
                    delete entry;
                    break;
                }
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        for (LockedPtrList* group : {folders, playlists}) {
            while (ListEntry* entry = static_cast<ListEntry*>(group->popFront())) panel.explorerEntries.append(entry);
        }
        while (ListEntry* entry = static_cast<ListEntry*>(playables->popFront())) {
            insertPlayable(panel, entry, sheets);
        }
    }
    const bool started = folders && playlists && playables;
    delete folders;
    delete playlists;
    delete playables;
    return started;
}

// One row per track whose length can be read; under the Player's CD lock, so that the
// drive is not queried while a track is being opened.
void insertCdTracks(ListPanel& panel) {
    WaitForSingleObject(player->cdLock, INFINITE);
    int32_t drive = 0, tracks = 0;
    // An error value for the count (negative) lists nothing.
    if (player->openCdDrive(panel.currentDir, &drive, &tracks)) {
        for (int32_t i = 0; i < tracks; ++i) {
            uint32_t seconds = 0;
            if (!player->cdTrackLength(drive, i, &seconds)) continue;
            char name[16];
            std::snprintf(name, sizeof name, "Track%02d", int(i + 1));
            ListEntry* entry = makeEntry(ListEntry::CdTrack, panel.currentDir, name);
            if (!entry) break;
            entry->seconds = seconds;
            entry->cdDrive = drive;
            entry->cdTrack = i;
            panel.explorerEntries.append(entry);
        }
    }
    ReleaseSemaphore(player->cdLock, 1, nullptr);
}

}  // namespace

void ListPanel::listFolder() {
    // Out of memory ends the listing at the row that could not be made.
    const RowZero first = insertFirstRow(*this);
    if (first != RowZero::Missing) {
        if (insertFolderItems(*this) && first == RowZero::CdRoot && player) insertCdTracks(*this);
    }
    fitNameColumn(ExplorerList);
}

void ListPanel::listDrives() {
    const DWORD mask = GetLogicalDrives();
    LPITEMIDLIST desktop = nullptr;
    if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOPDIRECTORY, &desktop)) && desktop) {
        wchar_t path[MAX_PATH] = {};
        const bool converted = SHGetPathFromIDListW(desktop, path);
        CoTaskMemFree(desktop);
        if (converted) {
            char dir[MAX_PATH];
            const bool openable = openablePath(path, dir);
            if (!openable) toCodePage(path, dir, sizeof dir);
            ListEntry* entry = makeEntry(ListEntry::Desktop, dir, "");
            if (entry) entry->unopenable = !openable;
            if (entry) explorerEntries.append(entry);
        }
    }

    for (int letter = 0; letter < 26; ++letter) {
        if (!(mask & (1u << letter))) continue;
        char root[8];
        std::snprintf(root, sizeof root, "%c:\\", 'A' + letter);
        int32_t type;
        switch (GetDriveTypeA(root)) {
        case DRIVE_REMOVABLE: type = ListEntry::DriveRemovable; break;
        case DRIVE_FIXED:
        case DRIVE_REMOTE: type = ListEntry::DriveFixed; break;
        case DRIVE_CDROM: type = ListEntry::DriveCd; break;
        default: continue;
        }
        ListEntry* entry = makeEntry(type, root, "");
        if (!entry) break;
        explorerEntries.append(entry);
    }
    fitNameColumn(ExplorerList);
}
