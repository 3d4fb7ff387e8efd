/*
 * Carries out the library's calls on a table of channels and one output device, which a mixing
 * thread started by init feeds until free joins it. A call finds its channel under mutex_ and
 * keeps it alive by a shared pointer; to seek or read it drops mutex_, takes the channel's
 * decodeMutex, then mutex_ again for the queue and state. Queued blocks remember their place in
 * the device's stream, so the device's played count tells what was heard. Calls that make mixed
 * audio stale set a flag and wake the mixing thread.
 */
#include "src/engine.h"

#include <algorithm>

#include "formats/sample_limits.h"
#include "src/all_bits.h"
#include "src/error.h"
#include "src/range_decoder.h"

namespace engine {

Engine& Engine::instance() {
    // Never destroyed: the mixing thread must not be joined while the process exits.
    static Engine* engine = new Engine;
    return *engine;
}

// The factory is used from the next makeDevice on; a device already made stays. With a factory
// set, init treats a null device as an error and does not fall back to the silent one.
void Engine::setOutputFactory(OutputFactory factory) {
    std::lock_guard<std::mutex> lock(mutex_);
    factory_ = std::move(factory);
}

bool Engine::init(int device, DWORD freq, HWND window) {
    if (device < -1) return fail(BASS_ERROR_DEVICE, false);
    if (freq < 1000 || freq > formats::kMaxSampleRate) return fail(BASS_ERROR_ILLPARAM, false);
    std::lock_guard<std::mutex> lock(mutex_);
    if (initialized_) return fail(BASS_ERROR_ALREADY, false);
    device_ = makeDevice(device);
    // The default device without a sound card is the silent one; a numbered device must
    // exist.
    if (!device_ && (factory_ || device > 0)) return fail(BASS_ERROR_DEVICE, false);
    // Reached for device 0, or for -1 when the system has no device to give.
    if (!device_) device_ = makeSilentDevice();
    chosenDevice_ = device;
    lost_ = false;
    switchPending_ = false;
    nextDefaultLookTick_ = GetTickCount();
    deviceOpen_ = false;
    rate_ = freq;
    window_ = window;
    // Each init starts at full volume on a scale of 0 to 100; 65536 is a gain of 1 in 16.16 fixed
    // point.
    maxVolume_ = 100;
    gain_ = 65536;
    stopping_ = false;
    resetPending_ = false;
    // The thread first: should it not start, the library stays uninitialized.
    mixer_ = std::thread([this] { mixerLoop(); });
    initialized_ = true;
    setError(BASS_OK);
    return true;
}

std::unique_ptr<OutputDevice> Engine::makeDevice(int device) {
    if (factory_) return factory_(device);
    if (device == 0) return nullptr;
    // Callers count devices from 1 and the system from 0: 1 becomes 0, 3 becomes 2, and -1 stays
    // the default.
    return makeSystemDevice(device < 0 ? -1 : device - 1);
}

bool Engine::free() {
    std::vector<std::shared_ptr<Channel>> all;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!initialized_) return fail(BASS_ERROR_INIT, false);
        // From a sync's callback, on the mixing thread: it cannot wait for itself.
        if (std::this_thread::get_id() == mixer_.get_id()) return fail(BASS_ERROR_UNKNOWN, false);
        stopping_ = true;
        // The mixing thread may be waiting in the device or on the condition variable, so both are
        // woken.
        device_->wake();
        mixerWake_.notify_all();
    }
    // Joined without mutex_, which the mixing thread itself takes, for instance in fire: holding
    // it here would deadlock.
    mixer_.join();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& entry : channels_) all.push_back(entry.second);
        channels_.clear();
        initialized_ = false;
    }
    // Released after mutex_ is dropped, since releaseChannel takes each decodeMutex and that lock
    // comes before mutex_.
    for (auto& channel : all) releaseChannel(channel);
    std::lock_guard<std::mutex> lock(mutex_);
    device_.reset();
    deviceOpen_ = false;
    setError(BASS_OK);
    return true;
}

bool Engine::initialized() {
    std::lock_guard<std::mutex> lock(mutex_);
    return initialized_;
}

