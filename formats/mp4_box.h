// The boxes of an MP4 file (the ISO base media file format): a size, a four-letter type
// and a body, nested. The walkers never believe a size beyond the bytes they were given.
#pragma once

#include <cstdint>
#include <cstring>

#include "formats/byte_source.h"
#include "formats/byte_view.h"
#include "formats/iff_chunks.h"

namespace formats {

struct Mp4Box {
    char type[4] = {};
    ByteView body;
    bool is(const char (&tag)[5]) const;
};

// The boxes laid one after another in bytes. A box whose size runs past the end is cut
// there and ends the walk.
class Mp4BoxWalker {
public:
    explicit Mp4BoxWalker(ByteView bytes) : bytes_(bytes) {}
    bool next(Mp4Box& box);

private:
    ByteView bytes_;
    size_t at_ = 0;
    bool ended_ = false;
};

// The body of the first child of this type; empty when there is none.
ByteView findMp4Box(ByteView parent, const char (&type)[5]);
// A full box's body after its version and flags.
ByteView mp4FullBoxBody(ByteView body, uint8_t& version);

// A box at the top of a file, which may be too large to read whole (the media data).
struct Mp4FileBox {
    char type[4] = {};
    uint64_t start = 0;  // of its header
    FileSpan body;       // clamped to the file
    bool is(const char (&tag)[5]) const { return std::memcmp(type, tag, 4) == 0; }
};

// The top-level boxes of a file, in order; a box whose size runs past the end is cut there.
class Mp4TopLevelWalker {
public:
    explicit Mp4TopLevelWalker(ByteSource& file) : file_(file) {}
    bool next(Mp4FileBox& box);

private:
    ByteSource& file_;
    uint64_t at_ = 0;
    unsigned visited_ = 0;
};

// The body of the first top-level box of this type in the file, clamped to the file.
bool findTopLevelMp4Box(ByteSource& file, const char (&type)[5], FileSpan& out);

}  // namespace formats
