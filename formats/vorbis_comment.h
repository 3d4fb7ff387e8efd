// Vorbis comments (the tags of Ogg Vorbis and of FLAC's VORBIS_COMMENT block): a vendor
// string and "KEY=value" entries in UTF-8, kept as the file stores them.
#pragma once

#include <string>
#include <vector>

#include "formats/byte_view.h"

namespace formats {

struct VorbisComments {
    std::string vendor;
    std::vector<std::string> entries;  // raw "KEY=value", UTF-8 as stored
    bool cut = false;                  // the bytes ended before the count of entries did
};

// Parses the comment structure (vendor length, vendor, count, entries; little-endian
// lengths). A list cut short keeps the entries that were whole. False when not even the
// vendor string is there.
// used, when given, is set to the bytes the vendor and the whole entries take.
bool parseVorbisComments(ByteView bytes, VorbisComments& out, size_t* used = nullptr);

// The value of the first entry whose key equals key without regard to ASCII case; false
// when there is none.
bool findVorbisComment(const VorbisComments& comments, const char* key, std::string& value);

}  // namespace formats