DWORD Engine::initRate() {
    std::lock_guard<std::mutex> lock(mutex_);
    return rate_;
}

bool Engine::setConfig(DWORD option, DWORD value) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (option != BASS_CONFIG_MAXVOL) return fail(BASS_ERROR_ILLTYPE, false);
    // The scale is the divisor in setVolume, so it must not be 0.
    if (value == 0) return fail(BASS_ERROR_ILLPARAM, false);
    // The volume stays where it was; only the scale it is given in changes.
    maxVolume_ = value;
    setError(BASS_OK);
    return true;
}

bool Engine::setVolume(DWORD volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!initialized_) return fail(BASS_ERROR_INIT, false);
    if (volume > maxVolume_) return fail(BASS_ERROR_ILLPARAM, false);
    // Rounded to the nearest step: 33 of 100 gives (2162688 + 50) / 100 = 21627, and the full
    // volume gives exactly 65536. The product needs 64 bits, as 65536 * 65536 no longer fits 32.
    uint32_t gain = uint32_t((uint64_t(volume) * 65536 + maxVolume_ / 2) / maxVolume_);
    if (gain != gain_) {
        gain_ = gain;
        // What the device holds was mixed at the old volume.
        requestReset();
    }
    setError(BASS_OK);
    return true;
}

// A device that can't be made is no error here, unlike in init: the silent one takes its place,
// or, with a device already open, the change is merely noted for the mixing thread and the call
// returns before it happens.
bool Engine::changeDevice(int device) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!initialized_) return fail(BASS_ERROR_INIT, false);
    if (device < -1) return fail(BASS_ERROR_DEVICE, false);
    chosenDevice_ = device;
    if (deviceOpen_) {
        switchPending_ = true;
        device_->wake();
        mixerWake_.notify_all();
    } else {
        // Nothing has been written to it yet: the next play opens the new one.
        device_ = makeDevice(device);
        if (!device_) device_ = makeSilentDevice();
        lost_ = false;
    }
    setError(BASS_OK);
    return true;
}

bool Engine::outputLost() {
    std::lock_guard<std::mutex> lock(mutex_);
    return initialized_ && lost_;
}

DWORD Engine::addChannel(std::unique_ptr<Decoder> decoder, DWORD flags, bool music, HPLUGIN plugin) {
    // Whatever decoded it, a stream the mixer cannot take is none (its blocks would be
    // made for the rate and channels given).
    if (!formats::playableSampleFormat(decoder->info().rate, decoder->info().channels))
        return fail(BASS_ERROR_FORMAT, DWORD(0));
    auto channel = std::make_shared<Channel>();
    channel->info = decoder->info();
    channel->decoder = std::move(decoder);
    channel->flags = flags;
    channel->music = music;
    channel->plugin = plugin;
    // A decode-only channel counts as playing from the start, because play refuses it; getData
    // stops it at the end and a seek sets it going again.
    if (channel->decodeOnly()) channel->state = PlayState::playing;
    std::unique_lock<std::mutex> lock(mutex_);
    // The file was opened without mutex_, so BASS_Free may have run in the meantime.
    if (!initialized_) {
        // Unlocked first: releaseChannel takes decodeMutex, which must not be taken under mutex_.
        lock.unlock();
        releaseChannel(channel);
        return fail(BASS_ERROR_INIT, DWORD(0));
    }
    DWORD handle = nextHandle_++;
    // After 0xFFFFFFFF the count goes on from 0x10000, so 0 is not given out as a handle on
    // wrapping.
    if (nextHandle_ == 0) nextHandle_ = 0x10000;
    channel->handle = handle;
    channels_[handle] = channel;
    setError(BASS_OK);
    return handle;
}

// Call with mutex_ held. The shared pointer keeps the channel's memory valid after another thread
// erases it from the table, but its decoder may be gone by then.
std::shared_ptr<Channel> Engine::find(DWORD handle) {
    auto it = channels_.find(handle);
    return it == channels_.end() ? nullptr : it->second;
}

