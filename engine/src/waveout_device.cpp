// The system's output through waveOut, where its audio interfaces refuse: a ring of long
// buffers, refilled in a burst when the device has played most of them, and the device's
// own sample counter for what was heard. Every call on the device and every wait is a
// round trip to the system (under Wine, to its server), so the mixer writes seldom and in
// large pieces; seeks, pauses and volume changes do not wait for the queue: the engine
// resets the device and mixes again. Opened on the default (the wave mapper), it notes
// which endpoint the system preferred, so that a change of the default can be seen.
#include <windows.h>
#include <mmsystem.h>
#include <mmddk.h>

#include <cstring>
#include <cwchar>
#include <mutex>
#include <vector>

#include "src/output_device.h"
#include "src/pcm_wave_format.h"
#include "src/stall_watch.h"

namespace engine {

namespace {

constexpr unsigned kWaveBlockMilliseconds = 100;
constexpr unsigned kWaveBlocks = 5;
// Refilled when no more than this many blocks are left to play.
constexpr unsigned kLowWaterBlocks = 2;

class WaveOutDevice final : public OutputDevice {
public:
    explicit WaveOutDevice(UINT id) : id_(id) { woken_ = CreateEventA(nullptr, TRUE, FALSE, nullptr); }
    ~WaveOutDevice() override {
        closeDevice();
        CloseHandle(woken_);
    }

    bool open(uint32_t rate, uint32_t channels) override {
        closeDevice();
        WAVEFORMATEXTENSIBLE format = pcm16WaveFormat(rate, channels);
        // No callback: the writer looks at the buffers' flags when it wakes by the clock.
        if (waveOutOpen(&wave_, id_, &format.Format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
            wave_ = nullptr;
            return false;
        }
        frameBytes_ = 2 * channels;
        rate_ = rate;
        size_t blockFrames = size_t(rate) * kWaveBlockMilliseconds / 1000;
        buffers_.assign(kWaveBlocks, Buffer());
        for (Buffer& buffer : buffers_) {
            buffer.samples.resize(blockFrames * channels);
            buffer.header.lpData = reinterpret_cast<LPSTR>(buffer.samples.data());
            buffer.header.dwBufferLength = DWORD(blockFrames * frameBytes_);
            waveOutPrepareHeader(wave_, &buffer.header, sizeof buffer.header);
            buffer.header.dwFlags |= WHDR_DONE;
        }
        base_ = written_ = 0;
        lastCounter_ = 0;
        wraps_ = 0;
        ResetEvent(woken_);
        stall_.restart(0);
        if (id_ == WAVE_MAPPER && !waveOutEndpointId(-1, defaultEndpoint_, kEndpointIdLength)) defaultEndpoint_[0] = 0;
        return true;
    }

    Write write(const int16_t* samples, size_t frames) override {
        if (!wave_) return Write::failed;
        size_t offset = 0;
        while (offset < frames) {
            Buffer* free = nullptr;
            for (Buffer& buffer : buffers_)
                if (buffer.header.dwFlags & WHDR_DONE) free = &buffer;
            if (!free) {
                // Full: sleep until only the low-water mark is left, so that one wake
                // refills several blocks.
                uint64_t playedNow = played();
                if (stalledAt(playedNow)) return Write::failed;
                uint64_t blockFrames = uint64_t(rate_) * kWaveBlockMilliseconds / 1000;
                uint64_t queued = written_ - playedNow;
                uint64_t target = blockFrames * kLowWaterBlocks;
                DWORD wait = queued > target ? DWORD((queued - target) * 1000 / rate_) + 1 : 1;
                if (WaitForSingleObject(woken_, wait) == WAIT_OBJECT_0) return Write::interrupted;
                continue;
            }
            size_t room = free->samples.size() * 2 / frameBytes_;
            size_t take = frames - offset < room ? frames - offset : room;
            std::memcpy(free->samples.data(), samples + offset * frameBytes_ / 2, take * frameBytes_);
            free->header.dwBufferLength = DWORD(take * frameBytes_);
            free->header.dwFlags &= ~WHDR_DONE;
            if (waveOutWrite(wave_, &free->header, sizeof free->header) != MMSYSERR_NOERROR) {
                free->header.dwFlags |= WHDR_DONE;
                return Write::failed;
            }
            std::lock_guard<std::mutex> lock(mutex_);
            written_ += take;
            offset += take;
        }
        return Write::accepted;
    }

    uint64_t played() override {
        std::lock_guard<std::mutex> lock(mutex_);
        uint64_t played = base_ + counter();
        return played < written_ ? played : written_;
    }

    bool stalled() override { return stalledAt(played()); }

    unsigned blockMilliseconds() const override { return kWaveBlockMilliseconds; }

    uint64_t written() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return written_;
    }

    void reset() override {
        std::lock_guard<std::mutex> lock(mutex_);
        ResetEvent(woken_);  // the wake that asked for this reset is spent
        if (!wave_) return;
        uint64_t played = base_ + counter();
        if (played > written_) played = written_;
        waveOutReset(wave_);  // the device's counter starts again at 0
        base_ = written_ = played;
        lastCounter_ = 0;
        wraps_ = 0;
        stall_.restart(played);
    }

