// seeds: sinku_*.mid sinku_*.rmi
// Standard MIDI Files over arbitrary bytes: a length is a finite number, never negative.
#include <cmath>

#include "formats/smf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    formats::ByteView bytes(data, size);
    formats::MemorySource source(bytes);
    formats::probeSmf(bytes);
    formats::SmfInfo info;
    if (formats::readSmf(source, info)) {
        if (!(info.seconds >= 0) || std::isinf(info.seconds)) __builtin_trap();
        if (info.tracksRead > size / 8) __builtin_trap();
    }
    return 0;
}
