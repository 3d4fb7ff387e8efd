// A window over another decoder: frames [start, end) of it, counted from 0. A channel
// whose decoder is cut down to a range has that range as its length, its positions and
// its end, so a track of an image plays, seeks and ends as a file of its own would.
#pragma once

#include <memory>

#include "src/decoder.h"

namespace engine {

class RangeDecoder : public Decoder {
public:
    // end at or before the inner decoder's length (kUnknownLength: to its end); the
    // caller checks start < end and seeks to 0 before the first read.
    RangeDecoder(std::unique_ptr<Decoder> inner, uint64_t start, uint64_t end);
    size_t read(int16_t* out, size_t frames) override;
    bool seek(uint64_t frame) override;

private:
    std::unique_ptr<Decoder> inner_;
    uint64_t start_;
    uint64_t end_;
    uint64_t at_ = 0;  // frames of the range read so far
};

}  // namespace engine
