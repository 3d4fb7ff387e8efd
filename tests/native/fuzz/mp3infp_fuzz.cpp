// seeds: mp3infp_*.* sinku_*.mp3 sinku_*.wav sinku_*.rmp sinku_*.aif? sinku_*.ogg sinku_*.flac
// The tag library's reading of any bytes, as its load entry point does it: a known kind
// of file with tag kinds only for MPEG audio, and every value a text of its own.
#include <cstring>

#include "components/mp3infp/file_tags.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    formats::MemorySource source(formats::ByteView(data, size));
    mp3infp::TagSet tags;
    if (!mp3infp::readFileTags(source, tags)) {
        if (tags.type != kMp3infpNone || tags.find("INAM")) __builtin_trap();
        return 0;
    }
    if (tags.type == kMp3infpNone) __builtin_trap();
    if (tags.type != kMp3infpMpeg && tags.tagKinds != 0) __builtin_trap();
    for (const char* name : {"INAM", "IART", "IPRD", "IENG", "TRACK", "INAM_v1", "INAM_v2",
                             "IART_v2", "INAM_APE", "INAM_rmp", "TRACK_v2"})
        if (const char* text = tags.find(name); text && !*text) __builtin_trap();
    return 0;
}
