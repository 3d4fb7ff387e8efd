// The library's state: whether it was started and with which device, the channels by
// handle, the plug-ins, and the one mixing thread that feeds the output device.
//
// Channels that play are decoded block by block on the mixing thread, converted to the
// device's format when it differs, mixed, scaled by the volume and written to the device.
// Each channel keeps the blocks the device has not played yet; the device's count of
// played frames says where each channel is heard, and a channel ends (and its end syncs
// fire) when its last block has been played. Pausing, stopping or seeking a playing
// channel drops the device's queue, and the blocks that other channels still had in it
// are mixed again; so does a change of volume, since the device holds mixed samples.
// A channel queued behind another starts, in the same mix, on the frame after the
// other's last, so one song follows another without a gap.
//
// A device that fails while playing gives way to the silent device, in time; the mixer
// tries to open the chosen device again every few seconds while something plays. On the
// default device, a change of the system's default takes the song to the new one.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "src/channel.h"
#include "src/output_device.h"
#include "src/plugins.h"

namespace engine {

class Engine {
public:
    static Engine& instance();

    // Replaces the devices BASS_Init opens (null: the system's and the silent one).
    void setOutputFactory(OutputFactory factory);

    bool init(int device, DWORD freq, HWND window);
    bool free();
    bool initialized();
    DWORD initRate();
    bool setConfig(DWORD option, DWORD value);
    bool setVolume(DWORD volume);
    // True while the chosen device has failed and the silent one keeps time in its place.
    bool outputLost();
    // Another device for the output: taken by the mixer at once while channels play.
    bool changeDevice(int device);

    DWORD addChannel(std::unique_ptr<Decoder> decoder, DWORD flags, bool music, HPLUGIN plugin);
    bool freeChannel(DWORD handle, bool music);
    bool channelInfo(DWORD handle, BASS_CHANNELINFO& info);
    QWORD length(DWORD handle);
    float bytesToSeconds(DWORD handle, QWORD bytes);
    QWORD secondsToBytes(DWORD handle, float seconds);
    QWORD position(DWORD handle);
    bool setPosition(DWORD handle, QWORD bytes);
    bool setRange(DWORD handle, QWORD start, QWORD end);
    HSYNC setSync(DWORD handle, DWORD type, SYNCPROC* proc, DWORD user);
    bool removeSync(DWORD handle, HSYNC sync);
    bool play(DWORD handle, bool restart);
    bool pause(DWORD handle);
    bool stop(DWORD handle);
    bool playAfter(DWORD handle, DWORD previous);
    bool setGain(DWORD handle, float gain);
    DWORD isActive(DWORD handle);
    DWORD getData(DWORD handle, void* buffer, DWORD length);

    PluginRegistry& plugins() { return plugins_; }
    bool freePlugin(HPLUGIN handle);

private:
    struct Fired {
        Sync sync;
        DWORD channel;
    };

    std::shared_ptr<Channel> find(DWORD handle);  // with mutex_ held
    uint64_t heardFrame(const Channel& channel);  // with mutex_ held
    bool seekChannel(Channel& channel, uint64_t frame);
    bool trimToPlayed(Channel& channel, uint64_t played);
    void holdAt(Channel& channel, PlayState state);
    void requestReset();
    void collectEndSyncs(Channel& channel, bool mixTime, std::vector<Fired>& fired);
    void fire(const std::vector<Fired>& fired);
    void releaseChannel(const std::shared_ptr<Channel>& channel);

    // The device that BASS_Init's number stands for, or null.
    std::unique_ptr<OutputDevice> makeDevice(int device);

    // The mixing thread and what only it does.
    void mixerLoop();
    void loseDevice();
    // True when the system's default device is no longer the one playing.
    bool defaultMoved();
    // With the lock held by `lock`; lets go of it while the device opens.
    void retryDevice(std::unique_lock<std::mutex>& lock);
    void adoptBlockLength();
    void resetDevice();
    void rewindMixed(uint64_t played);
    bool chooseDeviceFormat();
    bool openDevice(uint32_t rate, uint32_t channels);
    bool needsRender(const Channel& channel);
    void render(const std::shared_ptr<Channel>& channel, std::vector<Fired>& fired);
    // True when every playing channel has given the device all it has; end is the device
    // frame where the last of it will have been played.
    bool onlyDraining(uint64_t& end);
    void mixBlock();
    // Adds the channel's next frames to the mix from frame `from` of the block; returns
    // where they end.
    uint32_t mixChannel(Channel& channel, uint32_t from, uint64_t blockStart);
    Channel* waitingAfter(DWORD handle);  // with mutex_ held
    void updateHeard(std::vector<Fired>& fired);

    std::mutex mutex_;
    std::condition_variable mixerWake_;
    OutputFactory factory_;
    bool initialized_ = false;
    bool stopping_ = false;
    bool resetPending_ = false;
    DWORD rate_ = 44100;
    HWND window_ = nullptr;
    DWORD maxVolume_ = 100;
    uint32_t gain_ = 65536;  // 16.16 fixed point
    std::unique_ptr<OutputDevice> device_;
    int chosenDevice_ = -1;
    bool lost_ = false;
    bool switchPending_ = false;
    DWORD nextRetryTick_ = 0;
    DWORD nextDefaultLookTick_ = 0;
    bool deviceOpen_ = false;
    uint32_t deviceRate_ = 0;
    uint32_t deviceChannels_ = 0;
    uint32_t blockFrames_ = 0;
    std::vector<int32_t> mixSum_;
    std::vector<int16_t> mixOut_;
    std::thread mixer_;
    std::map<DWORD, std::shared_ptr<Channel>> channels_;
    DWORD nextHandle_ = 0x10000;
    HSYNC nextSync_ = 0;
    PluginRegistry plugins_;
};

}  // namespace engine
