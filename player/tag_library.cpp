/*
 * Fills a TagRecord through mp3infp.dll, or with the player's own readers when that fails. load
 * stores the module and its function pointers in the TagLibrary, and release clears them. readTags
 * goes to readTagsWithLibrary first, which checks the pointers and the version, loads the file,
 * picks a list of value names by its type and copies each value found into its field. Its failures
 * return before the record is written, so the fallback readers start from what the caller passed
 * in.
 */
#include "player/tag_library.h"

#include <cstdio>
#include <cstring>

#include "formats/cp932.h"
#include "player/own_tag_readers.h"
#include "platform/entry_point.h"

namespace {

// The lowest accepted result of mp3infp_GetVer: 0x237 passes and 0x236 is refused.
constexpr DWORD kOldestVersion = 0x237;

template <class Function>
void lookUp(HMODULE module, const char* name, Function& function) {
    function = entryPoint<Function>(module, name);
}

bool startsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

struct Field {
    char* text;
    size_t capacity;
};

// The field a value name fills, by the start of the name.
Field fieldFor(const char* name, TagRecord& tags) {
    if (startsWith(name, "INAM")) return {tags.title, sizeof tags.title};
    if (startsWith(name, "IART") || startsWith(name, "IENG")) return {tags.artist, sizeof tags.artist};
    if (startsWith(name, "IPRD")) return {tags.album, sizeof tags.album};
    // Only the start of a name is compared, so TRACK, TRACK_v2 and TRACK1 all end here, in the
    // smallest field.
    return {tags.track, sizeof tags.track};
}

// The value names asked for a file of a library type; null for a type not read.
const char* const* namesForType(const TagLibrary& library, DWORD type) {
    static const char* const mp3V2[] = {"INAM_v2", "IART_v2", "IPRD_v2", "TRACK_v2", nullptr};
    static const char* const mp3V1[] = {"INAM_v1", "IART_v1", "IPRD_v1", "TRACK_v1", nullptr};
    static const char* const mp3Riff[] = {"INAM_rmp", "IART_rmp", "IENG_rmp", "IPRD_rmp", nullptr};
    static const char* const mp3Ape[] = {"INAM_APE", "IART_APE", "IPRD_APE", "TRACK_APE", nullptr};
    static const char* const none[] = {nullptr};
    static const char* const riff[] = {"INAM", "IART", "IENG", "IPRD", nullptr};
    static const char* const titleArtist[] = {"INAM", "IART", nullptr};
    static const char* const withTrack[] = {"INAM", "IART", "IPRD", "TRACK", nullptr};
    static const char* const withTrack1[] = {"INAM", "IART", "IPRD", "TRACK1", nullptr};

    switch (type) {
    case kMp3infpMpeg: {
        // The kinds are bits and several can be set; the first match wins, so a file with both
        // ID3v2 and ID3v1 is asked only for its _v2 names.
        const DWORD kinds = library.mp3infp_mp3_GetTagType();
        if (kinds & kMp3infpId3v2) return mp3V2;
        if (kinds & kMp3infpId3v1) return mp3V1;
        if (kinds & kMp3infpRiffMp3Info) return mp3Riff;
        if (kinds & kMp3infpAnyApe) return mp3Ape;
        return none;
    }
    case kMp3infpWave: return riff;
    // 3, 4 and 9 have no name in the library's contract: kinds another tag library in
    // its place may report.
    case 3:
    case 4: return titleArtist;
    case kMp3infpAiff:
    case kMp3infpOggVorbis:
    case kMp3infpFlac: return withTrack;
    case 9: return withTrack1;
    default: return nullptr;
    }
}

bool hasEveryEntryPoint(const TagLibrary& l) {
    return l.mp3infp_GetVer && l.mp3infp_Load && l.mp3infp_GetType && l.mp3infp_GetValue &&
           l.mp3infp_mp3_GetTagType && l.mp3infp_SetConf;
}

}  // namespace

bool TagLibrary::load(const char* folder) {
    char path[MAX_PATH];
    const int n = std::snprintf(path, sizeof path, "%s\\mp3infp.dll", folder);
    // snprintf returns the full length even when it cuts: a folder of 247 characters gives 259 and
    // fits with its null, one of 248 gives 260 and is refused.
    if (n < 0 || size_t(n) >= sizeof path) return false;
    module = LoadLibraryA(path);
    if (!module) return false;
    lookUp(module, "mp3infp_GetVer", mp3infp_GetVer);
    lookUp(module, "mp3infp_Load", mp3infp_Load);
    lookUp(module, "mp3infp_GetType", mp3infp_GetType);
    lookUp(module, "mp3infp_GetValue", mp3infp_GetValue);
    lookUp(module, "mp3infp_mp3_GetTagType", mp3infp_mp3_GetTagType);
    lookUp(module, "mp3infp_SetConf", mp3infp_SetConf);
    return true;
}

// Resetting the whole object nulls the pointers too, so a later read stops at hasEveryEntryPoint
// instead of calling into the unloaded library.
void TagLibrary::release() {
    if (module) FreeLibrary(module);
    *this = TagLibrary();
}

int readTagsWithLibrary(const TagLibrary& library, const FileInfoBlock& block, TagRecord& tags) {
    // The pointers are tested first because GetVer is itself called through one of them.
    if (!hasEveryEntryPoint(library) || library.mp3infp_GetVer() < kOldestVersion) return kTagsNotRead;
    if (library.mp3infp_Load(nullptr, block.path) != 0) return kTagsNotRead;
    library.mp3infp_SetConf("wave_CodecFind", "0");
    library.mp3infp_SetConf("avi_CodecFind", "0");

    const char* const* names = namesForType(library, library.mp3infp_GetType());
    if (!names) return kTagsNotRead;
    for (; *names; ++names) {
        // IENG stands in for a missing artist, so the lists must keep it after IART. An artist
        // already in the record on entry also keeps it out.
        if (startsWith(*names, "IENG") && !isBlankText(tags.artist)) continue;
        char* value = nullptr;
        if (!library.mp3infp_GetValue(*names, &value) || !value) continue;
        const Field field = fieldFor(*names, tags);
        formats::cp932CopyCut(field.text, field.capacity, value, std::strlen(value));
    }
    if (isBlankText(tags.title)) std::memset(tags.title, 0, sizeof tags.title);
    return 0;
}

void readTags(const TagLibrary& library, const FileInfoBlock* block, TagRecord* tags) {
    if (!block || !tags) return;
    if (readTagsWithLibrary(library, *block, *tags) == 0) return;
    if (block->fileFormat == kFileFormatMpeg) {
        // The argument is evaluated first, so the ID3v2 reader runs before the ID3v1 reader, which
        // receives its result.
        readId3v1(block->path, *tags, readId3v2(block->path, *tags));
    } else if (block->fileFormat == kFileFormatWave) {
        readRiffInfo(block->path, *tags);
    }
}
