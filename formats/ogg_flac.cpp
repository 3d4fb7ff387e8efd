#include "formats/ogg_flac.h"

#include "formats/flac_length.h"
#include "formats/ogg.h"

namespace formats {

namespace {
// 0x7F "FLAC", the mapping's version (two bytes), the count of header packets (two),
// "fLaC", and the STREAMINFO block's own header.
constexpr size_t kStreamInfoAt = 13 + 4;
constexpr size_t kMaxCommentPacket = 16 << 20;
constexpr uint8_t kVorbisComment = 4;
// The header packets are metadata blocks; a file of endless ones ends the search here.
constexpr unsigned kMaxHeaderPackets = 64;
}  // namespace

bool probeOggFlac(ByteView head) {
    OggPage page;
    return parseOggPage(head, page, false) && (page.flags & kOggFirstPage) &&
           head.sub(page.headerSize).startsWith(0, "\x7F" "FLAC");
}

double OggFlacInfo::seconds() const {
    return streamInfo.sampleRate ? double(samples) / streamInfo.sampleRate : 0;
}

bool readOggFlac(ByteSource& file, OggFlacInfo& out, bool withComments) {
    out = OggFlacInfo();
    OggPacketReader reader(file, withComments ? kMaxCommentPacket : 64);
    std::vector<uint8_t> packet;
    if (!reader.next(packet)) return false;
    ByteView first(packet.data(), packet.size());
    if (!first.startsWith(0, "\x7F" "FLAC") || !first.startsWith(9, "fLaC") ||
        !parseFlacStreamInfo(first.sub(kStreamInfoAt), out.streamInfo))
        return false;
    out.serial = reader.serial();
    for (unsigned i = 0; withComments && !out.hasComments && i < kMaxHeaderPackets && reader.next(packet); ++i) {
        ByteView block(packet.data(), packet.size());
        uint8_t type = 0;
        if (!block.u8(0, type) || (type & 0x7F) != kVorbisComment) continue;
        out.hasComments = parseVorbisComments(block.sub(4), out.comments);
    }
    // The stream information's count when the file can hold it, else the last granule
    // that it can.
    uint64_t held = flacSamplesHeld(out.streamInfo, file.size());
    uint64_t declared = out.streamInfo.totalSamples;
    uint64_t last = findLastGranule(file, out.serial, held);
    out.samples = declared && declared <= held ? declared : last == kOggNoGranule ? 0 : last;
    return true;
}

}  // namespace formats
