// The system's output through its audio interfaces (WASAPI, shared mode), the first
// choice of the system device. It asks for no event: the system's driver then does not
// wake the program at each of its periods (Wine's every 10 ms), and the writer sleeps by
// the clock until most of a long buffer has played, then refills it in one burst, as the
// waveOut device does. A reset stops the stream and drops what it holds, so seeks,
// pauses and volume changes are heard at once. On the default device it listens for the
// system's default to change, and says so through defaultMoved.
#include <windows.h>
#include <audioclient.h>
#include <mmdeviceapi.h>

#include <atomic>
#include <cstring>
#include <cwchar>
#include <mutex>

#include "src/output_device.h"
#include "src/pcm_wave_format.h"
#include "src/stall_watch.h"

namespace engine {

namespace {

constexpr unsigned kWasapiBlockMilliseconds = 100;
// What the stream holds at most, and how little is left when the writer wakes to refill.
constexpr unsigned kQueueMilliseconds = 500;
constexpr unsigned kLowWaterMilliseconds = 200;
// The stream's own buffer: longer than the queue, which then always fits.
constexpr REFERENCE_TIME kBufferDuration = 10000LL * 1000;  // 1 s in 100 ns units

template <typename T>
void release(T*& pointer) {
    if (pointer) pointer->Release();
    pointer = nullptr;
}

// Told by the system when its default output changes, on a thread of the system's.
class DefaultWatch final : public IMMNotificationClient {
public:
    DefaultWatch(const wchar_t* endpoint, HANDLE wake) {
        std::wcsncpy(endpoint_, endpoint, kEndpointIdLength - 1);
        DuplicateHandle(GetCurrentProcess(), wake, GetCurrentProcess(), &wake_, 0, FALSE, DUPLICATE_SAME_ACCESS);
    }

    bool moved() const { return moved_.load(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IMMNotificationClient)) {
            AddRef();
            *out = static_cast<IMMNotificationClient*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return ULONG(left);
    }

    HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR endpoint) override {
        if (flow != eRender || role != eConsole) return S_OK;
        if (!endpoint || std::wcscmp(endpoint, endpoint_) != 0) {
            moved_ = true;
            if (wake_) SetEvent(wake_);  // a writer waiting for room acts on it now
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override { return S_OK; }

private:
    ~DefaultWatch() {
        if (wake_) CloseHandle(wake_);
    }

    LONG references_ = 1;
    std::atomic<bool> moved_{false};
    HANDLE wake_ = nullptr;
    wchar_t endpoint_[kEndpointIdLength] = {};
};

class WasapiDevice final : public OutputDevice {
public:
    explicit WasapiDevice(int device) : device_(device) { woken_ = CreateEventA(nullptr, TRUE, FALSE, nullptr); }
    ~WasapiDevice() override {
        closeDevice();
        CloseHandle(woken_);
    }

    bool open(uint32_t rate, uint32_t channels) override {
        closeDevice();
        // Once for the thread that opens: the mixer's, which lives as long as the library.
        static thread_local const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        (void)com;
        if (!openEndpoint()) return false;
        WAVEFORMATEXTENSIBLE format = pcm16WaveFormat(rate, channels);
        // The system converts to its mix format; one that will not refuses the stream, and
        // the waveOut device is taken instead.
        const DWORD flags = AUDCLNT_STREAMFLAGS_NOPERSIST | AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM |
                            AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY;
        UINT64 frequency = 0;
        if (FAILED(endpoint_->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&client_))) ||
            FAILED(client_->Initialize(AUDCLNT_SHAREMODE_SHARED, flags, kBufferDuration, 0, &format.Format, nullptr)) ||
            FAILED(client_->GetBufferSize(&bufferFrames_)) ||
            FAILED(client_->GetService(__uuidof(IAudioRenderClient), reinterpret_cast<void**>(&render_))) ||
            FAILED(client_->GetService(__uuidof(IAudioClock), reinterpret_cast<void**>(&clock_))) ||
            FAILED(clock_->GetFrequency(&frequency)) || frequency == 0) {
            closeDevice();
            return false;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        frequency_ = frequency;
        rate_ = rate;
        frameBytes_ = 2 * channels;
        queueFrames_ = rate * kQueueMilliseconds / 1000;
        if (queueFrames_ > bufferFrames_) queueFrames_ = bufferFrames_;
        started_ = false;
        base_ = written_ = 0;
        lastPosition_ = 0;
        ResetEvent(woken_);
        stall_.restart(0);
        return true;
    }

    Write write(const int16_t* samples, size_t frames) override {
        if (!client_) return Write::failed;
        size_t offset = 0;
        while (offset < frames) {
            UINT32 padding = 0;
            if (FAILED(client_->GetCurrentPadding(&padding))) return Write::failed;
            const size_t room = padding < queueFrames_ ? queueFrames_ - padding : 0;
            if (room == 0) {
                if (stalled()) return Write::failed;
                const uint32_t low = rate_ * kLowWaterMilliseconds / 1000;
                DWORD wait = padding > low ? DWORD(uint64_t(padding - low) * 1000 / rate_) + 1 : 1;
                if (WaitForSingleObject(woken_, wait) == WAIT_OBJECT_0) return Write::interrupted;
                continue;
            }
            const size_t take = frames - offset < room ? frames - offset : room;
            BYTE* data = nullptr;
            if (FAILED(render_->GetBuffer(UINT32(take), &data))) return Write::failed;
            std::memcpy(data, samples + offset * frameBytes_ / 2, take * frameBytes_);
            if (FAILED(render_->ReleaseBuffer(UINT32(take), 0))) return Write::failed;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                written_ += take;
            }
            offset += take;
            if (!started_) {
                if (FAILED(client_->Start())) return Write::failed;
                started_ = true;
            }
        }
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
        ResetEvent(woken_);  // the wake that asked for this reset is spent
        if (!client_) return;
        const uint64_t played = playedLocked();
        client_->Stop();
        client_->Reset();  // the stream's position starts again at 0
        started_ = false;
        base_ = written_ = played;
        lastPosition_ = 0;
        stall_.restart(played);
    }

