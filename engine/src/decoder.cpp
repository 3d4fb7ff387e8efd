/*
 * Decodes into a scratch buffer of at most 4096 frames a pass, so a long skip costs time and not
 * memory.
 */
#include "src/decoder.h"

#include <vector>

namespace engine {

bool skipFrames(Decoder& decoder, uint64_t frames) {
    std::vector<int16_t> scratch(4096 * decoder.info().channels);
    while (frames > 0) {
        size_t want = frames < 4096 ? size_t(frames) : 4096;
        size_t got = decoder.read(scratch.data(), want);
        if (got == 0) return false;
        frames -= got;
    }
    return true;
}

}  // namespace engine
