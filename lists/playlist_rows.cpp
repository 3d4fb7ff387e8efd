// The playlist's rows: each owns a ListEntry; a new row always goes to the end.
#include "lists/playlist_rows.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

#include "formats/cp932.h"
#include "lists/image_tracks.h"
#include "lists/list_panel.h"
#include "platform/system_names.h"
#include "platform/text_util.h"

namespace {

size_t nextCharacter(const char* text, size_t i, size_t length) {
    return i + (formats::isCp932LeadByte(uint8_t(text[i])) && i + 1 < length ? 2 : 1);
}

// The last place after a backslash where name stands, exactly or as the file system
// matches it. A name's letters in either case take the same number of bytes in the
// code page, so the place spans as many bytes as the name.
ptrdiff_t findLastSpelling(const char* path, const char* name, bool anyCase) {
    const size_t length = std::strlen(path), nameLength = std::strlen(name);
    if (nameLength == 0) return -1;
    ptrdiff_t found = -1;
    bool afterSeparator = false;
    for (size_t i = 0; i < length; i = nextCharacter(path, i, length)) {
        if (afterSeparator && length - i >= nameLength) {
            if (!anyCase) {
                if (std::memcmp(path + i, name, nameLength) == 0) found = ptrdiff_t(i);
            } else {
                size_t end = i;
                while (end < i + nameLength) end = nextCharacter(path, end, length);
                if (end == i + nameLength && sameFileName(path + i, nameLength, name, nameLength)) {
                    found = ptrdiff_t(i);
                }
            }
        }
        afterSeparator = path[i] == '\\';
    }
    return found;
}

}  // namespace

ptrdiff_t findLastComponent(const char* path, const char* name) {
    const ptrdiff_t exact = findLastSpelling(path, name, false);
    return exact >= 0 ? exact : findLastSpelling(path, name, true);
}

// The dot may be the first character: "a.b.mp3" gives "a.b", ".mp3" an empty text.
void displayTextOf(char (&out)[260], const char* name) {
    const size_t length = std::strlen(name);
    const ptrdiff_t dot = formats::cp932FindLast(name, length, '.');
    formats::cp932CopyCut(out, sizeof out, name, dot >= 0 ? size_t(dot) : length);
}

void formatLength(char (&out)[16], uint32_t seconds) {
    std::snprintf(out, sizeof out, "%d:%02d", int(seconds / 60), int(seconds % 60));
}

uint32_t wholeSeconds(double seconds) {
    // Written as a negation so that NaN gives 0 too; the cap below keeps the cast in range, since
    // beyond it the result is undefined.
    if (!(seconds > 0)) return 0;
    return seconds < 4294967295.0 ? uint32_t(seconds) : 4294967295u;
}

bool ListPanel::playlistPlaying() const { return playingList == PlayList && playingIndex != -1; }

void ListPanel::refreshPlayOrder() {
    if (playlistPlaying() && buildPlayOrder() != 0) resetPlaying();
}

void ListPanel::appendPlaylistRow(ListEntry* entry) { playlistEntries.append(entry); }

const char* nameInPath(const char* path, const FoundItem& found) {
    for (bool anyCase : {false, true}) {
        for (const char* name : {found.longName, found.shortName}) {
            if (findLastSpelling(path, name, anyCase) >= 0) return name;
        }
    }
    return nullptr;
}

bool ListPanel::addFoundFile(const char* path, const FoundItem& found, int32_t format, double seconds,
                             const TrackRange* range) {
    const char* foundName = nameInPath(path, found);
    if (!foundName) return false;
    const ptrdiff_t at = findLastComponent(path, foundName);
    ListEntry* entry = new (std::nothrow) ListEntry();
    if (!entry) return false;
    entry->type = ListEntry::AudioFile;
    entry->format = format;
    entry->lengthKnown = 1;
    entry->seconds = wholeSeconds(seconds);
    // Less the backslash before the name, but a drive root keeps its own: "C:" alone
    // would be the drive's current folder.
    const bool driveRoot = at == 3 && path[1] == ':';
    const size_t folder = driveRoot ? 3 : size_t(at - 1);
    entry->setDir(std::string_view(path, folder));
    entry->setName(foundName);
    entry->setDisplayName(found.shown);
    if (range) makeImageTrack(*entry, *range, seconds);
    appendPlaylistRow(entry);
    return true;
}
