#include "formats/mp4_box.h"

#include <cstring>

namespace formats {

namespace {
// Real files have a handful of top-level boxes; this bounds a file of empty ones.
constexpr unsigned kMaxTopLevelBoxes = 4096;

// A box header at the start of bytes: its header size and total size (0 for "to the
// end"). False when the header itself is not whole or its size is smaller than it.
bool parseBoxHeader(ByteView bytes, char (&type)[4], size_t& headerSize, uint64_t& totalSize) {
    uint32_t size32 = 0;
    if (!bytes.u32be(0, size32) || !bytes.has(4, 4)) return false;
    std::memcpy(type, bytes.data() + 4, 4);
    headerSize = 8;
    totalSize = size32;
    if (size32 == 1) {
        uint32_t high = 0, low = 0;
        if (!bytes.u32be(8, high) || !bytes.u32be(12, low)) return false;
        headerSize = 16;
        totalSize = uint64_t(high) << 32 | low;
    }
    return totalSize == 0 || totalSize >= headerSize;
}
}  // namespace

bool Mp4Box::is(const char (&tag)[5]) const { return std::memcmp(type, tag, 4) == 0; }

bool Mp4BoxWalker::next(Mp4Box& box) {
    if (ended_) return false;
    size_t headerSize = 0;
    uint64_t totalSize = 0;
    ByteView rest = bytes_.sub(at_);
    if (!parseBoxHeader(rest, box.type, headerSize, totalSize)) {
        ended_ = true;
        return false;
    }
    if (totalSize == 0 || totalSize > rest.size()) {
        totalSize = rest.size();
        ended_ = true;
    }
    box.body = rest.sub(headerSize, size_t(totalSize) - headerSize);
    at_ += size_t(totalSize);
    return true;
}

ByteView findMp4Box(ByteView parent, const char (&type)[5]) {
    Mp4BoxWalker walker(parent);
    Mp4Box box;
    while (walker.next(box))
        if (box.is(type)) return box.body;
    return {};
}

ByteView mp4FullBoxBody(ByteView body, uint8_t& version) {
    version = 0;
    if (!body.u8(0, version)) return {};
    return body.sub(4);
}

bool Mp4TopLevelWalker::next(Mp4FileBox& box) {
    if (visited_ >= kMaxTopLevelBoxes || at_ >= file_.size()) return false;
    uint8_t header[16];
    size_t got = file_.read(at_, header, sizeof header);
    size_t headerSize = 0;
    uint64_t totalSize = 0;
    if (!parseBoxHeader(ByteView(header, got), box.type, headerSize, totalSize)) return false;
    uint64_t left = file_.size() - at_;
    if (totalSize == 0 || totalSize > left) totalSize = left;
    if (totalSize < headerSize) return false;
    box.start = at_;
    box.body = {at_ + headerSize, totalSize - headerSize};
    at_ += totalSize;
    ++visited_;
    return true;
}

bool findTopLevelMp4Box(ByteSource& file, const char (&type)[5], FileSpan& out) {
    Mp4TopLevelWalker walker(file);
    Mp4FileBox box;
    while (walker.next(box)) {
        if (std::memcmp(box.type, type, 4) == 0) {
            out = box.body;
            return true;
        }
    }
    return false;
}

}  // namespace formats
