// FLAC metadata: STREAMINFO (rate, channels, sample size, total samples), the
// VORBIS_COMMENT and CUESHEET blocks, after an ID3v2 tag that some writers put in front.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/byte_source.h"
#include "formats/vorbis_comment.h"

namespace formats {

struct FlacStreamInfo {
    uint16_t minBlockSize = 0;
    uint16_t maxBlockSize = 0;
    uint32_t minFrameSize = 0;
    uint32_t maxFrameSize = 0;
    uint32_t sampleRate = 0;
    uint8_t channels = 0;
    uint8_t bitsPerSample = 0;
    uint64_t totalSamples = 0;  // per channel; 0 when the encoder did not know
};

struct FlacInfo {
    uint64_t streamOffset = 0;  // where "fLaC" is
    uint64_t audioOffset = 0;   // the first frame, after the last metadata block
    FlacStreamInfo streamInfo;
    bool hasComments = false;
    VorbisComments comments;
    std::vector<uint8_t> cueSheet;  // the CUESHEET block's body, with the comments; empty when none
    double seconds() const;
};

// True when the bytes start with "fLaC" or with an ID3v2 tag (the full read decides).
bool probeFlac(ByteView head);
bool parseFlacStreamInfo(ByteView block, FlacStreamInfo& out);
// False when no "fLaC" stream with a valid STREAMINFO first block is found.
bool readFlac(ByteSource& file, FlacInfo& out, bool withComments);

}  // namespace formats
