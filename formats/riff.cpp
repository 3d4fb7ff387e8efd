/*
 * Finds the chunks of a RIFF file in one forward walk and notes where they lie, without loading
 * their contents. The first 12 bytes decide between plain RIFF and the 64-bit forms, and so which
 * magic the header reader is asked for. A ds64 chunk helps only if it comes before the data chunk,
 * as the walk does not go back. A missing chunk is no failure: its flag stays false or its span
 * empty.
 */
#include "formats/riff.h"

namespace formats {

namespace {

// RF64 (and its successor BW64) is RIFF whose sizes past 4 GB are in a "ds64" chunk, the
// 32-bit fields holding all ones.
constexpr uint32_t kSizeInDs64 = 0xFFFFFFFFu;

struct Ds64 {
    bool present = false;
    uint64_t dataSize = 0;
};

void readDs64(ByteSource& file, const Chunk& chunk, Ds64& out) {
    uint8_t body[16];
    // The data size is the second 64-bit field, at offset 8. A short chunk or read leaves present
    // false, so a later ds64 may still be taken.
    if (chunk.size < 16 || file.read(chunk.bodyOffset, body, 16) != 16) return;
    out.present = ByteView(body, 16).u64le(8, out.dataSize);
}

}  // namespace

bool probeRf64(ByteView head) {
    return (head.startsWith(0, "RF64") || head.startsWith(0, "BW64")) && head.startsWith(8, "WAVE");
}

bool readRiffLayout(ByteSource& file, RiffLayout& out) {
    out = RiffLayout();
    uint8_t magic[12];
    bool rf64 = file.read(0, magic, 12) == 12 && probeRf64(ByteView(magic, 12));
    // magic is looked at only when rf64 is true, which implies that all 12 bytes were read.
    bool found = !rf64                ? readContainerHeader(file, "RIFF", false, out.header)
                 : magic[0] == 'R' ? readContainerHeader(file, "RF64", false, out.header)
                                   : readContainerHeader(file, "BW64", false, out.header);
    if (!found) return false;
    ChunkWalker walker(file, out.header.chunksBegin, out.header.chunksEnd, false);
    Chunk chunk;
    Ds64 ds64;
    while (walker.next(chunk)) {
        if (rf64 && chunk.is("ds64") && !ds64.present) {
            readDs64(file, chunk, ds64);
        } else if (chunk.is("data") && !out.hasData && ds64.present && chunk.declaredSize == kSizeInDs64) {
            out.hasData = true;
            out.data = chunk.body();
            // The 64-bit size can only shorten the span; a larger claim changes nothing.
            if (ds64.dataSize < out.data.size) out.data.size = ds64.dataSize;
            break;  // the walk cannot step over a data chunk whose size it does not have
        } else if (chunk.is("fmt ") && !out.hasFmt) {
            out.hasFmt = true;
            out.fmt = chunk.body();
        } else if (chunk.is("data") && !out.hasData) {
            out.hasData = true;
            out.data = chunk.body();
        } else if (chunk.is("fact") && out.fact.empty()) {
            out.fact = chunk.body();
        } else if ((chunk.is("id3 ") || chunk.is("ID3 ")) && out.id3Chunk.empty()) {
            out.id3Chunk = chunk.body();
        } else if (chunk.is("LIST") && out.infoList.empty() && chunk.size >= 4) {
            uint8_t type[4];
            // The span starts after the type: a LIST of 100 bytes gives 96 from offset 4.
            if (file.read(chunk.bodyOffset, type, 4) == 4 && ByteView(type, 4).startsWith(0, "INFO"))
                out.infoList = {chunk.bodyOffset + 4, chunk.size - 4};
        }
    }
    return true;
}

}  // namespace formats
