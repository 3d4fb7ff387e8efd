// Where the mixed audio goes: the system's output, or a device that only keeps time.
// Frames are counted from the device's opening; a reset drops what is queued but not yet
// played, and later writes follow on from what was played.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

// The length of the blocks the mixer makes for a device that asks for nothing else.
constexpr unsigned kBlockMilliseconds = 20;

class OutputDevice {
public:
    enum class Write { accepted, interrupted, failed };

    virtual ~OutputDevice() = default;
    // False when the device does not take this format.
    virtual bool open(uint32_t rate, uint32_t channels) = 0;
    // Queues frames, waiting while the queue is full; interrupted by wake(), which holds
    // until the next open or reset, so a wake just before a write is never lost.
    virtual Write write(const int16_t* samples, size_t frames) = 0;
    virtual uint64_t played() = 0;
    virtual uint64_t written() = 0;
    virtual void reset() = 0;
    virtual void wake() = 0;
    // How long the blocks it is written should be: a device that costs a system call per
    // block asks for longer ones.
    virtual unsigned blockMilliseconds() const { return kBlockMilliseconds; }
    // True when it holds frames it has stopped playing (the system's device went away
    // without failing a write).
    virtual bool stalled() { return false; }
    // True once the system's default device is another than the one this device, opened
    // on the default, plays on; never for a device opened by name. `look` lets it ask the
    // system, a query that costs; without it only what the system has told it counts.
    virtual bool defaultMoved(bool look) {
        (void)look;
        return false;
    }
};

// Makes the device that BASS_Init's device number stands for, or null for none.
using OutputFactory = std::function<std::unique_ptr<OutputDevice>(int device)>;

std::unique_ptr<OutputDevice> makeSilentDevice();
// The system's output device (-1 the default, else a waveOut device number from 0): its
// audio interfaces where they take the format, waveOut where they do not; null when there
// is no such device.
std::unique_ptr<OutputDevice> makeSystemDevice(int device);
// The two it is made of, numbered alike.
std::unique_ptr<OutputDevice> makeWasapiDevice(int device);
std::unique_ptr<OutputDevice> makeWaveOutDevice(int device);
// The audio endpoint's id of a waveOut device (-1: the one the system prefers now); false
// when the system does not say.
constexpr size_t kEndpointIdLength = 512;
bool waveOutEndpointId(int device, wchar_t* id, size_t size);
unsigned waveOutDeviceCount();
// The name of device number `device` (from 1), kept until the next call for the same
// number; null when there is none.
const char* waveOutDeviceName(unsigned device);

}  // namespace engine
