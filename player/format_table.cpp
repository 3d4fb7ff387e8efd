/*
 * Finds a channel type by file-name extension, and a type's name by its code, in a FormatList of
 * heap-allocated rows. The constant table and the plug-ins' filter lists both enter that list
 * through appendRow, so the order of the filling calls decides which row a search meets first.
 * Searches hand out data from the rows themselves, and clearFormats ends the life of those rows.
 */
#include "player/format_table.h"

#include <cstring>
#include <new>

#include "formats/cp932.h"

const FormatEntry FormatTable[kFormatTableRows] = {
    {BASS_CTYPE_STREAM_MP3, "MPEG Layer 3", "mp3"},
    {BASS_CTYPE_STREAM_WAV, "WAVE", "wav"},
    {BASS_CTYPE_STREAM_WAV, "WAVE", "wave"},
    {BASS_CTYPE_STREAM_OGG, "Ogg Vorbis", "ogg"},
    {BASS_CTYPE_STREAM_MIDI, "MIDI", "mid"},
    {BASS_CTYPE_STREAM_MIDI, "MIDI", "midi"},
    {BASS_CTYPE_STREAM_CD, "Audio CD", "cda"},
    {BASS_CTYPE_MUSIC_MOD, "MOD", "mod"},
    {BASS_CTYPE_MUSIC_IT, "IT", "it"},
    {BASS_CTYPE_STREAM_MP1, "MPEG Layer 1", "mp1"},
    {BASS_CTYPE_STREAM_MP2, "MPEG Layer 2", "mp2"},
    {BASS_CTYPE_STREAM_AIFF, "Audio IFF", "aiff"},
    {BASS_CTYPE_MUSIC_MTM, "MTM", "mtm"},
    {BASS_CTYPE_MUSIC_S3M, "S3M", "s3m"},
    {BASS_CTYPE_MUSIC_XM, "XM", "xm"},
    {BASS_CTYPE_MUSIC_MO3, "MO3", "mo3"},
};

namespace {

// ASCII case folding that leaves both bytes of a double-byte character alone: their
// second byte may fall in the ASCII letter range.
bool equalsIgnoringCase(const char* a, const char* b) {
    while (*a && *b) {
        if (formats::isCp932LeadByte(uint8_t(*a))) {
            if (a[0] != b[0] || a[1] != b[1]) return false;
            // A lead byte may be the last byte of both texts. Stepping two bytes would then pass
            // the terminator.
            if (!a[1]) return true;
            a += 2;
            b += 2;
            continue;
        }
        // Lower case lies 32 above upper case: 'M' (77) becomes 'm' (109).
        char ca = *a >= 'A' && *a <= 'Z' ? char(*a + 32) : *a;
        char cb = *b >= 'A' && *b <= 'Z' ? char(*b + 32) : *b;
        if (ca != cb) return false;
        ++a;
        ++b;
    }
    // Equal only when both texts ended together: "mp" against "mp3" stops with a terminator facing
    // '3'.
    return *a == *b;
}

// The list takes over the copy only when pushBack succeeds; until then it belongs to this
// function, which deletes it on failure.
bool appendRow(FormatList& list, const FormatEntry& row) {
    FormatEntry* copy = new (std::nothrow) FormatEntry(row);
    if (!copy) return false;
    if (list.pushBack(copy)) return true;
    delete copy;
    return false;
}

}  // namespace

bool fileExtension(const char* path, char (&out)[8]) {
    out[0] = '\0';
    if (!path) return false;
    const size_t length = std::strlen(path);
    const ptrdiff_t dot = formats::cp932FindLast(path, length, '.');
    if (dot < 0) return false;
    // For "song.MP3" the dot is at 4 of 8 bytes, which leaves 8 - 4 - 1 = 3 bytes to copy.
    formats::cp932CopyCut(out, sizeof out, path + dot + 1, length - size_t(dot) - 1);
    return true;
}

void appendFormatTable(FormatList& list) {
    for (const FormatEntry& row : FormatTable) {
        if (!appendRow(list, row)) return;
    }
}

bool findTypeByExtension(FormatList& list, const char* path, uint32_t* channelType) {
    char extension[8];
    // The "cda" row is still in the list for typeNameFor, which goes by code and not by extension.
    if (!fileExtension(path, extension) || equalsIgnoringCase(extension, "cda")) return false;
    for (void* p = list.front(); p; p = list.nextAfter(p)) {
        const FormatEntry* row = static_cast<const FormatEntry*>(p);
        if (equalsIgnoringCase(row->extension, extension)) {
            // A caller that only asks whether the type is known passes null.
            if (channelType) *channelType = row->channelType;
            return true;
        }
    }
    return false;
}

const char* typeNameFor(FormatList& list, uint32_t channelType) {
    for (void* p = list.front(); p; p = list.nextAfter(p)) {
        const FormatEntry* row = static_cast<const FormatEntry*>(p);
        // The text lies inside the row, so the pointer is good only until clearFormats deletes it.
        if (row->channelType == channelType) return row->typeName;
    }
    return nullptr;
}

void addPluginFormats(FormatList& list, uint32_t channelType, const char* name, const char* extensions) {
    if (!extensions) return;
    // Zeroed first, so a null name leaves an empty type name. The one row is reused: code and name
    // stay, the extension changes with each pattern.
    FormatEntry row = {};
    row.channelType = channelType;
    if (name) formats::cp932CopyCut(row.typeName, sizeof row.typeName, name, std::strlen(name));
    // "." and ";" lie below every second byte of a double-byte character, so a plain
    // byte search cannot land inside one.
    for (const char* start = extensions;;) {
        const char* dot = std::strchr(start, '.');
        if (!dot) return;
        const char* separator = std::strchr(dot + 1, ';');
        // In "*.flac;*.fla" the first dot is at 1 and the separator at 6: 6 - 1 - 1 = 4 bytes,
        // "flac". The last pattern runs to the end of the text.
        const size_t length = separator ? size_t(separator - dot - 1) : std::strlen(dot + 1);
        formats::cp932CopyCut(row.extension, sizeof row.extension, dot + 1, length);
        // A row that cannot be added is skipped and the later patterns are still tried.
        appendRow(list, row);
        if (!separator) return;
        start = separator;
    }
}

void clearFormats(FormatList& list) {
    while (void* row = list.popFront()) delete static_cast<FormatEntry*>(row);
}

bool isPlaylistFile(const char* path) {
    char extension[8];
    return fileExtension(path, extension) &&
           (equalsIgnoringCase(extension, "m3u") || equalsIgnoringCase(extension, "m3u8"));
}
