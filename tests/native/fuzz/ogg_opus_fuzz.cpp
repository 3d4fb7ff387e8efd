// seeds: engine_*.opus sinku_*.opus mp3infp_*.opus lengths_*.opus
// The Ogg Opus headers over arbitrary bytes.
#include "formats/ogg_opus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    formats::ByteView bytes(data, size);
    formats::MemorySource source(bytes);
    formats::probeOggOpus(bytes);
    formats::OggOpusInfo info;
    if (formats::readOggOpus(source, info, true)) {
        if (info.head.channels == 0 || info.seconds() < 0) __builtin_trap();
        // Vendor and entries are separate stretches of the input, so together they can't be longer
        // than it. A larger sum means a length was believed without its bytes.
        size_t total = info.comments.vendor.size();
        for (const auto& entry : info.comments.entries) total += entry.size();
        if (total > size) __builtin_trap();
    }
    return 0;
}
