#include "formats/ogg_opus.h"

#include "formats/ogg.h"
#include "formats/sample_limits.h"

namespace formats {

namespace {
// Comment packets carry cover pictures too; the text comments fit well inside this.
constexpr size_t kMaxCommentPacket = 16 << 20;
constexpr size_t kHeadSize = 19;
constexpr uint64_t kMaxPacketSamples = kOpusRate * 120 / 1000;
}  // namespace

uint64_t opusSamplesHeld(uint64_t bytes) { return bytes * kMaxPacketSamples; }

bool parseOpusHead(ByteView packet, OpusHead& out) {
    uint8_t version = 0;
    uint16_t gain = 0;
    OpusHead head;
    if (!packet.startsWith(0, "OpusHead") || !packet.u8(8, version) || !packet.u8(9, head.channels) ||
        !packet.u16le(10, head.preSkip) || !packet.u32le(12, head.inputSampleRate) ||
        !packet.u16le(16, gain) || !packet.u8(18, head.mappingFamily))
        return false;
    // Versions 0 to 15 share this layout; a new major version may not.
    if (version > 15 || !playableSampleFormat(kOpusRate, head.channels)) return false;
    head.outputGain = int16_t(gain);
    // Family 0 is mono or stereo without a table; every other family has a table of
    // stream count, coupled count and one entry per channel.
    if (head.mappingFamily == 0) {
        if (head.channels > 2) return false;
    } else {
        uint8_t streams = 0, coupled = 0;
        if (!packet.u8(kHeadSize, streams) || !packet.u8(kHeadSize + 1, coupled) || streams == 0 ||
            coupled > streams || !packet.has(kHeadSize + 2, head.channels))
            return false;
    }
    out = head;
    return true;
}

bool parseOpusTagsPacket(ByteView packet, VorbisComments& out) {
    return packet.startsWith(0, "OpusTags") && parseVorbisComments(packet.sub(8), out);
}

bool probeOggOpus(ByteView head) {
    OggPage page;
    return parseOggPage(head, page, false) && (page.flags & kOggFirstPage) &&
           head.sub(page.headerSize).startsWith(0, "OpusHead");
}

double OggOpusInfo::seconds() const {
    if (lastGranule <= head.preSkip) return 0;
    return double(lastGranule - head.preSkip) / kOpusRate;
}

bool readOggOpus(ByteSource& file, OggOpusInfo& out, bool withComments) {
    out = OggOpusInfo();
    OggPacketReader reader(file, withComments ? kMaxCommentPacket : 64);
    std::vector<uint8_t> packet;
    if (!reader.next(packet) || !parseOpusHead(ByteView(packet.data(), packet.size()), out.head)) return false;
    out.serial = reader.serial();
    if (withComments && reader.next(packet))
        out.hasComments = parseOpusTagsPacket(ByteView(packet.data(), packet.size()), out.comments);
    uint64_t last = findLastGranule(file, out.serial, out.head.preSkip + opusSamplesHeld(file.size()));
    out.lastGranule = last == kOggNoGranule ? 0 : last;
    return true;
}

}  // namespace formats
