// The system's output through waveOut: a ring of buffers of one block each, refilled as
// the device hands them back, and the device's own sample counter for what was heard.
#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "src/output_device.h"

namespace engine {

namespace {

// The PCM sub-format of WAVE_FORMAT_EXTENSIBLE.
const GUID kPcmSubFormat = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// Counts in frames since open(): written_ is what the device was handed, played() is base_ plus
// the device's counter, and reset() drops what lies between. write() waits for a free buffer
// without holding mutex_, so the counts can be read meanwhile, and wake() ends that wait.
class WaveOutDevice final : public OutputDevice {
public:
    explicit WaveOutDevice(UINT id) : id_(id) {
        done_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        woken_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    }
    ~WaveOutDevice() override {
        closeDevice();
        CloseHandle(done_);
        CloseHandle(woken_);
    }

    // A device still open is closed first, so after a failure nothing is open and write() returns
    // failed.
    bool open(uint32_t rate, uint32_t channels) override {
        closeDevice();
        WAVEFORMATEXTENSIBLE format = {};
        format.Format.wFormatTag = channels > 2 ? WAVE_FORMAT_EXTENSIBLE : WAVE_FORMAT_PCM;
        format.Format.nChannels = WORD(channels);
        format.Format.nSamplesPerSec = rate;
        format.Format.wBitsPerSample = 16;
        format.Format.nBlockAlign = WORD(2 * channels);
        format.Format.nAvgBytesPerSec = rate * format.Format.nBlockAlign;
        if (channels > 2) {
            format.Format.cbSize = sizeof format - sizeof format.Format;
            format.Samples.wValidBitsPerSample = 16;
            format.dwChannelMask = 0;
            format.SubFormat = kPcmSubFormat;
        }
        if (waveOutOpen(&wave_, id_, &format.Format, DWORD_PTR(done_), 0, CALLBACK_EVENT) !=
            MMSYSERR_NOERROR) {
            wave_ = nullptr;
            return false;
        }
        frameBytes_ = 2 * channels;
        size_t blockFrames = size_t(rate) * kBlockMilliseconds / 1000;
        // Prepared headers and their samples must stay where they are while the device uses them,
        // so the vector gets its full size here, before the first header is prepared.
        buffers_.assign(kQueuedBlocks, Buffer());
        for (Buffer& buffer : buffers_) {
            buffer.samples.resize(blockFrames * channels);
            buffer.header.lpData = reinterpret_cast<LPSTR>(buffer.samples.data());
            buffer.header.dwBufferLength = DWORD(blockFrames * frameBytes_);
            waveOutPrepareHeader(wave_, &buffer.header, sizeof buffer.header);
            // write() knows a free buffer by this flag, and a freshly prepared header does not
            // carry it.
            buffer.header.dwFlags |= WHDR_DONE;
        }
        base_ = written_ = 0;
        lastCounter_ = 0;
        wraps_ = 0;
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
                HANDLE events[2] = {done_, woken_};
                // One done_ signal can stand for several finished blocks, so it only prompts a new
                // look at the flags; the timeout does the same without a signal. If both events
                // are set, done_ wins and woken_ stays set for the next wait.
                DWORD which = WaitForMultipleObjects(2, events, FALSE, 200);
                if (which == WAIT_OBJECT_0 + 1) return Write::interrupted;
                continue;
            }
            // Room comes from the samples, since dwBufferLength shrinks to whatever the last use
            // put in.
            size_t room = free->samples.size() * 2 / frameBytes_;
            size_t take = frames - offset < room ? frames - offset : room;
            // offset counts frames, the pointer 16-bit samples: in stereo, frame 100 is 100 * 4 /
            // 2 = sample 200.
            std::memcpy(free->samples.data(), samples + offset * frameBytes_ / 2, take * frameBytes_);
            free->header.dwBufferLength = DWORD(take * frameBytes_);
            free->header.dwFlags &= ~WHDR_DONE;
            if (waveOutWrite(wave_, &free->header, sizeof free->header) != MMSYSERR_NOERROR) {
                // The device did not take the block; without the flag no later write could pick
                // this buffer.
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

    uint64_t written() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return written_;
    }

    void reset() override {
        std::lock_guard<std::mutex> lock(mutex_);
        ResetEvent(woken_);  // the wake that asked for this reset is spent
        if (!wave_) return;
        // Read before waveOutReset, which loses the position. With 10000 frames written and 6000
        // heard, both counts go on from 6000; the 4000 still queued are dropped and their buffers
        // come back marked done.
        uint64_t played = base_ + counter();
        if (played > written_) played = written_;
        waveOutReset(wave_);  // the device's counter starts again at 0
        base_ = written_ = played;
        lastCounter_ = 0;
        wraps_ = 0;
    }

    void wake() override { SetEvent(woken_); }

private:
    struct Buffer {
        std::vector<int16_t> samples;
        WAVEHDR header = {};
    };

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
    HANDLE done_;
    HANDLE woken_;
    std::vector<Buffer> buffers_;
    size_t frameBytes_ = 4;
    std::mutex mutex_;
    uint64_t base_ = 0;
    uint64_t written_ = 0;
    uint64_t lastCounter_ = 0;
    uint32_t wraps_ = 0;
};

}  // namespace

unsigned waveOutDeviceCount() { return waveOutGetNumDevs(); }

std::unique_ptr<OutputDevice> makeWaveOutDevice(int device) {
    if (waveOutDeviceCount() == 0) return nullptr;
    UINT id = device < 0 ? WAVE_MAPPER : UINT(device);
    // With two devices, 0 and 1 pass and 2 gives null; a negative number leaves the choice to the
    // system's mapper.
    if (device >= 0 && UINT(device) >= waveOutDeviceCount()) return nullptr;
    return std::make_unique<WaveOutDevice>(id);
}

}  // namespace engine
