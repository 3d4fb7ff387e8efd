// APE tags (version 1 and 2) at the end of a file, or just before an ID3v1 tag: a
// 32-byte footer, the items before it and, in version 2, an optional header in front.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/byte_source.h"
#include "formats/byte_view.h"

namespace formats {

constexpr size_t kApeFooterSize = 32;
constexpr size_t kApeReadCap = 16u << 20;

struct ApeTagLocation {
    uint32_t version = 0;    // 1000 or 2000
    uint64_t begin = 0;      // first byte of the tag, its header if it has one
    uint64_t itemsBegin = 0;
    uint64_t end = 0;        // one past the footer
    uint32_t itemCount = 0;
};

struct ApeItem {
    std::string key;
    uint32_t flags = 0;
    std::string value;  // as stored: UTF-8 text for text items

    bool isText() const { return (flags >> 1 & 3) == 0; }
    // A text item's values (separated by NULs when there are several) joined by "/".
    std::string text() const;
};

struct ApeTag {
    ApeTagLocation location;
    std::vector<ApeItem> items;

    // The first item whose key matches without regard to case, or null.
    const ApeItem* find(std::string_view key) const;
};

// Finds a tag whose footer ends at end.
bool findApeTag(ByteSource& source, uint64_t end, ApeTagLocation& out);
// Reads the tag whose footer ends at end, at most kApeReadCap bytes of its items.
bool readApeTag(ByteSource& source, uint64_t end, ApeTag& out);

}  // namespace formats
