#include "cd/cd_toc.h"

namespace cd {

namespace {
// Lead-out, lead-in and pre-gap between a disc's audio session and its data session.
constexpr uint32_t kSessionGap = 11400;
}

bool trackSectors(const Toc& toc, unsigned track, uint32_t& start, uint32_t& count) {
    if (track >= toc.tracks.size() || toc.tracks[track].data) return false;
    start = toc.tracks[track].start;
    uint32_t end = toc.leadOut;
    if (track + 1 < toc.tracks.size()) {
        end = toc.tracks[track + 1].start;
        if (toc.tracks[track + 1].data && end - start > kSessionGap) end -= kSessionGap;
    }
    if (end <= start) return false;
    count = end - start;
    return true;
}

}  // namespace cd
