// seeds: engine_*.wv sinku_*.wv mp3infp_*.wv lengths_*.wv containers_*.wv
// WavPack block headers and their metadata over arbitrary bytes.
#include "formats/wavpack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    formats::MemorySource source(formats::ByteView(data, size));
    formats::WavpackInfo info;
    if (!formats::readWavpack(source, info)) return 0;
    if (info.sampleRate == 0 || info.channels == 0 || info.bytesPerSample == 0 || info.bytesPerSample > 4)
        __builtin_trap();
    if (info.seconds() < 0) __builtin_trap();
    formats::wavpackPlaySamples(source, info);
    return 0;
}