void Engine::releaseChannel(const std::shared_ptr<Channel>& channel) {
    // Waits for a block the mixing thread may be decoding, and closes the file now.
    std::lock_guard<std::mutex> decodeLock(channel->decodeMutex);
    // The empty pointer tells a thread that still holds the channel that it was freed:
    // seekChannel, setRange and getData test for it under the same lock.
    channel->decoder.reset();
}

bool Engine::freeChannel(DWORD handle, bool music) {
    std::shared_ptr<Channel> channel;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        channel = find(handle);
        if (!channel || channel->music != music) return fail(BASS_ERROR_HANDLE, false);
        // Blocks already mixed are in the device's buffer, where emptying the queue doesn't reach
        // them; just then is a reset needed to silence them.
        bool wasHeard = std::any_of(channel->queue.begin(), channel->queue.end(),
                                    [](const Block& b) { return b.mixed; });
        channels_.erase(handle);
        channel->state = PlayState::stopped;
        channel->syncs.clear();
        channel->queue.clear();
        if (wasHeard) requestReset();
    }
    releaseChannel(channel);
    setError(BASS_OK);
    return true;
}

bool Engine::freePlugin(HPLUGIN handle) {
    if (handle != 0 && !plugins_.exists(handle)) return fail(BASS_ERROR_HANDLE, false);
    // Channels that a plug-in decodes go first: its code leaves with it.
    std::vector<std::pair<DWORD, bool>> users;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& entry : channels_)
            if (entry.second->plugin && (handle == 0 || entry.second->plugin == handle))
                users.push_back({entry.first, entry.second->music});
    }
    // Freed from a list, outside the lock: freeChannel takes mutex_ itself and erases from the
    // table that the loop above walks.
    for (auto& user : users) freeChannel(user.first, user.second);
    plugins_.unload(handle);
    setError(BASS_OK);
    return true;
}

bool Engine::channelInfo(DWORD handle, BASS_CHANNELINFO& info) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<Channel> channel = find(handle);
    if (!channel) return fail(BASS_ERROR_HANDLE, false);
    info.freq = channel->info.rate;
    info.chans = channel->info.channels;
    info.flags = channel->flags;
    info.ctype = channel->info.ctype;
    info.origres = channel->info.origres;
    info.plugin = channel->plugin;
    setError(BASS_OK);
    return true;
}

QWORD Engine::length(DWORD handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<Channel> channel = find(handle);
    if (!channel) return fail(BASS_ERROR_HANDLE, kAllBits<QWORD>);
    if (channel->info.frames == kUnknownLength) return fail(BASS_ERROR_NOTAVAIL, kAllBits<QWORD>);
    setError(BASS_OK);
    // Lengths and positions are bytes of 16-bit output, whatever the file holds: 44100 stereo
    // frames are 44100 * 4 = 176400 bytes.
    return channel->info.frames * channel->frameBytes();
}

float Engine::bytesToSeconds(DWORD handle, QWORD bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<Channel> channel = find(handle);
    if (!channel) return fail(BASS_ERROR_HANDLE, -1.f);
    setError(BASS_OK);
    return float(double(bytes) / (double(channel->info.rate) * channel->frameBytes()));
}

QWORD Engine::secondsToBytes(DWORD handle, float seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<Channel> channel = find(handle);
    if (!channel) return fail(BASS_ERROR_HANDLE, kAllBits<QWORD>);
    // Written as a negated comparison so that NaN is refused along with negative values. The upper
    // limit keeps the product below within what a QWORD can hold.
    if (!(seconds >= 0) || seconds > 1e9f) return fail(BASS_ERROR_ILLPARAM, kAllBits<QWORD>);
    setError(BASS_OK);
    // Cut to whole frames before multiplying, so the result is always on a frame boundary: 0.5 s
    // at 44100 Hz stereo is 22050 frames, 88200 bytes.
    return QWORD(double(seconds) * channel->info.rate) * channel->frameBytes();
}

