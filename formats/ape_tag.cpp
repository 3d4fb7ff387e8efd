/*
 * Finds an APE tag by its footer, working back from a given end, then parses its items from one
 * bounded read. Sizes from the file are checked against the bytes at hand before use, and items
 * read before a damaged one are kept. The caller's result is written only on success.
 */
#include "formats/ape_tag.h"

#include <algorithm>

namespace formats {
namespace {

constexpr uint32_t kHasHeader = 1u << 31;
constexpr uint32_t kIsHeader = 1u << 29;

bool sameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Only ASCII letters are folded; other bytes must match exactly, whatever the locale.
        if (x >= 'a' && x <= 'z') x = char(x - 32);
        if (y >= 'a' && y <= 'z') y = char(y - 32);
        if (x != y) return false;
    }
    return true;
}

// Items follow one another: value size, flags, a NUL-terminated printable key, the value.
void readItems(ByteView items, uint32_t count, std::vector<ApeItem>& out) {
    size_t pos = 0;
    for (uint32_t n = 0; n < count; ++n) {
        uint32_t size, flags;
        if (!items.u32le(pos, size) || !items.u32le(pos + 4, flags)) return;
        size_t keyStart = pos + 8, keyEnd = keyStart;
        uint8_t c;
        while (items.u8(keyEnd, c) && c >= 0x20 && c <= 0x7E) ++keyEnd;
        if (!items.u8(keyEnd, c) || c != 0 || keyEnd == keyStart) return;
        size_t valueStart = keyEnd + 1;
        // This also ends the list when readApeTag's cap cut through the value.
        if (!items.has(valueStart, size)) return;
        ApeItem item;
        item.key.assign(reinterpret_cast<const char*>(items.data()) + keyStart, keyEnd - keyStart);
        item.flags = flags;
        item.value.assign(reinterpret_cast<const char*>(items.data()) + valueStart, size);
        out.push_back(std::move(item));
        pos = valueStart + size;
    }
}

}  // namespace

std::string ApeItem::text() const {
    std::string joined;
    size_t start = 0;
    while (start <= value.size()) {
        size_t stop = value.find('\0', start);
        if (stop == std::string::npos) stop = value.size();
        if (stop > start) {
            if (!joined.empty()) joined += '/';
            joined.append(value, start, stop - start);
        }
        // Two NULs in a row give an empty piece, which is skipped: A, NUL, NUL, B becomes A/B.
        // After the last piece this steps past size() and ends the loop.
        start = stop + 1;
    }
    return joined;
}

const ApeItem* ApeTag::find(std::string_view key) const {
    for (const ApeItem& item : items)
        if (sameKey(item.key, key)) return &item;
    return nullptr;
}

bool findApeTag(ByteSource& source, uint64_t end, ApeTagLocation& out) {
    if (end < kApeFooterSize || end > source.size()) return false;
    std::vector<uint8_t> bytes;
    ByteView footer = source.readInto(end - kApeFooterSize, kApeFooterSize, bytes);
    uint32_t version, size, count, flags;
    if (!footer.startsWith(0, "APETAGEX") || !footer.u32le(8, version) ||
        !footer.u32le(12, size) || !footer.u32le(16, count) || !footer.u32le(20, flags))
        return false;
    // A header starts with the same magic, so its flag bit tells it from a footer.
    if ((version != 1000 && version != 2000) || (flags & kIsHeader)) return false;
    // The size counts the items and the footer, never the header.
    uint64_t header = version == 2000 && (flags & kHasHeader) ? kApeFooterSize : 0;
    // Keeps both subtractions below from going under 0. With end 1000, size 232 and a header, the
    // items begin at 768 and the tag at 736.
    if (size < kApeFooterSize || uint64_t(size) + header > end) return false;
    ApeTagLocation at;
    at.version = version;
    at.end = end;
    at.itemsBegin = end - size;
    at.begin = at.itemsBegin - header;
    at.itemCount = count;
    out = at;
    return true;
}

bool readApeTag(ByteSource& source, uint64_t end, ApeTag& out) {
    ApeTag tag;
    if (!findApeTag(source, end, tag.location)) return false;
    // With the same numbers, 1000 - 32 - 768 leaves 200 bytes of items.
    uint64_t itemsSize = tag.location.end - kApeFooterSize - tag.location.itemsBegin;
    std::vector<uint8_t> bytes;
    ByteView items = source.readInto(tag.location.itemsBegin,
                                     size_t(std::min<uint64_t>(itemsSize, kApeReadCap)), bytes);
    readItems(items, tag.location.itemCount, tag.items);
    // Reached even when the item list stopped early: a valid footer is enough for success.
    out = std::move(tag);
    return true;
}

}  // namespace formats
