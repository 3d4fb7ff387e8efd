#include "formats/iff_chunks.h"

#include <cstring>

namespace formats {

namespace {
// Real files have a handful of chunks; this only stops a file of empty chunks from
// turning one walk into millions of reads.
constexpr unsigned kMaxChunks = 65536;

// Chunk ids are four printable ASCII characters; anything else is a walk that a wrong size
// has sent into the audio.
bool isChunkId(const uint8_t* id) {
    for (int i = 0; i < 4; ++i)
        if (id[i] < 0x20 || id[i] > 0x7E) return false;
    return true;
}
}  // namespace

bool Chunk::is(const char (&tag)[5]) const { return std::memcmp(id, tag, 4) == 0; }
bool ContainerHeader::is(const char (&tag)[5]) const { return std::memcmp(formType, tag, 4) == 0; }

ChunkWalker::ChunkWalker(ByteSource& file, uint64_t begin, uint64_t end, bool bigEndian)
    : file_(file), position_(begin), end_(end < file.size() ? end : file.size()),
      bigEndian_(bigEndian) {}

bool ChunkWalker::next(Chunk& out) {
    if (visited_ >= kMaxChunks || position_ >= end_ || end_ - position_ < 8) return false;
    uint8_t header[8];
    if (file_.read(position_, header, 8) != 8 || !isChunkId(header)) return false;
    ByteView view(header, 8);
    uint32_t size = 0;
    if (bigEndian_) view.u32be(4, size); else view.u32le(4, size);

    std::memcpy(out.id, header, 4);
    out.bodyOffset = position_ + 8;
    out.declaredSize = size;
    uint64_t left = file_.size() > out.bodyOffset ? file_.size() - out.bodyOffset : 0;
    out.size = size < left ? size : left;
    // 64-bit arithmetic: a 32-bit size cannot wrap the position.
    position_ = out.bodyOffset + uint64_t(size) + (size & 1);
    ++visited_;
    return true;
}

bool readContainerHeader(ByteSource& file, const char (&magic)[5], bool bigEndian,
                         ContainerHeader& out) {
    uint8_t header[12];
    if (file.read(0, header, 12) != 12) return false;
    ByteView view(header, 12);
    if (!view.startsWith(0, magic)) return false;
    uint32_t size = 0;
    if (bigEndian) view.u32be(4, size); else view.u32le(4, size);
    std::memcpy(out.formType, header + 8, 4);
    uint64_t declaredEnd = 8 + uint64_t(size);
    out.chunksBegin = 12;
    out.chunksEnd = (size == 0 || declaredEnd > file.size()) ? file.size() : declaredEnd;
    return true;
}

ByteView readSpan(ByteSource& file, FileSpan span, size_t cap, std::vector<uint8_t>& buffer) {
    size_t length = span.size < cap ? size_t(span.size) : cap;
    return file.readInto(span.offset, length, buffer);
}

}  // namespace formats
