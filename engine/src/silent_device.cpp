// The device of machines without sound: it takes the audio at the pace a sound card
// would play it, by the clock, so positions, ends and syncs behave as with sound.
// <condition_variable> brings the clocks; the full <chrono> cannot be compiled with the
// code page 932 execution character set (its unit names hold a micro sign).
#include <condition_variable>
#include <mutex>

#include "src/output_device.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// A deeper queue than a sound card's: the mixer fills it in bursts.
constexpr unsigned kSilentBlocks = 25;

class SilentDevice final : public OutputDevice {
public:
    bool open(uint32_t rate, uint32_t) override {
        std::lock_guard<std::mutex> lock(mutex_);
        rate_ = rate;
        capacity_ = uint64_t(rate) * kBlockMilliseconds * kSilentBlocks / 1000;
        anchorTime_ = Clock::now();
        anchorFrames_ = written_ = 0;
        woken_ = false;
        return true;
    }

    Write write(const int16_t*, size_t frames) override {
        std::unique_lock<std::mutex> lock(mutex_);
        uint64_t queued = written_ - playedLocked();
        if (queued + frames > capacity_) {
            // Full: wait until little is left, so that the mixer wakes once for many
            // blocks. Nobody hears when this device's blocks come, and every wake costs.
            uint64_t target = capacity_ / 5;
            while (queued > target) {
                if (woken_) return Write::interrupted;
                auto wait = std::chrono::microseconds((queued - target) * 1000000 / rate_ + 1);
                condition_.wait_for(lock, wait);
                queued = written_ - playedLocked();
            }
            if (woken_) return Write::interrupted;
        }
        written_ += frames;
        return Write::accepted;
    }

    uint64_t played() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return playedLocked();
    }

    uint64_t written() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return written_;
    }

    void reset() override {
        std::lock_guard<std::mutex> lock(mutex_);
        written_ = playedLocked();
        woken_ = false;  // the wake that asked for this reset is spent
    }

    void wake() override {
        std::lock_guard<std::mutex> lock(mutex_);
        // Kept until the next reset: a wake that comes before the mixer's write starts
        // waiting must still interrupt it.
        woken_ = true;
        condition_.notify_all();
    }

private:
    uint64_t playedLocked() {
        auto now = Clock::now();
        auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - anchorTime_).count();
        uint64_t played = anchorFrames_ + uint64_t(elapsed) * rate_ / 1000000;
        if (played >= written_) {
            // Ran dry: the clock starts again from what was there when more comes.
            anchorTime_ = now;
            anchorFrames_ = written_;
            return written_;
        }
        // Re-anchor now and then so the product above cannot grow large.
        if (elapsed > 60 * 1000000LL) {
            anchorTime_ = now;
            anchorFrames_ = played;
        }
        return played;
    }

    std::mutex mutex_;
    std::condition_variable condition_;
    uint32_t rate_ = 44100;
    uint64_t capacity_ = 0;
    Clock::time_point anchorTime_;
    uint64_t anchorFrames_ = 0;
    uint64_t written_ = 0;
    bool woken_ = false;
};

}  // namespace

std::unique_ptr<OutputDevice> makeSilentDevice() { return std::make_unique<SilentDevice>(); }

}  // namespace engine
