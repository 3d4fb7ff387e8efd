// Gapless playback: in the last seconds of a library track the owner names the song that
// follows, which is opened and queued behind the track in the audio library, so that its
// first sample follows the track's last on the same output. The song becomes the loaded
// track when the owner plays it at the track's end; then it is already being heard.
#include <cstring>

#include "formats/cp932.h"
#include "player/library_channel.h"
#include "player/player.h"

namespace {

// Enough for a position update (every quarter second) to name the song in time, and for
// the library to have its first block ready.
constexpr double kQueueAheadSeconds = 2.0;

}  // namespace

void Player::findLaterCalls() {
    // Calls added to the audio library later, looked up by name: with a library that lacks
    // one, songs change as they always did, images are offered whole, or songs play at
    // their own level.
    HMODULE library = GetModuleHandleA("bass.dll");
    playAfter = library ? reinterpret_cast<BASS_CHANNELPLAYAFTER_PROC*>(
                              reinterpret_cast<void*>(GetProcAddress(library, "BASS_ChannelPlayAfter")))
                        : nullptr;
    setRange = library ? reinterpret_cast<BASS_CHANNELSETRANGE_PROC*>(
                             reinterpret_cast<void*>(GetProcAddress(library, "BASS_ChannelSetRange")))
                       : nullptr;
    setGain = library ? reinterpret_cast<BASS_CHANNELSETGAIN_PROC*>(
                            reinterpret_cast<void*>(GetProcAddress(library, "BASS_ChannelSetGain")))
                      : nullptr;
}

void Player::offerQueue(double position) {
    if (!playAfter || !events.nearEnd || channelType == kTypeCdAudio || nowPlaying.state != 1) return;
    if (lengthOf(channel) - 0.5 - position > kQueueAheadSeconds) return;
    // Asked again on every update: the owner follows changes of its order this way.
    events.nearEnd(events.owner);
}

bool Player::isQueued(const char* path, const TrackRange* range) const {
    return path && queued.path[0] && std::strcmp(queued.path, path) == 0 && queued.rangeStart == rangeStartOf(range);
}

bool Player::queueNext(const FileInfoBlock& block, const TrackRange* range) {
    if (isQueued(block.path, range)) return queued.channel != 0;
    cancelQueued();
    // A song that cannot follow is remembered too, so it is not opened again and again.
    formats::cp932CopyCut(queued.path, sizeof queued.path, block.path, strnlen(block.path, sizeof block.path));
    queued.rangeStart = rangeStartOf(range);
    if (!playAfter || !usesLibrary(engine) || block.fileFormat == kFileFormatCdTrack ||
        (block.fileFormat == kFileFormatMidi && !midiViaPlugin) || (range && !setRange))
        return false;
    const LibraryEngine* kind;
    const DWORD handle = createLibraryChannel(block.path, &kind);
    if (!handle) return false;
    BASS_CHANNELINFO info;
    const bool cut = BASS_ChannelGetInfo(handle, &info) && (!range || cutToRange(handle, info, *range));
    const uint32_t sync = cut ? setEndSync(handle) : 0;
    if (sync) queued.loudness = applyLoudness(handle, block.path, range != nullptr);
    // Another rate or channel count: the output is opened anew at the track's end.
    if (!sync || !playAfter(handle, channel)) {
        kind->release(handle);
        return false;
    }
    queued.channel = handle;
    queued.endSync = sync;
    queued.engine = kind->engine;
    queued.channelType = storedChannelType(info.ctype);
    queued.length = lengthOf(handle);
    return true;
}

void Player::cancelQueued() {
    if (queued.channel) {
        BASS_ChannelRemoveSync(queued.channel, queued.endSync);
        BASS_ChannelStop(queued.channel);
        libraryEngineOf(queued.engine).release(queued.channel);
    }
    queued = {};
}

bool Player::takeQueued(FileInfoBlock& block, const TrackRange* range) {
    if (!queued.channel || block.fileFormat == kFileFormatCdTrack || !isQueued(block.path, range)) {
        cancelQueued();
        return false;
    }
    // It plays already when the track before it ended. After the seek bar was let go at
    // the end it still waits, and starts now.
    const bool started = BASS_ChannelIsActive(queued.channel) == BASS_ACTIVE_PLAYING ||
                         BASS_ChannelGetPosition(queued.channel) != 0;
    if (!started && !BASS_ChannelPlay(queued.channel, TRUE)) {
        cancelQueued();
        return false;
    }
    channel = queued.channel;
    endSync = queued.endSync;
    engine = queued.engine;
    channelType = queued.channelType;
    block.length = queued.length;
    loudness = queued.loudness;
    queued = {};
    return true;
}
