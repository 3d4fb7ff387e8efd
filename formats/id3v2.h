// ID3v2 tags (versions 2.2, 2.3 and 2.4): the tag header and footer, and the frames of
// a tag with unsynchronisation undone. Compressed and encrypted frames are left out;
// a tag larger than kId3v2ReadCap is read only as far as the cap.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/byte_source.h"
#include "formats/byte_view.h"

namespace formats {

struct Id3v2TagBuilder;

constexpr size_t kId3v2ReadCap = 16u << 20;

struct Id3v2Header {
    uint8_t major = 0;      // 2, 3 or 4
    uint8_t revision = 0;
    uint8_t flags = 0;
    uint32_t bodySize = 0;  // bytes after the header, the footer not counted

    bool unsynchronised() const { return flags & 0x80; }
    bool hasExtendedHeader() const { return major >= 3 && (flags & 0x40); }
    bool hasFooter() const { return major == 4 && (flags & 0x10); }
    // Header, body and footer: the bytes the tag takes in the file.
    uint64_t totalSize() const { return 10 + uint64_t(bodySize) + (hasFooter() ? 10 : 0); }
};

// The 10-byte header ("ID3") at the start of bytes.
bool parseId3v2Header(ByteView bytes, Id3v2Header& out);
// The 10-byte footer ("3DI") of a version 2.4 tag at the start of bytes.
bool parseId3v2Footer(ByteView bytes, Id3v2Header& out);

struct Id3v2Frame {
    char id[5] = {};   // three characters in version 2.2, four after
    uint16_t flags = 0;
    ByteView data;     // the frame's content, unsynchronisation undone
};

// A tag's frames. The frames' data point into the tag's own copy of its bytes, so a
// tag can be moved but not copied.
class Id3v2Tag {
public:
    Id3v2Tag() = default;
    Id3v2Tag(Id3v2Tag&&) = default;
    Id3v2Tag& operator=(Id3v2Tag&&) = default;
    Id3v2Tag(const Id3v2Tag&) = delete;
    Id3v2Tag& operator=(const Id3v2Tag&) = delete;

    Id3v2Header header;
    std::vector<Id3v2Frame> frames;

    // The first frame with this identifier, or null.
    const Id3v2Frame* find(std::string_view id) const;

private:
    friend struct Id3v2TagBuilder;
    std::vector<uint8_t> bytes_;
};

// Reads the tag whose header starts bytes (the tag as far as it was read).
bool readId3v2Tag(ByteView bytes, Id3v2Tag& out);
// Reads the tag whose header is at offset, at most kId3v2ReadCap bytes of it.
bool readId3v2Tag(ByteSource& source, uint64_t offset, Id3v2Tag& out);

}  // namespace formats
