// seeds: *.m3u
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/m3u.h"

using namespace formats;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemorySource source(ByteView(data, size));
    // The answer is dropped; the call is here to run over the input.
    m3uEncodingForReading("list.m3u", source);
    M3uReader reader(source);
    if (!reader.readHeader()) return 0;
    char text[m3uPathCapacity];
    char path[m3uPathCapacity];
    std::string written;
    appendM3uHeader(written);
    // Entries that give a path are written out again, so the writer meets whatever text the reader
    // lets through.
    while (reader.nextEntry(text)) {
        if (m3uEntryPath("C:\\Lists\\", text, path)) appendM3uEntry(written, 1, "C:\\Lists", path);
    }
    return 0;
}
