/*
 * Stands in for a sound card behind the engine: frames the library writes wait in a queue, and
 * playing moves them to a record of heard samples that tests compare. The device and the test's
 * own calls work on one shared state under its mutex, and a condition variable wakes blocked
 * writes and waiting tests. With playsAtOnce a write is heard immediately; otherwise a write that
 * finds the queue full blocks until the test plays some of it, or the device is woken or replaced.
 * useTestDevice installs the factory through which the engine gets these devices.
 */
#include "test_device.h"

#include "src/engine.h"

namespace {

// The capacity of the device's queue when the test plays it: five blocks of 20 ms.
constexpr uint64_t kCapacity = 5 * 882;

class TestDevice final : public engine::OutputDevice {
public:
    TestDevice(std::shared_ptr<TestDeviceState> state, int device) : state_(std::move(state)), device_(device) {}

    bool open(uint32_t rate, uint32_t channels) override {
        std::lock_guard<std::mutex> lock(state_->mutex);
        // Refused before anything is changed, so a failed open leaves the earlier device current.
        if (!state_->opens || (state_->onlyCdFormat && (rate != 44100 || channels != 2))) return false;
        // The device the library had open before keeps what it had played and written.
        state_->retiredPlayed = state_->played;
        state_->retiredWritten = state_->written;
        // Taking a new number makes current() false for devices opened earlier. The samples heard
        // are not cleared, so that record runs on across devices.
        opening_ = ++state_->openings;
        openedOnDefault_ = state_->systemDefault;
        state_->rate = rate;
        state_->channels = channels;
        state_->queued.clear();
        state_->written = state_->played = 0;
        woken_ = false;
        return true;
    }

    Write write(const int16_t* samples, size_t frames) override {
        std::unique_lock<std::mutex> lock(state_->mutex);
        if (!current()) return Write::interrupted;
        // Checked before the block is added, so a block that starts below the limit is taken
        // whole: with a limit of 1000 and blocks of 882, those starting at 0 and 882 pass and the
        // one at 1764 fails.
        if (state_->written >= state_->failsAfter) return Write::failed;
        // With 4000 frames waiting, a block of 882 needs 472 played first to fit in 4410. The wait
        // releases the mutex, so another device may be opened meanwhile; hence the check on each
        // turn.
        while (!state_->playsAtOnce && state_->written - state_->played + frames > kCapacity) {
            if (woken_ || !current()) return Write::interrupted;
            state_->changed.wait(lock);
        }
        state_->queued.insert(state_->queued.end(), samples, samples + frames * state_->channels);
        state_->written += frames;
        if (state_->playsAtOnce) state_->advanceLocked(state_->written);
        state_->changed.notify_all();
        return Write::accepted;
    }

    uint64_t played() override {
        std::lock_guard<std::mutex> lock(state_->mutex);
        ++state_->playedQueries;
        // waitForLooks sleeps on this count.
        state_->changed.notify_all();
        return current() ? state_->played : state_->retiredPlayed;
    }

    uint64_t written() override {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return current() ? state_->written : state_->retiredWritten;
    }

    void reset() override {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (!current()) return;
        state_->queued.clear();
        // Drops what was not yet played, while the played position goes on counting from the open.
        state_->written = state_->played;
        ++state_->resets;
        woken_ = false;
    }

    void wake() override {
        std::lock_guard<std::mutex> lock(state_->mutex);
        woken_ = true;  // kept until the next reset, as the system's device keeps its event
        state_->changed.notify_all();
    }

    bool defaultMoved(bool look) override {
        std::lock_guard<std::mutex> lock(state_->mutex);
        // A device chosen by number does not follow the system's default.
        if (device_ >= 0 || !current()) return false;
        if (!state_->toldOfDefault) {
            if (!look) return false;
            ++state_->defaultLooks;
        }
        return state_->systemDefault != openedOnDefault_;
    }

private:
    // All test devices share one state, as if each were the same sound card opened
    // anew: one that another has since been opened over no longer touches it.
    bool current() const { return opening_ == state_->openings; }

    std::shared_ptr<TestDeviceState> state_;
    const int device_;
    int openedOnDefault_ = 0;
    uint64_t opening_ = 0;
    bool woken_ = false;
};

}  // namespace

// The target counts from the open, not from the present position. With 4410 written and 882 played
// in stereo, a target of 5000 is cut to 4410 and moves 3528 frames, or 7056 samples.
void TestDeviceState::advanceLocked(uint64_t frames) {
    if (frames > written) frames = written;
    if (frames <= played) return;
    uint64_t count = (frames - played) * channels;
    heard.insert(heard.end(), queued.begin(), queued.begin() + count);
    queued.erase(queued.begin(), queued.begin() + count);
    played = frames;
    changed.notify_all();
}

void TestDeviceState::playTo(uint64_t frames) {
    std::lock_guard<std::mutex> lock(mutex);
    advanceLocked(frames);
}

void TestDeviceState::playFor(uint64_t frames) {
    std::lock_guard<std::mutex> lock(mutex);
    advanceLocked(played + frames);
}

// Each advance makes room for a blocked write, so the target may lie beyond the queue's capacity.
// The ten seconds apply to each wait, not to the whole call.
bool TestDeviceState::hearUpTo(uint64_t frames) {
    std::unique_lock<std::mutex> lock(mutex);
    while (played < frames) {
        if (!changed.wait_for(lock, std::chrono::seconds(10), [&] { return written > played; })) return false;
        advanceLocked(frames);
    }
    return true;
}

bool TestDeviceState::waitForWritten(uint64_t frames) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return written >= frames; });
}

bool TestDeviceState::waitForLooks(uint64_t count) {
    std::unique_lock<std::mutex> lock(mutex);
    const uint64_t until = playedQueries + count;
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return playedQueries >= until; });
}

std::vector<int16_t> TestDeviceState::heardSamples() {
    std::lock_guard<std::mutex> lock(mutex);
    return heard;
}

void useTestDevice(std::shared_ptr<TestDeviceState> state) {
    if (!state) {
        engine::Engine::instance().setOutputFactory(nullptr);
        return;
    }
    // The factory holds its own share of the state, which therefore lives at least as long as the
    // factory.
    engine::Engine::instance().setOutputFactory([state](int device) -> std::unique_ptr<engine::OutputDevice> {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->device = device;
        return std::make_unique<TestDevice>(state, device);
    });
}

void TestDeviceState::forgetHeard() {
    std::lock_guard<std::mutex> lock(mutex);
    heard.clear();
}

uint64_t TestDeviceState::playedFrames() {
    std::lock_guard<std::mutex> lock(mutex);
    return played;
}

uint64_t TestDeviceState::resetCount() {
    std::lock_guard<std::mutex> lock(mutex);
    return resets;
}

std::pair<uint32_t, uint32_t> TestDeviceState::format() {
    std::lock_guard<std::mutex> lock(mutex);
    return {rate, channels};
}
