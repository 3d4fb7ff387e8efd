// The items of a RIFF LIST "INFO" chunk (INAM, IART, IPRD, IENG, ISBJ, ICMT, ...), as the
// bytes the file stores. The tag library decides what their text means.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/iff_chunks.h"

namespace formats {

struct RiffInfoItem {
    char id[4] = {};
    std::vector<uint8_t> value;  // without the trailing NULs writers put there
};

// The items of an INFO list body (the bytes after "INFO"), in file order.
std::vector<RiffInfoItem> parseRiffInfo(ByteView infoBody);
// Reads and parses the list where a WAVE or RIFF-MP3 reader found it (capped at 1 MB).
std::vector<RiffInfoItem> readRiffInfo(ByteSource& file, FileSpan infoList);
// The first item with the id, or null.
const RiffInfoItem* findRiffInfo(const std::vector<RiffInfoItem>& items, const char (&id)[5]);

}  // namespace formats
