// The APE tag reader at the end of any bytes, and before an ID3v1 tag.
// seeds: *.mp3 *.ape
#include <cstddef>
#include <cstdint>

#include "formats/ape_tag.h"
#include "formats/id3v1.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    formats::MemorySource source(formats::ByteView(data, size));
    formats::ApeTag tag;
    if (formats::readApeTag(source, size, tag))
        for (const formats::ApeItem& item : tag.items) item.text();
    if (size >= formats::kId3v1Size) formats::readApeTag(source, size - formats::kId3v1Size, tag);
    formats::Id3v1Tag v1;
    formats::readId3v1Tag(source, v1);
    return 0;
}