// The decoder frame now being heard, found by walking the queue from its oldest block. Call with
// mutex_ held.
uint64_t Engine::heardFrame(const Channel& channel) {
    // In the first block the device has not played to its end, or at the first that it
    // has not been given yet.
    uint64_t position = channel.heldPosition;
    uint64_t played = channel.queue.empty() ? 0 : device_->played();
    for (const Block& block : channel.queue) {
        if (!block.mixed) return block.sourceStart;
        if (played < block.deviceStart + block.frames) {
            uint64_t into = played > block.deviceStart ? played - block.deviceStart : 0;
            // Device frames are scaled back to decoder frames. A block of 200 device frames made
            // from source frames 1000 to 1100, with 50 of them played, gives 1000 + 50 * 100 / 200
            // = 1025.
            return block.sourceStart + into * (block.sourceEnd - block.sourceStart) / block.frames;
        }
        // Heard to its end; should no later block decide, the position is the end of the last one.
        position = block.sourceEnd;
    }
    return position;
}

QWORD Engine::position(DWORD handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<Channel> channel = find(handle);
    if (!channel) return fail(BASS_ERROR_HANDLE, kAllBits<QWORD>);
    setError(BASS_OK);
    return heardFrame(*channel) * channel->frameBytes();
}

// Call with mutex_ held. This just leaves the request: the mixing thread, woken wherever it waits,
// has to act on it.
void Engine::requestReset() {
    resetPending_ = true;
    device_->wake();
    mixerWake_.notify_all();
}

bool Engine::seekChannel(Channel& channel, uint64_t frame) {
    // With the decoder's lock held.
    if (!channel.decoder || !channel.decoder->seek(frame)) return false;
    channel.decodedFrames = frame;
    channel.converter.reset();
    // Taken after decodeMutex, as the lock order asks; the caller must not hold mutex_ already.
    std::lock_guard<std::mutex> lock(mutex_);
    bool wasHeard = std::any_of(channel.queue.begin(), channel.queue.end(),
                                [](const Block& b) { return b.mixed; });
    channel.queue.clear();
    // Cleared so that reaching the end again fires the end syncs again.
    channel.decoderEnded = false;
    channel.heldPosition = frame;
    if (channel.decodeOnly()) channel.state = PlayState::playing;
    if (wasHeard) requestReset();
    return true;
}

bool Engine::setPosition(DWORD handle, QWORD bytes) {
    std::shared_ptr<Channel> channel;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        channel = find(handle);
        if (!channel) return fail(BASS_ERROR_HANDLE, false);
    }
    // A position inside a frame is rounded down: byte 4099 of a stereo channel is frame 1024. The
    // frame just past the last one is accepted below and means the end.
    uint64_t frame = bytes / channel->frameBytes();
    if (channel->info.frames != kUnknownLength && frame > channel->info.frames)
        return fail(BASS_ERROR_POSITION, false);
    std::lock_guard<std::mutex> decodeLock(channel->decodeMutex);
    if (!seekChannel(*channel, frame)) return fail(BASS_ERROR_POSITION, false);
    setError(BASS_OK);
    return true;
}

bool Engine::setRange(DWORD handle, QWORD start, QWORD end) {
    std::shared_ptr<Channel> channel;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        channel = find(handle);
        if (!channel || channel->music) return fail(BASS_ERROR_HANDLE, false);
    }
    const uint64_t first = start / channel->frameBytes();
    // An end of all bits means up to the end of the stream. Where the length is known, last is
    // then cut to it, so a range may ask for more than there is.
    uint64_t last = end == kAllBits<QWORD> ? kUnknownLength : end / channel->frameBytes();
    const uint64_t frames = channel->info.frames;
    if (frames != kUnknownLength && (last == kUnknownLength || last > frames)) last = frames;
    if (first >= last || (frames != kUnknownLength && first >= frames)) return fail(BASS_ERROR_POSITION, false);
    std::lock_guard<std::mutex> decodeLock(channel->decodeMutex);
    if (!channel->decoder) return fail(BASS_ERROR_HANDLE, false);
    // A range can be set once per channel, as the whole decoder is moved into the RangeDecoder
    // below and isn't taken out again.
    if (channel->ranged) return fail(BASS_ERROR_ALREADY, false);
    auto range = std::make_unique<RangeDecoder>(std::move(channel->decoder), first, last);
    const uint64_t length = range->info().frames;
    channel->decoder = std::move(range);
    channel->ranged = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Written under mutex_ because length and channelInfo read info under that lock. From here
        // lengths and positions count within the range.
        channel->info.frames = length;
    }
    // Audio decoded before the cut is dropped, and the channel goes to the start of its range.
    if (!seekChannel(*channel, 0)) return fail(BASS_ERROR_POSITION, false);
    setError(BASS_OK);
    return true;
}

