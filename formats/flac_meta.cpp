/*
 * Finds the stream marker at the start of the file or just past an ID3v2 tag, then walks the
 * metadata blocks by their 4-byte headers. The first block must describe a playable format or the
 * read fails; later blocks can only add comments. Each declared length moves the position on, so
 * the place where the walk ends is also taken as the start of the audio.
 */
#include "formats/flac_meta.h"

#include "formats/id3v2.h"
#include "formats/sample_limits.h"

namespace formats {

namespace {
constexpr uint8_t kStreamInfo = 0;
constexpr uint8_t kVorbisComment = 4;
constexpr size_t kMaxCommentBlock = 16 << 20;
// Real streams have a few blocks; this bounds a file of empty ones.
constexpr unsigned kMaxBlocks = 4096;

uint64_t streamStart(ByteSource& file) {
    uint8_t head[10];
    Id3v2Header id3;
    if (file.read(0, head, 10) == 10 && parseId3v2Header(ByteView(head, 10), id3)) return id3.totalSize();
    return 0;
}
}  // namespace

double FlacInfo::seconds() const {
    return streamInfo.sampleRate ? double(streamInfo.totalSamples) / streamInfo.sampleRate : 0;
}

bool probeFlac(ByteView head) { return head.startsWith(0, "fLaC") || head.startsWith(0, "ID3"); }

bool parseFlacStreamInfo(ByteView block, FlacStreamInfo& out) {
    uint32_t packedHigh = 0, packedLow = 0;
    if (!block.u16be(0, out.minBlockSize) || !block.u16be(2, out.maxBlockSize) ||
        !block.u24be(4, out.minFrameSize) || !block.u24be(7, out.maxFrameSize) ||
        !block.u32be(10, packedHigh) || !block.u32be(14, packedLow))
        return false;
    // 20 bits rate, 3 bits channels - 1, 5 bits sample size - 1, 36 bits total samples.
    out.sampleRate = packedHigh >> 12;
    // With packedHigh 0x0AC442F0 the rate is 0x0AC44 = 44100, the channel bits 1 give 2 channels,
    // and the size bits 15 give 16 bits.
    out.channels = uint8_t((packedHigh >> 9 & 0x7) + 1);
    out.bitsPerSample = uint8_t((packedHigh >> 4 & 0x1F) + 1);
    // The cast comes before the shift because a 32-bit value cannot be shifted by 32.
    out.totalSamples = uint64_t(packedHigh & 0xF) << 32 | packedLow;
    return playableSampleFormat(out.sampleRate, out.channels);
}

bool readFlac(ByteSource& file, FlacInfo& out, bool withComments) {
    out = FlacInfo();
    out.streamOffset = streamStart(file);
    uint8_t magic[4];
    if (file.read(out.streamOffset, magic, 4) != 4 || !ByteView(magic, 4).startsWith(0, "fLaC"))
        return false;
    uint64_t position = out.streamOffset + 4;
    std::vector<uint8_t> buffer;
    bool last = false;
    for (unsigned index = 0; !last && index < kMaxBlocks; ++index) {
        uint8_t header[4];
        if (file.read(position, header, 4) != 4) {
            if (index == 0) return false;
            break;  // metadata cut short: what was read stands
        }
        ByteView view(header, 4);
        uint32_t length = 0;
        view.u24be(1, length);
        // The header's top bit marks the last block; the other seven are its type.
        last = header[0] & 0x80;
        uint8_t type = header[0] & 0x7F;
        uint64_t body = position + 4;
        if (index == 0) {
            if (type != kStreamInfo ||
                !parseFlacStreamInfo(file.readInto(body, length < 34 ? length : 34, buffer), out.streamInfo))
                return false;
        } else if (type == kVorbisComment && withComments && !out.hasComments) {
            // A block that fails to parse leaves hasComments false, so a later comment block still
            // gets its turn.
            out.hasComments = parseVorbisComments(
                file.readInto(body, length < kMaxCommentBlock ? length : kMaxCommentBlock, buffer),
                out.comments);
        }
        // Steps by the declared length, not by the bytes read, so a block over the cap is still
        // passed whole.
        position = body + length;
    }
    out.audioOffset = position < file.size() ? position : file.size();
    return true;
}

}  // namespace formats