    void wake() override { SetEvent(woken_); }

    bool defaultMoved(bool look) override {
        // No notice comes from waveOut: the preferred endpoint is asked for when allowed.
        if (!look || !wave_ || !defaultEndpoint_[0]) return false;
        wchar_t now[kEndpointIdLength];
        return waveOutEndpointId(-1, now, kEndpointIdLength) && std::wcscmp(now, defaultEndpoint_) != 0;
    }

private:
    struct Buffer {
        std::vector<int16_t> samples;
        WAVEHDR header = {};
    };

    bool stalledAt(uint64_t played) {
        std::lock_guard<std::mutex> lock(mutex_);
        return stall_.stalled(played, written_);
    }

    // The device's sample counter since its last reset, widened past its 32 bits.
    uint64_t counter() {
        // Callers hold mutex_, as lastCounter_ and wraps_ change here. On an error the last value
        // stands, so the position holds still rather than falling to 0.
        MMTIME time = {};
        time.wType = TIME_SAMPLES;
        if (waveOutGetPosition(wave_, &time, sizeof time) != MMSYSERR_NOERROR) return lastCounter_;
        uint64_t value;
        if (time.wType == TIME_SAMPLES) value = time.u.sample;
        else if (time.wType == TIME_BYTES) value = time.u.cb / frameBytes_;
        else return lastCounter_;
        uint64_t widened = (uint64_t(wraps_) << 32) | value;
        // A value below the last one counts as a wrap: 0xFFFFFFF0 and then 0x10 gives 0x100000010.
        // At most one wrap between two calls can be noticed.
        if (widened < lastCounter_) widened = (uint64_t(++wraps_) << 32) | value;
        lastCounter_ = widened;
        return widened;
    }

    void closeDevice() {
        if (!wave_) return;
        // The reset hands back the queued buffers; until then their headers cannot be unprepared
        // nor the device closed. The samples are freed last.
        waveOutReset(wave_);
        for (Buffer& buffer : buffers_) waveOutUnprepareHeader(wave_, &buffer.header, sizeof buffer.header);
        waveOutClose(wave_);
        wave_ = nullptr;
        buffers_.clear();
    }

    UINT id_;
    HWAVEOUT wave_ = nullptr;
    HANDLE woken_;  // manual reset: a wake holds until the next open or reset
    uint32_t rate_ = 44100;
    std::vector<Buffer> buffers_;
    size_t frameBytes_ = 4;
    std::mutex mutex_;
    uint64_t base_ = 0;
    uint64_t written_ = 0;
    uint64_t lastCounter_ = 0;
    uint32_t wraps_ = 0;
    StallWatch stall_;
    wchar_t defaultEndpoint_[kEndpointIdLength] = {};  // opened on the default: which it was
};

}  // namespace

unsigned waveOutDeviceCount() { return waveOutGetNumDevs(); }

const char* waveOutDeviceName(unsigned device) {
    constexpr unsigned kNamed = 32;
    static char names[kNamed][MAXPNAMELEN];
    WAVEOUTCAPSA caps = {};
    if (device == 0 || device > kNamed || device > waveOutDeviceCount() ||
        waveOutGetDevCapsA(device - 1, &caps, sizeof caps) != MMSYSERR_NOERROR)
        return nullptr;
    char* name = names[device - 1];
    std::memcpy(name, caps.szPname, MAXPNAMELEN);
    name[MAXPNAMELEN - 1] = 0;
    return name;
}

bool waveOutEndpointId(int device, wchar_t* id, size_t size) {
    UINT index = UINT(device);
    if (device < 0) {
        DWORD status = 0;
        if (waveOutMessage(reinterpret_cast<HWAVEOUT>(UINT_PTR(WAVE_MAPPER)), DRVM_MAPPER_PREFERRED_GET,
                           reinterpret_cast<DWORD_PTR>(&index), reinterpret_cast<DWORD_PTR>(&status)) != MMSYSERR_NOERROR)
            return false;
    }
    DWORD_PTR bytes = 0;
    HWAVEOUT wave = reinterpret_cast<HWAVEOUT>(UINT_PTR(index));
    if (waveOutMessage(wave, DRV_QUERYFUNCTIONINSTANCEIDSIZE, reinterpret_cast<DWORD_PTR>(&bytes), 0) != MMSYSERR_NOERROR ||
        bytes == 0 || bytes > size * sizeof(wchar_t))
        return false;
    if (waveOutMessage(wave, DRV_QUERYFUNCTIONINSTANCEID, reinterpret_cast<DWORD_PTR>(id), bytes) != MMSYSERR_NOERROR)
        return false;
    id[size - 1] = 0;
    return true;
}

std::unique_ptr<OutputDevice> makeWaveOutDevice(int device) {
    if (waveOutDeviceCount() == 0) return nullptr;
    UINT id = device < 0 ? WAVE_MAPPER : UINT(device);
    // With two devices, 0 and 1 pass and 2 gives null; a negative number leaves the choice to the
    // system's mapper.
    if (device >= 0 && UINT(device) >= waveOutDeviceCount()) return nullptr;
    return std::make_unique<WaveOutDevice>(id);
}

}  // namespace engine
