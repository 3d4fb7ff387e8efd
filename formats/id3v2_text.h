// The text of an ID3v2 text frame, as raw bytes in the encoding the frame declares.
// Turning it into the caller's character set is the caller's business.
#pragma once

#include <cstdint>
#include <string>

#include "formats/byte_view.h"

namespace formats {

enum class Id3v2TextEncoding : uint8_t {
    Latin1,   // declared ISO-8859-1; in practice often another 8-bit code
    Utf16le,  // both UTF-16 encodings, turned little-endian, byte-order marks removed
    Utf8,
};

struct Id3v2Text {
    Id3v2TextEncoding encoding = Id3v2TextEncoding::Latin1;
    std::string bytes;  // the values joined by "/", without terminators
};

// Reads the content of a text frame (an identifier starting with 'T', except TXXX):
// the encoding byte, then one or more terminated values. False for an unknown encoding.
bool readId3v2Text(ByteView frameData, Id3v2Text& out);

}  // namespace formats
