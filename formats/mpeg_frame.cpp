/*
 * Decodes the four-byte word that starts a frame and works out the frame's length in bytes.
 * Parsing turns away reserved values first, so the table lookups after it stay in range. The
 * shortest and longest lengths reuse the same tables and formula on an already parsed header.
 */
#include "formats/mpeg_frame.h"

namespace formats {
namespace {

// kb/s by bit-rate index 1 to 14 (0 is free format, 15 is reserved).
constexpr uint16_t kBitrates[5][14] = {
    {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 layer I
    {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 layer II
    {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 layer III
    {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2/2.5 layer I
    {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG-2/2.5 II, III
};

// Needs a layer of 1 to 3: layer 0 with MPEG-1 would give row -1.
int bitrateTable(MpegVersion version, uint8_t layer) {
    return version == MpegVersion::Mpeg1 ? layer - 1 : (layer == 1 ? 3 : 4);
}

uint32_t lengthOfFrame(uint8_t layer, uint32_t samplesPerFrame, uint32_t bitrate, uint32_t sampleRate, bool padding) {
    if (layer == 1) return (12 * bitrate / sampleRate + (padding ? 1 : 0)) * 4;
    // 1152 samples at 128000 b/s and 44100 Hz: 144 * 128000 / 44100 gives 417, or 418 with
    // padding.
    return samplesPerFrame / 8 * bitrate / sampleRate + (padding ? 1 : 0);
}

// Rows follow the order of MpegVersion, whose value indexes them.
constexpr uint32_t kSampleRates[3][3] = {
    {44100, 48000, 32000},
    {22050, 24000, 16000},
    {11025, 12000, 8000},
};

}  // namespace

// readMpegVbrHeader adds this to the 4 header bytes, so MPEG-1 stereo puts Xing at 36.
uint32_t MpegFrameHeader::sideInfoLength() const {
    bool mono = channelMode == MpegChannelMode::Mono;
    if (version == MpegVersion::Mpeg1) return mono ? 17 : 32;
    return mono ? 9 : 17;
}

uint32_t MpegFrameHeader::shortestFrameLength() const {
    return lengthOfFrame(layer, samplesPerFrame, kBitrates[bitrateTable(version, layer)][0] * 1000u, sampleRate, false);
}

uint32_t MpegFrameHeader::longestFrameLength() const {
    return lengthOfFrame(layer, samplesPerFrame, kBitrates[bitrateTable(version, layer)][13] * 1000u, sampleRate, true);
}

bool parseMpegFrameHeader(uint32_t word, MpegFrameHeader& out) {
    if ((word & 0xFFE00000u) != 0xFFE00000u) return false;
    unsigned versionBits = word >> 19 & 3;
    unsigned layerBits = word >> 17 & 3;
    unsigned bitrateIndex = word >> 12 & 15;
    unsigned rateIndex = word >> 10 & 3;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
        rateIndex == 3)
        return false;

    MpegFrameHeader h;
    h.version = versionBits == 3 ? MpegVersion::Mpeg1
                : versionBits == 2 ? MpegVersion::Mpeg2 : MpegVersion::Mpeg25;
    // The layer bits run backwards: 3 is layer I, 1 is layer III.
    h.layer = uint8_t(4 - layerBits);
    h.crc = (word >> 16 & 1) == 0;
    h.padding = (word >> 9 & 1) != 0;
    h.channelMode = MpegChannelMode(word >> 6 & 3);

    bool mpeg1 = h.version == MpegVersion::Mpeg1;
    h.bitrate = kBitrates[bitrateTable(h.version, h.layer)][bitrateIndex - 1] * 1000u;
    h.sampleRate = kSampleRates[int(h.version)][rateIndex];
    h.samplesPerFrame = h.layer == 1 ? 384 : h.layer == 3 && !mpeg1 ? 576 : 1152;
    h.frameLength = lengthOfFrame(h.layer, h.samplesPerFrame, h.bitrate, h.sampleRate, h.padding);
    out = h;
    return true;
}

bool parseMpegFrameHeader(ByteView bytes, MpegFrameHeader& out) {
    uint32_t word;
    return bytes.u32be(0, word) && parseMpegFrameHeader(word, out);
}

// Bit rate, padding and channel mode may differ, so frames of a variable-rate stream still match.
bool sameMpegStream(const MpegFrameHeader& a, const MpegFrameHeader& b) {
    return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}

}  // namespace formats
