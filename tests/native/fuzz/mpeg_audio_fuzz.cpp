// The MPEG stream reader over any bytes: tags around the audio, frames, VBR headers.
// seeds: *.mp3 *.mp2
#include <cstddef>
#include <cstdint>

#include "formats/mpeg_audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    formats::MemorySource source(formats::ByteView(data, size));
    formats::MpegStreamInfo info;
    formats::readMpegFile(source, info);
    // The same bytes as a stream inside a container, without the tag search.
    formats::readMpegStream(source, size / 3, size, info);
    return 0;
}
