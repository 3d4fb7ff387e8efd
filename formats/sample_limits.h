// The most a reader believes of a header's rate and channel count: beyond any real
// recording, and what the audio library mixes (its output device takes the same).
#pragma once

#include <cstdint>

namespace formats {

constexpr uint32_t kMaxSampleRate = 384000;
constexpr uint32_t kMaxChannels = 32;

inline bool playableSampleFormat(uint32_t rate, uint32_t channels) {
    return rate != 0 && rate <= kMaxSampleRate && channels != 0 && channels <= kMaxChannels;
}

}  // namespace formats
