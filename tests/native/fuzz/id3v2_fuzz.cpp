// The ID3v2 reader and the text of every frame it finds.
// seeds: *.mp3
#include <cstddef>
#include <cstdint>

#include "formats/id3v2.h"
#include "formats/id3v2_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    formats::MemorySource source(formats::ByteView(data, size));
    formats::Id3v2Tag tag;
    if (!formats::readId3v2Tag(source, 0, tag)) return 0;
    for (const formats::Id3v2Frame& frame : tag.frames) {
        formats::Id3v2Text text;
        formats::readId3v2Text(frame.data, text);
    }
    return 0;
}
