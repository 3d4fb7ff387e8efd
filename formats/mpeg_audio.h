// An MPEG audio stream as a whole: where its audio lies between the tags of a file, its
// first real frame, and its play length, bit rate and whether the bit rate varies.
//
// The length comes, in this order of preference, from the frame count of a VBR header
// (less the encoder delay and padding a LAME header declares), from the audio size and
// the bit rate when sampled frames across the stream all share one bit rate, or from
// walking every frame.
#pragma once

#include <cstdint>

#include "formats/byte_source.h"
#include "formats/mpeg_frame.h"
#include "formats/mpeg_vbr.h"

namespace formats {

// How far past the given start findMpegFrame looks for the first frame.
constexpr uint64_t kMpegFrameScanLimit = 1u << 20;

struct MpegAudioRange {
    uint64_t begin = 0;
    uint64_t end = 0;
};

// The bytes of a bare MPEG audio file between its tags: after the ID3v2 tags at the
// front, before the ID3v1, APE and appended ID3v2 tags at the end.
MpegAudioRange mpegAudioRange(ByteSource& source);

// The first frame in [begin, end), starting no further than scanLimit past begin, that
// the next two frames confirm (or the end of the range, for a stream that short).
bool findMpegFrame(ByteSource& source, uint64_t begin, uint64_t end, uint64_t& offset,
                   MpegFrameHeader& header, uint64_t scanLimit = kMpegFrameScanLimit);

struct MpegStreamInfo {
    MpegFrameHeader first;        // the first frame (the VBR header's frame, if any)
    uint64_t firstOffset = 0;
    uint64_t audioEnd = 0;
    bool hasVbrHeader = false;
    MpegVbrHeader vbrHeader;
    bool vbr = false;             // the bit rate varies from frame to frame
    uint64_t frames = 0;          // audio frames, when declared or counted; 0 when estimated
    uint32_t bitrate = 0;         // average, bits per second
    double seconds = 0;
};

// The samples of every frame in [begin, end) from the first, whatever their format (two
// files joined may differ in rate and channels): each frame counted at `rate`, as it is
// when resampled to it, and at its own rate.
struct MpegSampleCount {
    double atRate = 0;
    uint64_t native = 0;
};
MpegSampleCount countMpegSamples(ByteSource& source, uint64_t begin, uint64_t end, uint32_t rate);

// A VBR header's frame count that the audio bytes could hold: not more than at the
// stream's lowest bit rate, nor fewer than at its highest. Counts outside are damage, and
// the stream is measured instead.
bool plausibleFrameCount(uint64_t frames, uint64_t audioBytes, const MpegFrameHeader& first);
// False when the stream in [begin, end) starts with a VBR header whose count is not plausible.
bool mpegVbrCountBelievable(ByteSource& source, uint64_t begin, uint64_t end);

// Reads the stream whose audio lies in [begin, end) (for example a RIFF chunk's data).
bool readMpegStream(ByteSource& source, uint64_t begin, uint64_t end, MpegStreamInfo& out);
// Reads a bare MPEG audio file: readMpegStream over mpegAudioRange.
bool readMpegFile(ByteSource& source, MpegStreamInfo& out);

}  // namespace formats
