/*
 * Reads the header packets of a Vorbis stream through OggPacketReader and works out its length in
 * samples. readOggVorbis takes the packets in their fixed order, identification, comments, setup,
 * because the granule position reached after the third is the start of the audio. That start also
 * sets the upper bound for the backward search for the last granule, so it must be known first.
 */
#include "formats/ogg_vorbis.h"

#include "formats/ogg.h"
#include "formats/sample_limits.h"

namespace formats {

namespace {
// Comment packets carry cover pictures too; the text comments fit well inside this.
constexpr size_t kMaxCommentPacket = 16 << 20;

constexpr uint64_t kMaxPacketSamples = 8192 / 2;

// The bitrates are signed fields read as unsigned: 0xFFFFFFFF becomes -1, which means unset.
int32_t asSigned(uint32_t value) { return int32_t(value); }
}  // namespace

uint64_t vorbisSamplesHeld(uint64_t bytes) { return bytes * kMaxPacketSamples; }

// Needs 30 bytes, up to the framing byte at 29. out.channels is written before the checks are
// done, so out counts only when true is returned.
bool parseVorbisIdentification(ByteView packet, VorbisIdentification& out) {
    uint32_t version = 0, rate = 0, maximum = 0, nominal = 0, minimum = 0;
    uint8_t framing = 0;
    if (!packet.startsWith(0, "\x01vorbis") || !packet.u32le(7, version) || version != 0 ||
        !packet.u8(11, out.channels) || !packet.u32le(12, rate) || !packet.u32le(16, maximum) ||
        !packet.u32le(20, nominal) || !packet.u32le(24, minimum) || !packet.u8(29, framing))
        return false;
    if (!playableSampleFormat(rate, out.channels) || !(framing & 1)) return false;
    out.sampleRate = rate;
    out.bitrateMaximum = asSigned(maximum);
    out.bitrateNominal = asSigned(nominal);
    out.bitrateMinimum = asSigned(minimum);
    return true;
}

bool parseVorbisCommentPacket(ByteView packet, VorbisComments& out) {
    return packet.startsWith(0, "\x03vorbis") && parseVorbisComments(packet.sub(7), out);
}

// Granules 0 and 441000 at 44100 Hz give 10 seconds. A last granule of 0, meaning none found,
// gives 0.
double OggVorbisInfo::seconds() const {
    if (identification.sampleRate == 0 || lastGranule <= firstGranule) return 0;
    return double(lastGranule - firstGranule) / identification.sampleRate;
}

bool readOggVorbis(ByteSource& file, OggVorbisInfo& out, bool withComments) {
    out = OggVorbisInfo();
    // 64 bytes hold the whole identification packet. Later packets are cut to that, but are still
    // walked to their end.
    OggPacketReader reader(file, withComments ? kMaxCommentPacket : 64);
    std::vector<uint8_t> packet;
    if (!reader.next(packet) ||
        !parseVorbisIdentification(ByteView(packet.data(), packet.size()), out.identification))
        return false;
    out.serial = reader.serial();
    // The comment packet is read even when comments are not wanted, since the setup packet comes
    // after it.
    if (reader.next(packet)) {
        if (withComments)
            out.hasComments = parseVorbisCommentPacket(ByteView(packet.data(), packet.size()), out.comments);
        // The setup header ends the headers; its page's granule is where the audio starts.
        if (reader.next(packet) && reader.lastGranule() != kOggNoGranule)
            out.firstGranule = reader.lastGranule();
    }
    uint64_t last = findLastGranule(file, out.serial, out.firstGranule + vorbisSamplesHeld(file.size()));
    out.lastGranule = last == kOggNoGranule ? 0 : last;
    return true;
}

}  // namespace formats
