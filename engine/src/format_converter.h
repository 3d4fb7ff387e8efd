// Brings a decoder's frames to the output device's rate and channel count: nothing at all
// when they match (so the output is bit for bit the decoded samples), otherwise channels
// mapped and the rate changed by a windowed-sinc resampler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/decoder.h"

namespace engine {

class FormatConverter {
public:
    // Sets the formats; state is kept only when nothing changes.
    void configure(uint32_t inRate, uint32_t inChannels, uint32_t outRate, uint32_t outChannels);
    // Forgets buffered input, for a seek.
    void reset();
    // Produces up to `frames` output frames from decoder; fewer only at its end. `consumed`
    // grows by the decoder frames taken.
    size_t produce(Decoder& decoder, int16_t* out, size_t frames, uint64_t& consumed);

private:
    size_t readMapped(Decoder& decoder, size_t frames, uint64_t& consumed);
    void appendMapped(const int16_t* in, size_t frames);

    uint32_t inRate_ = 0, inChannels_ = 0, outRate_ = 0, outChannels_ = 0;
    bool resampling_ = false;
    std::vector<int16_t> raw_;      // decoder frames
    std::vector<float> history_;    // mapped input frames (outChannels_ wide) the filter looks at
    size_t historyStart_ = 0;       // first frame of history_ still needed
    double phase_ = 0;              // position of the next output frame in history_, in input frames
    double step_ = 1;               // input frames per output frame
    bool inputEnded_ = false;
    size_t flushFrames_ = 0;        // silence still to feed after the input ended
};

}  // namespace engine