HSYNC Engine::setSync(DWORD handle, DWORD type, SYNCPROC* proc, DWORD user) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<Channel> channel = find(handle);
    if (!channel) return fail(BASS_ERROR_HANDLE, HSYNC(0));
    // The modifier bits are taken off to leave the bare type.
    DWORD base = type & ~(BASS_SYNC_MIXTIME | BASS_SYNC_MESSAGE | BASS_SYNC_ONETIME);
    if (base != BASS_SYNC_END) return fail(BASS_ERROR_ILLTYPE, HSYNC(0));
    // With BASS_SYNC_MESSAGE proc holds a message number and is not called, so a null is refused
    // just for callbacks.
    if (!(type & BASS_SYNC_MESSAGE) && !proc) return fail(BASS_ERROR_ILLPARAM, HSYNC(0));
    HSYNC sync = ++nextSync_;
    // Skips 0 when the counter wraps, since 0 is the failure value.
    if (sync == 0) sync = ++nextSync_;
    channel->syncs.push_back({sync, type, proc, user});
    setError(BASS_OK);
    return sync;
}

bool Engine::removeSync(DWORD handle, HSYNC sync) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<Channel> channel = find(handle);
    if (!channel) return fail(BASS_ERROR_HANDLE, false);
    auto& syncs = channel->syncs;
    auto it = std::find_if(syncs.begin(), syncs.end(), [sync](const Sync& s) { return s.handle == sync; });
    if (it == syncs.end()) return fail(BASS_ERROR_HANDLE, false);
    syncs.erase(it);
    setError(BASS_OK);
    return true;
}

// Copies the end syncs of one kind, mix-time or not, into fired and calls none: mutex_ is held
// here, and a callback that called the library would block on it. The caller passes the list to
// fire once its locks are dropped.
void Engine::collectEndSyncs(Channel& channel, bool mixTime, std::vector<Fired>& fired) {
    auto& syncs = channel.syncs;
    for (auto it = syncs.begin(); it != syncs.end();) {
        if (((it->type & BASS_SYNC_MIXTIME) != 0) != mixTime) {
            ++it;
            continue;
        }
        fired.push_back({*it, channel.handle});
        // A one-time sync leaves the channel as it is collected, after the copy above, so it can't
        // be collected twice.
        if (it->type & BASS_SYNC_ONETIME) it = syncs.erase(it);
        else ++it;
    }
}

// Call with no lock held, as callbacks may call the library again. It works on copies, so a sync
// removed after it was collected still fires.
void Engine::fire(const std::vector<Fired>& fired) {
    HWND window;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        window = window_;
    }
    for (const Fired& f : fired) {
        if (f.sync.type & BASS_SYNC_MESSAGE) {
            // The message number travels in proc; the window gets the sync's handle and the user
            // value.
            if (window) PostMessageA(window, UINT(reinterpret_cast<UINT_PTR>(f.sync.proc)), f.sync.handle, f.sync.user);
        } else {
            f.sync.proc(f.sync.handle, f.channel, 0, f.sync.user);
        }
    }
}

