// WavPack: the header of the first block with audio (sample rate, channels, sample
// size, lossless or hybrid, the stream's length) and what its metadata adds (a rate off
// the standard list, the channel count of multichannel files), at the start of the file
// or after an ID3v2 tag.
#pragma once

#include <cstdint>

#include "formats/byte_source.h"

namespace formats {

constexpr uint64_t kWavpackUnknownLength = ~uint64_t(0);

struct WavpackBlockHeader {
    uint32_t blockSize = 0;  // the whole block, header included
    uint16_t version = 0;
    uint64_t totalSamples = kWavpackUnknownLength;
    uint64_t blockIndex = 0;
    uint32_t blockSamples = 0;
    uint32_t flags = 0;
};

// The 32-byte block header at the start of bytes.
bool parseWavpackBlockHeader(ByteView bytes, WavpackBlockHeader& out);

struct WavpackInfo {
    uint64_t streamOffset = 0;  // the first block
    WavpackBlockHeader first;   // the first block that carries audio
    uint32_t sampleRate = 0;
    uint32_t channels = 0;
    uint32_t bytesPerSample = 0;
    bool isFloat = false;
    bool hybrid = false;        // lossy unless a correction file is beside it
    bool dsd = false;           // 1-bit audio: sampleRate is that of its bytes, and of the PCM decimated from them
    uint8_t dsdShift = 0;
    double seconds() const;
};

// The stream's length in samples per channel: where its last whole block ends (the
// header's count lies when the file was cut or its high byte damaged), or the first
// header's count when no last block is found; kWavpackUnknownLength when neither tells.
uint64_t wavpackPlaySamples(ByteSource& file, const WavpackInfo& info);

// True when the bytes start with a block header or with an ID3v2 tag (the full read decides).
bool probeWavpack(ByteView head);
// False when no block header is found at the start or behind an ID3v2 tag, or when the
// stream's format is not one we play (no rate, or one past the mixer's: DSD above 64 times
// the CD rate).
bool readWavpack(ByteSource& file, WavpackInfo& out);

}  // namespace formats
