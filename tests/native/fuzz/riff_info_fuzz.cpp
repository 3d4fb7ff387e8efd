// seeds: sinku_*.wav sinku_*.rmp
// RIFF-MP3 and LIST INFO over arbitrary bytes: the spans found lie inside the file, and the
// INFO items of the file and of the raw bytes parse without reading outside them.
#include "formats/riff_info.h"
#include "formats/riff_mp3.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    formats::ByteView bytes(data, size);
    formats::MemorySource source(bytes);
    formats::probeRiffMp3(bytes);
    formats::RiffMp3 rmp3;
    if (formats::readRiffMp3(source, rmp3)) {
        for (formats::FileSpan span : {rmp3.audio, rmp3.infoList, rmp3.id3Chunk})
            if (span.offset + span.size > size) __builtin_trap();
        for (const auto& item : formats::readRiffInfo(source, rmp3.infoList))
            if (item.value.size() > rmp3.infoList.size) __builtin_trap();
    }
    size_t total = 0;
    for (const auto& item : formats::parseRiffInfo(bytes)) total += 8 + item.value.size();
    if (total > size) __builtin_trap();
    return 0;
}
