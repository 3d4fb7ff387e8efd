// A stream or music: its decoder, its play state, its syncs, and the blocks of audio that
// have been decoded for the output device but not yet heard.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "bass.h"
#include "src/decoder.h"
#include "src/format_converter.h"

namespace engine {

struct Sync {
    HSYNC handle;
    DWORD type;
    SYNCPROC* proc;  // with BASS_SYNC_MESSAGE: the message number
    DWORD user;
};

// Frames converted to the device's format, and the decoder frames they came from.
struct Block {
    std::vector<int16_t> samples;
    uint32_t frames = 0;
    uint64_t sourceStart = 0;
    uint64_t sourceEnd = 0;
    bool mixed = false;          // handed to the device, from deviceStart on
    uint64_t deviceStart = 0;
    uint32_t deviceRate = 0;     // the format it was converted to
    uint32_t deviceChannels = 0;
};

// Cuts block after `frames` frames and returns the rest; the source positions of the cut
// are shared out in proportion (exactly, when the device takes the channel's format).
Block splitBlock(Block& block, uint32_t frames);

// waiting: queued to start on the frame after another channel's last (`after`).
enum class PlayState { stopped, playing, paused, waiting };

struct Channel {
    DWORD handle = 0;
    bool music = false;
    DWORD flags = 0;
    HPLUGIN plugin = 0;
    DecoderInfo info;

    // The decoder, its converter and decodedFrames belong to whoever holds decodeMutex.
    // Lock order: decodeMutex before the engine's mutex.
    std::mutex decodeMutex;
    std::unique_ptr<Decoder> decoder;
    FormatConverter converter;
    uint64_t decodedFrames = 0;  // decoder frames taken so far
    bool ranged = false;         // the decoder was cut down to a range

    // The rest belongs to the engine's mutex.
    PlayState state = PlayState::stopped;
    bool decoderEnded = false;
    std::deque<Block> queue;
    uint64_t heldPosition = 0;   // position while nothing is queued
    std::vector<Sync> syncs;
    DWORD after = 0;             // the channel this one was queued behind
    uint32_t gain = 65536;       // 16.16 fixed point, applied in the mix

    bool decodeOnly() const { return (flags & BASS_STREAM_DECODE) != 0; }
    uint32_t frameBytes() const { return 2 * info.channels; }
};

}  // namespace engine
