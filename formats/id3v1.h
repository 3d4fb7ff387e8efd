// ID3v1 and ID3v1.1 tags: the 128 bytes starting "TAG" at the end of a file. The fields
// carry no declared character set; they come back as the bytes stored, padding removed.
#pragma once

#include <cstdint>
#include <string>

#include "formats/byte_source.h"
#include "formats/byte_view.h"

namespace formats {

constexpr size_t kId3v1Size = 128;

struct Id3v1Tag {
    std::string title, artist, album, year, comment;
    uint8_t track = 0;  // 0 when the tag has none (version 1.0)
    uint8_t genre = 0xFF;
};

// Reads the tag from its 128 bytes.
bool readId3v1Tag(ByteView block, Id3v1Tag& out);
// Reads the tag in the last 128 bytes of the source.
bool readId3v1Tag(ByteSource& source, Id3v1Tag& out);

}  // namespace formats
