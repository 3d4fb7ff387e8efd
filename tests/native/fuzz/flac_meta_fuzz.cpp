// seeds: sinku_*.flac lengths_*.flac
// FLAC metadata over arbitrary bytes.
#include "formats/flac_length.h"
#include "formats/flac_meta.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    formats::ByteView bytes(data, size);
    formats::MemorySource source(bytes);
    formats::probeFlac(bytes);
    formats::FlacInfo info;
    if (formats::readFlac(source, info, true)) {
        if (info.streamInfo.sampleRate == 0 || info.audioOffset > size) __builtin_trap();
        if (info.streamOffset + 4 > size) __builtin_trap();
        // Comment text is taken from the input, so its sum can't pass the input's size unless a
        // length was believed without bytes behind it.
        size_t total = info.comments.vendor.size();
        for (const auto& entry : info.comments.entries) total += entry.size();
        if (total > size) __builtin_trap();
        // Whatever count is declared or measured, it must stay within what this many bytes can
        // hold.
        if (formats::flacPlaySamples(source, info) > formats::flacSamplesHeld(info.streamInfo, size))
            __builtin_trap();
    }
    return 0;
}
