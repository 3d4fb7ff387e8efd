// One decoder per channel: it turns the channel's file (or disc track, or module) into
// 16-bit interleaved sample frames. The library calls a decoder from one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

constexpr uint64_t kUnknownLength = UINT64_MAX;

struct DecoderInfo {
    uint32_t rate = 0;
    uint32_t channels = 0;
    uint32_t ctype = 0;                 // channel-type code
    uint32_t origres = 0;               // bits per sample of the original data
    uint64_t frames = kUnknownLength;   // length in sample frames
};

class Decoder {
public:
    virtual ~Decoder() = default;
    const DecoderInfo& info() const { return info_; }
    // Up to `frames` frames into out; 0 at the end, or when the file stops giving data.
    virtual size_t read(int16_t* out, size_t frames) = 0;
    // Moves to a frame at or before the end; false when that is not possible.
    virtual bool seek(uint64_t frame) = 0;

protected:
    DecoderInfo info_;
};

// Reads and throws away frames: for decoders that can only seek to a point before the
// one wanted.
bool skipFrames(Decoder& decoder, uint64_t frames);

}  // namespace engine
