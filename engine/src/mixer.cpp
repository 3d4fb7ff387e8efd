// The mixing thread of the engine (see engine.h).
#include <algorithm>

#include "src/engine.h"

namespace engine {

namespace {
constexpr uint32_t kMaxDeviceChannels = 8;  // more are mixed down to stereo
// How often a lost device is tried again while something plays.
constexpr DWORD kRetryMilliseconds = 2000;
// The longest wait for a drain by the clock: a device can go away meanwhile.
constexpr unsigned kDrainCheckMilliseconds = 250;
}

void Engine::mixerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    std::vector<Fired> fired;
    // Syncs are called with the lock released: they may call the library.
    auto fireCollected = [&] {
        if (fired.empty()) return;
        lock.unlock();
        fire(fired);
        fired.clear();
        lock.lock();
    };
    while (!stopping_) {
        if (resetPending_) resetDevice();
        bool anyPlaying = std::any_of(channels_.begin(), channels_.end(), [](const auto& entry) {
            return entry.second->state == PlayState::playing && !entry.second->decodeOnly();
        });
        if (!anyPlaying) {
            mixerWake_.wait(lock);
            continue;
        }
        // On the default device, the system's default moved elsewhere: the song follows it.
        if (deviceOpen_ && !lost_ && !switchPending_ && chosenDevice_ < 0 && defaultMoved()) switchPending_ = true;
        if (deviceOpen_ && (switchPending_ || (lost_ && int32_t(GetTickCount() - nextRetryTick_) >= 0))) {
            retryDevice(lock);
            continue;
        }
        if (!chooseDeviceFormat()) {
            // Not even the silent device: nothing can play.
            mixerWake_.wait_for(lock, std::chrono::milliseconds(100));
            continue;
        }

        std::vector<std::shared_ptr<Channel>> due;
        for (auto& entry : channels_)
            if (needsRender(*entry.second)) due.push_back(entry.second);
        for (auto& channel : due) {
            do {
                lock.unlock();
                render(channel, fired);
                lock.lock();
            } while (needsRender(*channel) && !resetPending_ && !stopping_);
        }
        fireCollected();
        if (resetPending_ || stopping_) continue;

        // Only ends still to be heard: wait for them by the clock rather than feeding the
        // device silence.
        uint64_t drainEnd = 0;
        if (onlyDraining(drainEnd)) {
            uint64_t played = device_->played();
            if (played < drainEnd && device_->stalled()) {
                loseDevice();
            } else if (played < drainEnd) {
                uint64_t wait = (drainEnd - played) * 1000000 / deviceRate_ + 1000;
                if (wait > kDrainCheckMilliseconds * 1000) wait = kDrainCheckMilliseconds * 1000;
                mixerWake_.wait_for(lock, std::chrono::microseconds(wait));
            }
        } else {
            mixBlock();
            OutputDevice* device = device_.get();
            lock.unlock();
            OutputDevice::Write result = device->write(mixOut_.data(), blockFrames_);
            lock.lock();
            if (result == OutputDevice::Write::interrupted) {
                resetPending_ = true;
            } else if (result == OutputDevice::Write::failed) {
                loseDevice();
            }
        }
        updateHeard(fired);
        fireCollected();
    }
}

void Engine::loseDevice() {
    // The system's device went away: carry on, in time, on the silent one.
    rewindMixed(device_->played());
    device_ = makeSilentDevice();
    device_->open(deviceRate_, deviceChannels_);
    adoptBlockLength();
    lost_ = true;
    nextRetryTick_ = GetTickCount() + kRetryMilliseconds;
}

bool Engine::defaultMoved() {
    // Where the device has to ask the system, no more often than a lost one is retried.
    const DWORD now = GetTickCount();
    const bool look = int32_t(now - nextDefaultLookTick_) >= 0;
    if (look) nextDefaultLookTick_ = now + kRetryMilliseconds;
    return device_->defaultMoved(look);
}

void Engine::retryDevice(std::unique_lock<std::mutex>& lock) {
    const uint32_t rate = deviceRate_, channels = deviceChannels_;
    const int wanted = chosenDevice_;
    const bool switching = switchPending_;
    lock.unlock();
    // Opening can take a while (a sound server that is not there): without the lock, so
    // that the library's calls go on meanwhile.
    std::unique_ptr<OutputDevice> device = makeDevice(wanted);
    bool opened = device && device->open(rate, channels);
    lock.lock();
    // Another device or format was asked for meanwhile: the loop comes back for it.
    if (stopping_ || wanted != chosenDevice_ || rate != deviceRate_ || channels != deviceChannels_) return;
    switchPending_ = false;
    if (!opened) {
        if (switching) loseDevice();
        else nextRetryTick_ = GetTickCount() + kRetryMilliseconds;
        return;
    }
    rewindMixed(device_->played());
    device_ = std::move(device);
    adoptBlockLength();
    lost_ = false;
}

