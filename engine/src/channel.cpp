/*
 * Cuts a queued block in two, so that the part already played can be dropped.
 */
#include "src/channel.h"

namespace engine {

Block splitBlock(Block& block, uint32_t frames) {
    Block rest;
    uint32_t channels = block.deviceChannels;
    rest.samples.assign(block.samples.begin() + size_t(frames) * channels, block.samples.end());
    rest.frames = block.frames - frames;
    // Needs block.frames above 0 and not yet shortened: 480 frames from source 0 to 441, cut at
    // 160, meet at 147.
    rest.sourceStart = block.sourceStart + uint64_t(frames) * (block.sourceEnd - block.sourceStart) / block.frames;
    rest.sourceEnd = block.sourceEnd;
    rest.deviceRate = block.deviceRate;
    rest.deviceChannels = channels;
    rest.mixed = block.mixed;
    rest.deviceStart = block.deviceStart + frames;
    block.samples.resize(size_t(frames) * channels);
    block.frames = frames;
    block.sourceEnd = rest.sourceStart;
    return rest;
}

}  // namespace engine
