// Walking the chunks of a RIFF (little-endian) or IFF FORM (big-endian) file.
//
// Chunk sizes come from the file, so none is trusted: a body is clamped to the bytes the
// file really has, odd sizes are padded to even as both containers require, and the walk
// always moves forward by at least a chunk header, ending at the container's end, at the
// first header that does not fit or whose id is not four printable characters, or after a
// fixed number of chunks.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/byte_source.h"

namespace formats {

// Where a piece of a file lies. An empty span means absent (or present but empty).
struct FileSpan {
    uint64_t offset = 0;
    uint64_t size = 0;
    bool empty() const { return size == 0; }
};

struct Chunk {
    char id[4] = {};
    uint64_t bodyOffset = 0;
    uint32_t declaredSize = 0;  // as the header says
    uint64_t size = 0;          // clamped to the end of the file
    FileSpan body() const { return {bodyOffset, size}; }
    bool is(const char (&tag)[5]) const;
};

class ChunkWalker {
public:
    // Walks the chunks in [begin, end) of the file; end is clamped to the file's size.
    ChunkWalker(ByteSource& file, uint64_t begin, uint64_t end, bool bigEndian);
    // The next chunk, or false when the walk is over.
    bool next(Chunk& out);

private:
    ByteSource& file_;
    uint64_t position_;
    uint64_t end_;
    bool bigEndian_;
    unsigned visited_ = 0;
};

// A RIFF or FORM header: the form type and the range its chunks occupy. The range ends
// at the declared size unless that is 0 (a writer that never came back to fill it in)
// or runs past the file, and then at the end of the file.
struct ContainerHeader {
    char formType[4] = {};
    uint64_t chunksBegin = 12;
    uint64_t chunksEnd = 12;
    bool is(const char (&tag)[5]) const;
};

// Reads the 12-byte header when the file starts with the given magic ("RIFF" or "FORM").
bool readContainerHeader(ByteSource& file, const char (&magic)[5], bool bigEndian,
                         ContainerHeader& out);

// Reads a chunk body, at most cap bytes of it.
ByteView readSpan(ByteSource& file, FileSpan span, size_t cap, std::vector<uint8_t>& buffer);

}  // namespace formats