void Engine::adoptBlockLength() {
    blockFrames_ = deviceRate_ * device_->blockMilliseconds() / 1000;
    if (blockFrames_ == 0) blockFrames_ = 1;
}

void Engine::resetDevice() {
    resetPending_ = false;
    if (!deviceOpen_) return;
    // The count is read before the queue is dropped, because rewindMixed needs to know how far
    // that queue was played.
    uint64_t played = device_->played();
    device_->reset();
    rewindMixed(played);
}

void Engine::rewindMixed(uint64_t played) {
    // Blocks the device held but had not played are mixed again.
    for (auto& entry : channels_) trimToPlayed(*entry.second, played);
    // A channel started behind another, and not heard yet, waits for it again: the other's
    // last frames (or all from where it was sought) come first.
    for (auto& entry : channels_) {
        Channel& channel = *entry.second;
        if (channel.state != PlayState::playing || channel.after == 0 || channel.heldPosition != 0) continue;
        if (!channel.queue.empty() && channel.queue.front().sourceStart != 0) continue;
        std::shared_ptr<Channel> before = find(channel.after);
        if (before && before->state != PlayState::stopped && (!before->queue.empty() || !before->decoderEnded))
            channel.state = PlayState::waiting;
    }
}

bool Engine::openDevice(uint32_t rate, uint32_t channels) {
    // The channel's own format when the device takes it; the library's rate in stereo,
    // converted, when it does not; the silent device when the system's takes neither.
    if (channels > kMaxDeviceChannels) channels = 2;
    deviceOpen_ = true;
    if (!device_->open(rate, channels)) {
        if (device_->open(rate_, 2)) {
            rate = rate_;
            channels = 2;
        } else {
            // Tried again later like a device lost while playing: a sound server that
            // was restarted between two songs comes back the same way.
            device_ = makeSilentDevice();
            deviceOpen_ = device_->open(rate, channels);
            lost_ = true;
            nextRetryTick_ = GetTickCount() + kRetryMilliseconds;
        }
    }
    if (!deviceOpen_) return false;
    deviceRate_ = rate;
    deviceChannels_ = channels;
    adoptBlockLength();
    return true;
}

// The playing channel with the lowest handle sets the format and the others are converted to it.
// While the device still has frames to play, the old format stays and true is returned, so that
// channel is converted too for the time being.
bool Engine::chooseDeviceFormat() {
    const Channel* first = nullptr;
    for (auto& entry : channels_) {
        if (entry.second->state == PlayState::playing && !entry.second->decodeOnly()) {
            first = entry.second.get();
            break;
        }
    }
    if (!first) return deviceOpen_;
    uint32_t rate = first->info.rate, channels = first->info.channels;
    if (deviceOpen_ && rate == deviceRate_ && channels == deviceChannels_) return true;
    // The format changes only while the device has nothing left to play.
    if (deviceOpen_ && device_->played() < device_->written()) return true;
    return openDevice(rate, channels);
}

bool Engine::needsRender(const Channel& channel) {
    // Enough frames for the next device block, made for the device's present format.
    // A channel waiting behind another has its first block ready for when that one ends.
    if ((channel.state != PlayState::playing && channel.state != PlayState::waiting) || channel.decodeOnly() ||
        !deviceOpen_)
        return false;
    uint64_t ready = 0;
    for (const Block& block : channel.queue) {
        if (block.mixed) continue;
        if (block.deviceRate != deviceRate_ || block.deviceChannels != deviceChannels_) return true;
        ready += block.frames;
    }
    return !channel.decoderEnded && ready < blockFrames_;
}

void Engine::render(const std::shared_ptr<Channel>& channel, std::vector<Fired>& fired) {
    std::lock_guard<std::mutex> decodeLock(channel->decodeMutex);
    if (!channel->decoder) return;
    uint32_t rate, channels, frames;
    bool rewind = false;
    uint64_t rewindTo = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if ((channel->state != PlayState::playing && channel->state != PlayState::waiting) || !deviceOpen_) return;
        rate = deviceRate_;
        channels = deviceChannels_;
        frames = blockFrames_;
        // Blocks made for a device format that has since changed are made again.
        auto stale = std::find_if(channel->queue.begin(), channel->queue.end(), [&](const Block& b) {
            return !b.mixed && (b.deviceRate != rate || b.deviceChannels != channels);
        });
        if (stale != channel->queue.end()) {
            rewind = true;
            rewindTo = stale->sourceStart;
            channel->queue.erase(stale, channel->queue.end());
            channel->decoderEnded = false;
        }
    }
    if (rewind) {
        if (!channel->decoder->seek(rewindTo)) rewindTo = channel->decodedFrames;
        channel->decodedFrames = rewindTo;
        channel->converter.reset();
    }
    channel->converter.configure(channel->info.rate, channel->info.channels, rate, channels);
    Block block;
    block.samples.resize(size_t(frames) * channels);
    block.sourceStart = channel->decodedFrames;
    block.frames = uint32_t(channel->converter.produce(*channel->decoder, block.samples.data(),
                                                       frames, channel->decodedFrames));
    block.sourceEnd = channel->decodedFrames;
    block.deviceRate = rate;
    block.deviceChannels = channels;

    std::lock_guard<std::mutex> lock(mutex_);
    if (block.frames < frames && !channel->decoderEnded) {
        channel->decoderEnded = true;
        collectEndSyncs(*channel, true, fired);
    }
    if (block.frames > 0) channel->queue.push_back(std::move(block));
}

