// The loudness values of any bytes, through each kind of tag a file may carry them in.
// seeds: loud.* loud_id3.mp3 loud_ape.mp3
#include <cstddef>
#include <cstdint>

#include "formats/file_loudness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    formats::MemorySource source(formats::ByteView(data, size));
    formats::readFileLoudness(source);
    return 0;
}