// Call with mutex_ held. With played at 1200, a block of 500 frames placed at 1000 is cut after
// 200, and its other 300 stay queued.
bool Engine::trimToPlayed(Channel& channel, uint64_t played) {
    // What was heard goes; the rest waits, unmixed, to be mixed again.
    bool hadMixed = false;
    while (!channel.queue.empty() && channel.queue.front().mixed &&
           channel.queue.front().deviceStart + channel.queue.front().frames <= played) {
        channel.heldPosition = channel.queue.front().sourceEnd;
        channel.queue.pop_front();
        hadMixed = true;
    }
    if (!channel.queue.empty() && channel.queue.front().mixed && channel.queue.front().deviceStart < played) {
        Block rest = splitBlock(channel.queue.front(), uint32_t(played - channel.queue.front().deviceStart));
        // splitBlock has shortened the front block, so its sourceEnd is now the point reached by
        // the device.
        channel.heldPosition = channel.queue.front().sourceEnd;
        channel.queue.front() = std::move(rest);
    }
    for (Block& block : channel.queue) {
        hadMixed = hadMixed || block.mixed;
        block.mixed = false;
    }
    return hadMixed;
}

// Shared by pause and stop. Neither rewinds: what wasn't heard stays queued, so a later play
// without restart goes on from there. The reset drops this channel from audio the device already
// holds.
void Engine::holdAt(Channel& channel, PlayState state) {
    channel.state = state;
    if (trimToPlayed(channel, device_->played())) requestReset();
}

bool Engine::play(DWORD handle, bool restart) {
    std::shared_ptr<Channel> channel;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        channel = find(handle);
        if (!channel) return fail(BASS_ERROR_HANDLE, false);
        if (channel->decodeOnly()) return fail(BASS_ERROR_DECODE, false);
        // A channel that has played to its end starts again.
        bool ended = channel->decoderEnded && channel->queue.empty() && channel->state == PlayState::stopped;
        // A channel stopped before its queue ran out has not ended and resumes with those blocks.
        restart = restart || ended;
        if (!restart) {
            // Resuming needs no seek, so this path doesn't wait for a decoder that may be busy.
            channel->state = PlayState::playing;
            mixerWake_.notify_all();
            setError(BASS_OK);
            return true;
        }
    }
    std::lock_guard<std::mutex> decodeLock(channel->decodeMutex);
    if (!seekChannel(*channel, 0)) return fail(BASS_ERROR_POSITION, false);
    std::lock_guard<std::mutex> lock(mutex_);
    // Looked up again, because the channel may have been freed while mutex_ was not held.
    if (!find(handle)) return fail(BASS_ERROR_HANDLE, false);
    channel->state = PlayState::playing;
    mixerWake_.notify_all();
    setError(BASS_OK);
    return true;
}

bool Engine::pause(DWORD handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<Channel> channel = find(handle);
    if (!channel) return fail(BASS_ERROR_HANDLE, false);
    if (channel->decodeOnly()) return fail(BASS_ERROR_DECODE, false);
    // A channel waiting behind another is refused too, though stop accepts it and cancels the
    // wait.
    if (channel->state != PlayState::playing) return fail(BASS_ERROR_NOPLAY, false);
    holdAt(*channel, PlayState::paused);
    setError(BASS_OK);
    return true;
}

bool Engine::stop(DWORD handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<Channel> channel = find(handle);
    if (!channel) return fail(BASS_ERROR_HANDLE, false);
    if (channel->decodeOnly()) return fail(BASS_ERROR_DECODE, false);
    if (channel->state != PlayState::stopped) holdAt(*channel, PlayState::stopped);
    setError(BASS_OK);
    return true;
}

bool Engine::playAfter(DWORD handle, DWORD previous) {
    std::shared_ptr<Channel> channel, before;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        channel = find(handle);
        before = find(previous);
        if (!channel || !before || channel == before) return fail(BASS_ERROR_HANDLE, false);
        if (channel->decodeOnly() || before->decodeOnly()) return fail(BASS_ERROR_DECODE, false);
        // The channel is to start on the frame right after the other's last, so both must have the
        // same rate and channel count.
        if (channel->info.rate != before->info.rate || channel->info.channels != before->info.channels)
            return fail(BASS_ERROR_FORMAT, false);
    }
    std::lock_guard<std::mutex> decodeLock(channel->decodeMutex);
    if (!seekChannel(*channel, 0)) return fail(BASS_ERROR_POSITION, false);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!find(handle) || !find(previous)) return fail(BASS_ERROR_HANDLE, false);
    // One channel waits behind another; a later choice replaces an earlier one.
    if (Channel* earlier = waitingAfter(previous)) earlier->state = PlayState::stopped;
    // If this channel was already waiting behind the same one, the line above stopped it, and
    // these lines queue it again.
    channel->after = previous;
    // When the earlier channel has already stopped there is no last frame to wait for, so this one
    // starts at once.
    channel->state = before->state == PlayState::stopped ? PlayState::playing : PlayState::waiting;
    mixerWake_.notify_all();
    setError(BASS_OK);
    return true;
}