bool Engine::onlyDraining(uint64_t& end) {
    end = 0;
    for (auto& entry : channels_) {
        const Channel& channel = *entry.second;
        if (channel.state != PlayState::playing || channel.decodeOnly()) continue;
        if (!channel.decoderEnded) return false;
        if (waitingAfter(channel.handle)) return false;
        for (const Block& block : channel.queue) {
            if (!block.mixed) return false;
            end = std::max(end, block.deviceStart + block.frames);
        }
    }
    return true;
}

void Engine::mixBlock() {
    const size_t samples = size_t(blockFrames_) * deviceChannels_;
    mixSum_.assign(samples, 0);
    mixOut_.resize(samples);
    const uint64_t start = device_->written();
    std::vector<Channel*> playing;
    for (auto& entry : channels_)
        if (entry.second->state == PlayState::playing && !entry.second->decodeOnly()) playing.push_back(entry.second.get());
    for (Channel* channel : playing) {
        uint32_t filled = mixChannel(*channel, 0, start);
        // A channel queued behind one that has given its last frame starts on the next.
        for (Channel* ended = channel; filled < blockFrames_ && ended->decoderEnded;) {
            bool unmixed = std::any_of(ended->queue.begin(), ended->queue.end(), [](const Block& b) { return !b.mixed; });
            Channel* next = unmixed ? nullptr : waitingAfter(ended->handle);
            if (!next) break;
            next->state = PlayState::playing;
            filled = mixChannel(*next, filled, start);
            ended = next;
        }
    }
    const int64_t gain = gain_;
    for (size_t i = 0; i < samples; ++i) {
        int64_t v = (int64_t(mixSum_[i]) * gain + 0x8000) >> 16;
        mixOut_[i] = int16_t(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
    }
}

uint32_t Engine::mixChannel(Channel& channel, uint32_t filled, uint64_t blockStart) {
    // The channel's next frames, across as many blocks as the device block needs.
    for (size_t i = 0; i < channel.queue.size() && filled < blockFrames_; ++i) {
        if (channel.queue[i].mixed) continue;
        if (channel.queue[i].deviceRate != deviceRate_ || channel.queue[i].deviceChannels != deviceChannels_) break;
        if (channel.queue[i].frames > blockFrames_ - filled) {
            Block rest = splitBlock(channel.queue[i], blockFrames_ - filled);
            channel.queue.insert(channel.queue.begin() + i + 1, std::move(rest));
        }
        Block& block = channel.queue[i];
        block.mixed = true;
        block.deviceStart = blockStart + filled;
        int32_t* sum = mixSum_.data() + size_t(filled) * deviceChannels_;
        const size_t count = size_t(block.frames) * deviceChannels_;
        if (channel.gain == 65536) {
            for (size_t k = 0; k < count; ++k) sum[k] += block.samples[k];
        } else {
            const int64_t gain = channel.gain;
            for (size_t k = 0; k < count; ++k) sum[k] += int32_t((block.samples[k] * gain + 0x8000) >> 16);
        }
        filled += block.frames;
    }
    return filled;
}

void Engine::updateHeard(std::vector<Fired>& fired) {
    uint64_t played = device_->played();
    for (auto& entry : channels_) {
        Channel& channel = *entry.second;
        if (channel.decodeOnly()) continue;
        // A block starting at device frame 8820 with 882 frames leaves once 9702 frames have been
        // played. Unmixed blocks stop the loop, since their deviceStart is not yet valid.
        while (!channel.queue.empty() && channel.queue.front().mixed &&
               channel.queue.front().deviceStart + channel.queue.front().frames <= played) {
            channel.heldPosition = channel.queue.front().sourceEnd;
            channel.queue.pop_front();
        }
        if (channel.state == PlayState::playing && channel.decoderEnded && channel.queue.empty()) {
            // The state changes before mixerLoop calls the collected syncs, so a callback already
            // finds the channel stopped.
            channel.state = PlayState::stopped;
            collectEndSyncs(channel, false, fired);
        }
    }
}

}  // namespace engine
