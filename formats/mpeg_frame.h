// MPEG audio frame headers (MPEG-1, MPEG-2 and MPEG-2.5, layers I to III): the four
// bytes that start every frame, decoded into rate, bit rate and frame length.
#pragma once

#include <cstdint>

#include "formats/byte_view.h"

namespace formats {

enum class MpegVersion : uint8_t { Mpeg1, Mpeg2, Mpeg25 };
enum class MpegChannelMode : uint8_t { Stereo, JointStereo, DualChannel, Mono };

struct MpegFrameHeader {
    MpegVersion version = MpegVersion::Mpeg1;
    uint8_t layer = 0;            // 1 to 3
    bool crc = false;             // a 16-bit check follows the header
    uint32_t bitrate = 0;         // bits per second
    uint32_t sampleRate = 0;      // Hz
    bool padding = false;
    MpegChannelMode channelMode = MpegChannelMode::Stereo;
    uint32_t frameLength = 0;     // bytes, header included
    uint32_t samplesPerFrame = 0;

    unsigned channels() const { return channelMode == MpegChannelMode::Mono ? 1 : 2; }
    // Bytes of layer III side information after the header (and its check).
    uint32_t sideInfoLength() const;
    // Bytes of the stream's frames at their lowest bit rate, without padding.
    uint32_t shortestFrameLength() const;
    // And at their highest, with padding.
    uint32_t longestFrameLength() const;
};

// Decodes a header given as its four bytes, most significant first. False for anything
// that is not a usable frame: no sync, reserved version, layer, rate or bit rate, and
// free-format frames, whose length cannot be known from the header.
bool parseMpegFrameHeader(uint32_t word, MpegFrameHeader& out);
bool parseMpegFrameHeader(ByteView bytes, MpegFrameHeader& out);

// True when two headers can belong to the same stream (the check that tells a real
// frame from a chance sync pattern in other bytes).
bool sameMpegStream(const MpegFrameHeader& a, const MpegFrameHeader& b);

}  // namespace formats
