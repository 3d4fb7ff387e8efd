// seeds: sinku_*.wav lengths_*.wav containers_*.wav
// The WAVE reader over arbitrary bytes: whatever it accepts must describe samples that lie
// inside the file in whole frames.
#include "formats/wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    formats::MemorySource source(formats::ByteView(data, size));
    formats::probeWave(formats::ByteView(data, size));
    formats::PcmStream s;
    if (formats::readWave(source, s)) {
        if (s.blockAlign == 0 || s.channels == 0 || s.sampleRate == 0) __builtin_trap();
        if (s.dataOffset > size || s.dataSize > size - s.dataOffset) __builtin_trap();
        if (s.dataSize % s.blockAlign != 0) __builtin_trap();
        for (formats::FileSpan span : {s.infoList, s.id3Chunk})
            if (span.offset + span.size > size) __builtin_trap();
    }
    return 0;
}
