// Whether a system device has gone away without saying so: it holds frames and its count
// of played ones has stood still too long. Under Wine a sound server's sink that goes
// away leaves writes succeeding and the position standing still.
#pragma once

#include <windows.h>

#include <cstdint>

namespace engine {

class StallWatch {
public:
    static constexpr DWORD kStallMilliseconds = 1500;

    // The device starts again from `played` (opened or reset).
    void restart(uint64_t played) {
        frame_ = played;
        tick_ = GetTickCount();
    }

    bool stalled(uint64_t played, uint64_t written) {
        if (played != frame_ || played >= written) {
            restart(played);
            return false;
        }
        return GetTickCount() - tick_ > kStallMilliseconds;
    }

private:
    uint64_t frame_ = 0;
    DWORD tick_ = 0;
};

}  // namespace engine
