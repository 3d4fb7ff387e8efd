/*
 * Turns the body of an INFO list into id and value pairs by walking it as a series of chunks held
 * in memory. Values stay raw bytes, in no assumed encoding.
 */
#include "formats/riff_info.h"

#include <cstring>

namespace formats {

namespace {
constexpr size_t kMaxInfoList = 1 << 20;
}

std::vector<RiffInfoItem> parseRiffInfo(ByteView infoBody) {
    std::vector<RiffInfoItem> items;
    MemorySource source(infoBody);
    ChunkWalker walker(source, 0, infoBody.size(), false);
    Chunk chunk;
    while (walker.next(chunk)) {
        ByteView value = infoBody.sub(size_t(chunk.bodyOffset), size_t(chunk.size));
        // Only NULs at the end go: "Rock" and two NULs keep 4 bytes, and a value of NULs alone
        // becomes an empty item.
        size_t length = value.size();
        while (length > 0 && value.data()[length - 1] == 0) --length;
        RiffInfoItem item;
        // The id has no terminator, hence memcmp over 4 bytes in findRiffInfo.
        std::memcpy(item.id, chunk.id, 4);
        item.value.assign(value.data(), value.data() + length);
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<RiffInfoItem> readRiffInfo(ByteSource& file, FileSpan infoList) {
    std::vector<uint8_t> buffer;
    return parseRiffInfo(readSpan(file, infoList, kMaxInfoList, buffer));
}

const RiffInfoItem* findRiffInfo(const std::vector<RiffInfoItem>& items, const char (&id)[5]) {
    for (const RiffInfoItem& item : items)
        if (std::memcmp(item.id, id, 4) == 0) return &item;
    return nullptr;
}

}  // namespace formats
