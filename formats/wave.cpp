#include "formats/wave.h"

#include <cstring>

#include "formats/riff.h"
#include "formats/sample_limits.h"

namespace formats {

namespace {

// No codec of a WAVE file codes a sample frame in less than a quarter of a bit (the
// slowest speech codecs are above 2 kbit/s at 8 kHz): a fact count beyond it is damage.
constexpr uint64_t kMaxFramesPerByte = 32;

// A WAVEFORMATEX carries at most 65535 extra bytes.
constexpr size_t kMaxFormatChunk = 18 + 65535;

// The GUID of an EXTENSIBLE sub-format is the format tag followed by these bytes.
constexpr uint8_t kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

uint16_t resolveExtensible(ByteView fmt) {
    uint16_t subTag = 0;
    if (!fmt.has(24, 16) || !fmt.u16le(24, subTag)) return kWaveFormatExtensible;
    if (std::memcmp(fmt.data() + 26, kSubFormatTail, sizeof kSubFormatTail) != 0)
        return kWaveFormatExtensible;
    return subTag;
}

// The frame layout of uncompressed samples comes from the channel count and sample size;
// the block alignment a writer put in the header is not needed for them.
bool settleSampleLayout(PcmStream& out) {
    if (out.formatTag == kWaveFormatPcm) {
        if (out.bitsPerSample < 1 || out.bitsPerSample > 32) return false;
        out.bitsPerSample = uint16_t((out.bitsPerSample + 7) / 8 * 8);
    } else if (out.formatTag == kWaveFormatFloat) {
        if (out.bitsPerSample != 32 && out.bitsPerSample != 64) return false;
    } else if (out.formatTag == kWaveFormatAlaw || out.formatTag == kWaveFormatMulaw) {
        out.bitsPerSample = 8;  // one byte a sample, whatever the header says
    } else {
        return out.blockAlign != 0;
    }
    uint32_t frame = uint32_t(out.channels) * (out.bitsPerSample / 8);
    if (frame > 0xFFFF) return false;
    out.blockAlign = uint16_t(frame);
    uint64_t rate = uint64_t(out.sampleRate) * frame;
    out.avgBytesPerSec = rate > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(rate);
    out.unsignedSamples = out.formatTag == kWaveFormatPcm && out.bitsPerSample == 8;
    return true;
}

}  // namespace

bool probeWave(ByteView head) {
    return (head.startsWith(0, "RIFF") && head.startsWith(8, "WAVE")) || probeRf64(head);
}

bool isMpegWave(const PcmStream& stream) {
    return stream.formatTag == kWaveFormatMpeg || stream.formatTag == kWaveFormatMpegLayer3;
}

bool readWave(ByteSource& file, PcmStream& out) {
    out = PcmStream();
    RiffLayout riff;
    if (!readRiffLayout(file, riff) || !riff.header.is("WAVE") || !riff.hasFmt || !riff.hasData)
        return false;

    ByteView fmt = readSpan(file, riff.fmt, kMaxFormatChunk, out.formatChunk);
    uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0, avgBytes = 0;
    if (!fmt.u16le(0, tag) || !fmt.u16le(2, channels) || !fmt.u32le(4, rate) ||
        !fmt.u32le(8, avgBytes) || !fmt.u16le(12, blockAlign))
        return false;
    fmt.u16le(14, bits);  // a bare WAVEFORMAT of an ACM format may end before it
    if (!playableSampleFormat(rate, channels)) return false;

    out.formatTag = tag == kWaveFormatExtensible ? resolveExtensible(fmt) : tag;
    out.channels = channels;
    out.sampleRate = rate;
    out.bitsPerSample = bits;
    out.blockAlign = blockAlign;
    out.avgBytesPerSec = avgBytes;
    if (!settleSampleLayout(out)) return false;

    out.dataOffset = riff.data.offset;
    out.dataSize = riff.data.size - riff.data.size % out.blockAlign;
    if (riff.fact.size >= 4) {
        uint8_t frames[4];
        uint32_t count = 0;
        if (file.read(riff.fact.offset, frames, 4) == 4 && ByteView(frames, 4).u32le(0, count) &&
            count <= out.dataSize * kMaxFramesPerByte)
            out.factFrames = count;
    }
    out.infoList = riff.infoList;
    out.id3Chunk = riff.id3Chunk;
    return true;
}

}  // namespace formats