    void wake() override { SetEvent(woken_); }

    unsigned blockMilliseconds() const override { return kWasapiBlockMilliseconds; }

    bool stalled() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return stall_.stalled(playedLocked(), written_);
    }

    bool defaultMoved(bool) override { return watch_ && watch_->moved(); }

private:
    bool openEndpoint() {
        if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                    reinterpret_cast<void**>(&enumerator_))))
            return false;
        if (device_ >= 0) {
            // A device by number: the endpoint the waveOut device of that number is.
            wchar_t id[kEndpointIdLength];
            return waveOutEndpointId(device_, id, kEndpointIdLength) && SUCCEEDED(enumerator_->GetDevice(id, &endpoint_));
        }
        if (FAILED(enumerator_->GetDefaultAudioEndpoint(eRender, eConsole, &endpoint_))) return false;
        LPWSTR id = nullptr;
        if (SUCCEEDED(endpoint_->GetId(&id)) && id) {
            watch_ = new DefaultWatch(id, woken_);
            CoTaskMemFree(id);
            if (FAILED(enumerator_->RegisterEndpointNotificationCallback(watch_))) release(watch_);
        }
        return true;
    }

    uint64_t playedLocked() {
        if (!clock_) return written_;
        UINT64 position = 0;
        if (SUCCEEDED(clock_->GetPosition(&position, nullptr))) lastPosition_ = position * rate_ / frequency_;
        const uint64_t played = base_ + lastPosition_;
        return played < written_ ? played : written_;
    }

    void closeDevice() {
        if (client_) client_->Stop();
        if (watch_) enumerator_->UnregisterEndpointNotificationCallback(watch_);
        release(watch_);
        release(clock_);
        release(render_);
        release(client_);
        release(endpoint_);
        release(enumerator_);
    }

    const int device_;
    HANDLE woken_;  // manual reset: a wake holds until the next open or reset
    IMMDeviceEnumerator* enumerator_ = nullptr;
    IMMDevice* endpoint_ = nullptr;
    IAudioClient* client_ = nullptr;
    IAudioRenderClient* render_ = nullptr;
    IAudioClock* clock_ = nullptr;
    DefaultWatch* watch_ = nullptr;
    UINT32 bufferFrames_ = 0;
    uint32_t queueFrames_ = 0;
    bool started_ = false;  // only the writer's thread touches it
    std::mutex mutex_;
    uint64_t frequency_ = 1;
    uint32_t rate_ = 44100;
    size_t frameBytes_ = 4;
    uint64_t base_ = 0;
    uint64_t written_ = 0;
    uint64_t lastPosition_ = 0;
    StallWatch stall_;
};

}  // namespace

std::unique_ptr<OutputDevice> makeWasapiDevice(int device) { return std::make_unique<WasapiDevice>(device); }

}  // namespace engine
