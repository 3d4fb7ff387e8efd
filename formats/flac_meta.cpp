#include "formats/flac_meta.h"

#include "formats/id3v2.h"
#include "formats/sample_limits.h"

namespace formats {

namespace {
constexpr uint8_t kStreamInfo = 0;
constexpr uint8_t kVorbisComment = 4;
constexpr uint8_t kCueSheet = 5;
constexpr uint8_t kPicture = 6;
constexpr size_t kMaxCueSheetBlock = 396 + 100 * (36 + 100 * 12);  // 100 tracks of 100 indexes
constexpr size_t kMaxCommentBlock = 16 << 20;
// Real streams have a few blocks; this bounds a file of empty ones.
constexpr unsigned kMaxBlocks = 4096;

// The bytes a PICTURE block's fields take: type, MIME type, description, four numbers of
// the image, then the image itself.
uint64_t pictureLength(ByteSource& file, uint64_t body) {
    uint64_t at = body + 4;
    uint8_t field[4];
    for (int skip : {0, 0, 16}) {
        at += uint64_t(skip);
        if (file.read(at, field, 4) != 4) return 0;
        uint32_t length = 0;
        ByteView(field, 4).u32be(0, length);
        at += 4 + uint64_t(length);
    }
    return at - body;
}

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
        last = header[0] & 0x80;
        uint8_t type = header[0] & 0x7F;
        uint64_t body = position + 4;
        if (index == 0) {
            if (type != kStreamInfo ||
                !parseFlacStreamInfo(file.readInto(body, length < 34 ? length : 34, buffer), out.streamInfo))
                return false;
        }
        // Some writers give comment and picture blocks a length shorter than their fields,
        // which the reference decoder reads past; the next block starts after the fields.
        uint64_t extent = length;
        if (type == kVorbisComment) {
            VorbisComments comments;
            size_t used = 0;
            size_t declared = length < kMaxCommentBlock ? length : kMaxCommentBlock;
            bool parsed = parseVorbisComments(file.readInto(body, declared, buffer), comments, &used);
            if (!parsed || comments.cut)
                parsed = parseVorbisComments(file.readInto(body, kMaxCommentBlock, buffer), comments, &used);
            if (parsed && withComments && !out.hasComments) {
                out.hasComments = true;
                out.comments = std::move(comments);
            }
            if (used > extent) extent = used;
        } else if (type == kCueSheet && withComments && out.cueSheet.empty()) {
            file.readInto(body, length < kMaxCueSheetBlock ? length : kMaxCueSheetBlock, out.cueSheet);
        } else if (type == kPicture) {
            uint64_t fields = pictureLength(file, body);
            if (fields > extent) extent = fields;
        }
        position = body + extent;
    }
    out.audioOffset = position < file.size() ? position : file.size();
    return true;
}

}  // namespace formats
