// The system's output device: its audio interfaces first, and waveOut for a format they
// refuse (systems that do not convert for the program) or where they are missing. Each
// opening chooses again; the one chosen serves until the next.
#include "src/output_device.h"

namespace engine {

namespace {

class SystemDevice final : public OutputDevice {
public:
    explicit SystemDevice(int device) : device_(device) {}

    bool open(uint32_t rate, uint32_t channels) override {
        chosen_.reset();  // closes the one before, which may hold the same device
        chosen_ = makeWasapiDevice(device_);
        if (chosen_->open(rate, channels)) return true;
        chosen_ = makeWaveOutDevice(device_);
        if (chosen_ && chosen_->open(rate, channels)) return true;
        chosen_.reset();
        return false;
    }
    Write write(const int16_t* samples, size_t frames) override {
        return chosen_ ? chosen_->write(samples, frames) : Write::failed;
    }
    uint64_t played() override { return chosen_ ? chosen_->played() : 0; }
    uint64_t written() override { return chosen_ ? chosen_->written() : 0; }
    void reset() override {
        if (chosen_) chosen_->reset();
    }
    void wake() override {
        if (chosen_) chosen_->wake();
    }
    unsigned blockMilliseconds() const override {
        return chosen_ ? chosen_->blockMilliseconds() : kBlockMilliseconds;
    }
    bool stalled() override { return chosen_ && chosen_->stalled(); }
    bool defaultMoved(bool look) override { return chosen_ && chosen_->defaultMoved(look); }

private:
    const int device_;
    std::unique_ptr<OutputDevice> chosen_;
};

}  // namespace

std::unique_ptr<OutputDevice> makeSystemDevice(int device) {
    // The device numbers are waveOut's, on both paths.
    const unsigned count = waveOutDeviceCount();
    if (count == 0 || (device >= 0 && unsigned(device) >= count)) return nullptr;
    return std::make_unique<SystemDevice>(device);
}

}  // namespace engine
