// seeds: sinku_*.mid sinku_*.rmi midi_*.mid
// Standard MIDI Files over arbitrary bytes: a length is a finite number, never negative;
// a sequence's events are in time order, finite, and within the cap.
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
    formats::SmfSequence sequence;
    if (formats::readSmfSequence(source, sequence)) {
        if (sequence.events.size() > formats::kMaxSmfEvents) __builtin_trap();
        double last = 0;
        for (const formats::SmfEvent& e : sequence.events) {
            if (!(e.seconds >= last) || std::isinf(e.seconds)) __builtin_trap();
            if (e.status < 0x80 || e.data1 > 0x7F || e.data2 > 0x7F) __builtin_trap();
            last = e.seconds;
        }
    }
    return 0;
}