// Call with mutex_ held; the bare pointer is good while the lock lasts. The first match is enough,
// as playAfter lets one channel wait behind another.
Channel* Engine::waitingAfter(DWORD handle) {
    for (auto& entry : channels_)
        if (entry.second->state == PlayState::waiting && entry.second->after == handle) return entry.second.get();
    return nullptr;
}

bool Engine::setGain(DWORD handle, float gain) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<Channel> channel = find(handle);
    if (!channel) return fail(BASS_ERROR_HANDLE, false);
    // Written this way round so that NaN fails the test as well.
    if (!(gain >= 0 && gain <= 16)) return fail(BASS_ERROR_ILLPARAM, false);
    // 0.5 becomes 32768 and the limit of 16 becomes 1048576. No reset is asked for, unlike in
    // setVolume, so audio already mixed keeps the old gain.
    channel->gain = uint32_t(double(gain) * 65536 + 0.5);
    setError(BASS_OK);
    return true;
}

DWORD Engine::isActive(DWORD handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<Channel> channel = find(handle);
    if (!channel) return fail(BASS_ERROR_HANDLE, DWORD(BASS_ACTIVE_STOPPED));
    setError(BASS_OK);
    switch (channel->state) {
    case PlayState::playing: return BASS_ACTIVE_PLAYING;
    case PlayState::paused: return BASS_ACTIVE_PAUSED;
    // A waiting channel reports as stopped until its turn comes.
    default: return BASS_ACTIVE_STOPPED;
    }
}

DWORD Engine::getData(DWORD handle, void* buffer, DWORD length) {
    std::shared_ptr<Channel> channel;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        channel = find(handle);
        if (!channel) return fail(BASS_ERROR_HANDLE, kAllBits<DWORD>);
        if (!channel->decodeOnly()) return fail(BASS_ERROR_NOTAVAIL, kAllBits<DWORD>);
    }
    if (!buffer) return fail(BASS_ERROR_ILLPARAM, kAllBits<DWORD>);
    std::vector<Fired> fired;
    // Whole frames are read: 4097 bytes of stereo ask for 1024 frames and return at most 4096.
    size_t frames = length / channel->frameBytes();
    size_t got = 0;
    {
        std::lock_guard<std::mutex> decodeLock(channel->decodeMutex);
        if (!channel->decoder) return fail(BASS_ERROR_HANDLE, kAllBits<DWORD>);
        if (frames > 0) got = channel->decoder->read(static_cast<int16_t*>(buffer), frames);
        channel->decodedFrames += got;
        std::lock_guard<std::mutex> lock(mutex_);
        channel->heldPosition = channel->decodedFrames;
        // A short read is taken as the end. The flag keeps the syncs from firing again on later
        // calls, until a seek clears it.
        if (got < frames && !channel->decoderEnded) {
            channel->decoderEnded = true;
            channel->state = PlayState::stopped;
            collectEndSyncs(*channel, false, fired);
            // No device plays this channel, so mix-time and ordinary end syncs are due at the same
            // moment; the ordinary ones go first.
            collectEndSyncs(*channel, true, fired);
        }
    }
    // Both locks are dropped by now, so a callback can seek or free this same channel.
    fire(fired);
    // A partly filled buffer still succeeds; BASS_ERROR_ENDED comes with the next call, which gets
    // nothing.
    if (got == 0 && frames > 0) return fail(BASS_ERROR_ENDED, kAllBits<DWORD>);
    setError(BASS_OK);
    return DWORD(got * channel->frameBytes());
}

}  // namespace engine
