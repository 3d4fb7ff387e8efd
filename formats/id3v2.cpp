#include "formats/id3v2.h"

#include <algorithm>
#include <cstring>

namespace formats {
namespace {

bool synchsafe32(ByteView bytes, size_t offset, uint32_t& out) {
    uint32_t raw;
    if (!bytes.u32be(offset, raw) || (raw & 0x80808080u)) return false;
    out = (raw & 0x7F) | (raw >> 1 & 0x3F80) | (raw >> 2 & 0x1FC000) | (raw >> 3 & 0xFE00000);
    return true;
}

bool parseHeaderAfterMagic(ByteView bytes, Id3v2Header& out) {
    Id3v2Header h;
    if (!bytes.u8(3, h.major) || !bytes.u8(4, h.revision) || !bytes.u8(5, h.flags) ||
        !synchsafe32(bytes, 6, h.bodySize))
        return false;
    if (h.major < 2 || h.major > 4 || h.revision == 0xFF) return false;
    out = h;
    return true;
}

// Undoes unsynchronisation (every 0xFF 0x00 back to 0xFF) in place; returns the new length.
size_t resynchronise(uint8_t* data, size_t length) {
    size_t out = 0;
    for (size_t i = 0; i < length; ++i) {
        data[out++] = data[i];
        if (data[i] == 0xFF && i + 1 < length && data[i + 1] == 0x00) ++i;
    }
    return out;
}

bool validFrameId(const uint8_t* id, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        bool ok = (id[i] >= 'A' && id[i] <= 'Z') || (id[i] >= '0' && id[i] <= '9');
        if (!ok) return false;
    }
    return true;
}

// Where the frames start in a tag body: after the extended header, if any.
bool framesStart(ByteView body, const Id3v2Header& header, size_t& start) {
    start = 0;
    if (!header.hasExtendedHeader()) return true;
    uint32_t size;
    if (header.major == 3) {
        // The size does not count its own four bytes.
        if (!body.u32be(0, size) || size > body.size() - 4) return false;
        start = size_t(size) + 4;
    } else {
        if (!synchsafe32(body, 0, size) || size < 6 || size > body.size()) return false;
        start = size;
    }
    return true;
}

// Frame flags that matter here, by version: content that is skipped (compressed,
// encrypted), bytes before the content, and frame-level unsynchronisation.
struct FrameLayout {
    bool skip = false;
    size_t prefix = 0;
    bool unsynchronised = false;
};

FrameLayout frameLayout(uint8_t major, uint16_t flags, bool tagUnsynchronised) {
    FrameLayout f;
    if (major == 3) {
        f.skip = flags & 0x00C0;
        f.prefix = (flags & 0x0020) ? 1 : 0;
    } else if (major == 4) {
        f.skip = flags & 0x000C;
        f.prefix = ((flags & 0x0040) ? 1 : 0) + ((flags & 0x0001) ? 4 : 0);
        f.unsynchronised = tagUnsynchronised || (flags & 0x0002);
    }
    return f;
}

}  // namespace

bool parseId3v2Header(ByteView bytes, Id3v2Header& out) {
    return bytes.startsWith(0, "ID3") && parseHeaderAfterMagic(bytes, out);
}

bool parseId3v2Footer(ByteView bytes, Id3v2Header& out) {
    Id3v2Header h;
    if (!bytes.startsWith(0, "3DI") || !parseHeaderAfterMagic(bytes, h) || h.major != 4)
        return false;
    out = h;
    return true;
}

const Id3v2Frame* Id3v2Tag::find(std::string_view id) const {
    for (const Id3v2Frame& frame : frames)
        if (id == frame.id) return &frame;
    return nullptr;
}

// Builds the frames of a tag over its own bytes. The tag's bytes are rewritten in
// place where unsynchronisation is undone: that only ever shortens a stretch.
struct Id3v2TagBuilder {
    static bool build(std::vector<uint8_t> bytes, Id3v2Tag& out) {
        Id3v2Header header;
        if (!parseId3v2Header(ByteView(bytes.data(), bytes.size()), header)) return false;
        Id3v2Tag tag;
        tag.header = header;
        tag.bytes_ = std::move(bytes);
        uint8_t* body = tag.bytes_.data() + 10;
        size_t bodySize = std::min<size_t>(header.bodySize, tag.bytes_.size() - 10);

        // Before 2.4 unsynchronisation covers the whole body, frame headers included.
        if (header.major < 4 && header.unsynchronised())
            bodySize = resynchronise(body, bodySize);
        // A compressed 2.2 tag has no frames we can read.
        bool compressed22 = header.major == 2 && (header.flags & 0x40);

        size_t pos = 0;
        if (!compressed22 && framesStart(ByteView(body, bodySize), header, pos))
            readFrames(tag, body, bodySize, pos);
        out = std::move(tag);
        return true;
    }

    static void readFrames(Id3v2Tag& tag, uint8_t* body, size_t bodySize, size_t pos) {
        const uint8_t major = tag.header.major;
        const size_t idLength = major == 2 ? 3 : 4;
        const size_t headerLength = major == 2 ? 6 : 10;
        while (pos + headerLength <= bodySize) {
            ByteView frameHeader(body + pos, headerLength);
            if (!validFrameId(body + pos, idLength)) break;  // padding or garbage
            uint32_t size = 0;
            uint16_t flags = 0;
            if (major == 2) frameHeader.u24be(3, size);
            else if (major == 3) frameHeader.u32be(4, size);
            else if (!synchsafe32(frameHeader, 4, size)) break;
            if (major >= 3) frameHeader.u16be(8, flags);
            if (size > bodySize - pos - headerLength) break;  // cut off: not a frame

            uint8_t* data = body + pos + headerLength;
            FrameLayout layout = frameLayout(major, flags, tag.header.unsynchronised());
            if (!layout.skip && layout.prefix <= size) {
                size_t length = size - layout.prefix;
                data += layout.prefix;
                if (layout.unsynchronised) length = resynchronise(data, length);
                Id3v2Frame frame;
                std::memcpy(frame.id, body + pos, idLength);
                frame.flags = flags;
                frame.data = ByteView(data, length);
                tag.frames.push_back(frame);
            }
            pos += headerLength + size;
        }
    }
};

bool readId3v2Tag(ByteView bytes, Id3v2Tag& out) {
    ByteView capped = bytes.sub(0, kId3v2ReadCap);
    std::vector<uint8_t> copy(capped.data(), capped.data() + capped.size());
    return Id3v2TagBuilder::build(std::move(copy), out);
}

bool readId3v2Tag(ByteSource& source, uint64_t offset, Id3v2Tag& out) {
    std::vector<uint8_t> bytes;
    Id3v2Header header;
    if (!parseId3v2Header(source.readInto(offset, 10, bytes), header)) return false;
    size_t length = size_t(std::min<uint64_t>(10 + uint64_t(header.bodySize), kId3v2ReadCap));
    source.readInto(offset, length, bytes);
    return Id3v2TagBuilder::build(std::move(bytes), out);
}

}  // namespace formats
