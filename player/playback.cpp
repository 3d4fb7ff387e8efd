// The operations on the one loaded track: play, stop, pause, resume, seek, volume and
// the play position, over the library's streams and musics and the MCI sequencer.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>

#include "engine/include/bass.h"
#include "engine/include/basscd.h"
#include "formats/cp932.h"
#include "formats/cue_sheet.h"
#include "player/all_bits.h"
#include "platform/status.h"
#include "player/library_channel.h"
#include "player/mci_sequencer.h"
#include "player/player.h"
#include "player/output_devices.h"

namespace {

constexpr DWORD kStreamFlags = BASS_STREAM_PRESCAN;
constexpr DWORD kMusicFlags = BASS_MUSIC_PRESCAN | BASS_MUSIC_RAMPS | BASS_MUSIC_SURROUND;

// Each pairs an engine value with the call that frees its handles, so that a caller can release a
// channel without asking which kind it is.
const LibraryEngine streamEngine = {Player::kEngineStream, BASS_StreamFree};
const LibraryEngine musicEngine = {Player::kEngineMusic, BASS_MusicFree};

}  // namespace

// Tries the file as a stream, then as a module. A result of 0 means that neither took it, and kind
// then says nothing about the file.
DWORD createLibraryChannel(const char* path, const LibraryEngine** kind) {
    *kind = &streamEngine;
    DWORD handle = BASS_StreamCreateFile(FALSE, path, 0, 0, kStreamFlags);
    if (handle) return handle;
    *kind = &musicEngine;
    return BASS_MusicLoad(FALSE, path, 0, 0, kMusicFlags, 0);
}

// Every value but kEngineStream gives the music engine, kEngineNone too, so freeTrack asks
// usesLibrary first.
const LibraryEngine& libraryEngineOf(uint8_t engine) {
    return engine == Player::kEngineStream ? streamEngine : musicEngine;
}

bool usesLibrary(uint8_t engine) { return engine == Player::kEngineStream || engine == Player::kEngineMusic; }

// A code with the wave bit set is reduced to that bit alone, so all such types compare equal;
// other codes pass unchanged.
uint32_t storedChannelType(uint32_t code) { return (code & kTypeWaveBit) ? kTypeWaveBit : code; }

int Player::play(const char* displayName, FileInfoBlock* block, HWND notifyWindow, const TrackRange* range) {
    // These refusals come before stop(), so a track already loaded plays on.
    if (!displayName || !block || !notifyWindow) return kTrackNotStarted;
    if (range && !setRange) return kTrackNotStarted;
    // stop() also cancels the queued song. A gapless takeover below therefore needs the old track
    // to have gone through releaseFinished, which does not cancel it.
    if (channelType != 0) stop();
    seeking = false;
    formats::cp932CopyCut(this->displayName, sizeof this->displayName, displayName, std::strlen(displayName));
    this->notifyWindow = notifyWindow;
    nowPlaying.tags = {};
    readTags(tagLibrary, block, &nowPlaying.tags);
    if (range) {
        // The sheet names the track; the image's own tags name the album.
        TagRecord& tags = nowPlaying.tags;
        formats::cp932CopyCut(tags.title, sizeof tags.title, range->title, std::strlen(range->title));
        // Without a performer in the sheet, the artist read from the image's tags stays.
        if (range->performer[0])
            formats::cp932CopyCut(tags.artist, sizeof tags.artist, range->performer, std::strlen(range->performer));
        std::snprintf(tags.track, sizeof tags.track, "%u", unsigned(range->number));
    }

    // Reset here because CD and sequencer tracks never set a gain; without it they would keep that
    // of the track before.
    loudness = LoudnessGain();
    int result;
    if (takeQueued(*block, range)) {
        result = 0;
    } else if (range) {
        result = openLibraryChannel(*block, range);
    } else if (block->fileFormat == kFileFormatCdTrack) {
        result = openCdTrack(*block);
    } else if (block->fileFormat == kFileFormatMidi) {
        // The system's synthesiser first; where no MIDI output can be opened, a plug-in of
        // the library renders the file as a stream.
        result = openMidiSequencer(*block, notifyWindow);
        if (result != 0) result = openLibraryChannel(*block, nullptr);
    } else {
        result = openLibraryChannel(*block, nullptr);
    }
    if (result != 0) {
        showStopped();
        return kTrackNotStarted;
    }
    // A CD track also runs on the stream engine but has no file to measure again, so its trackPath
    // stays empty, as a sequencer track's does.
    const bool libraryFile = usesLibrary(engine) && channelType != kTypeCdAudio;
    formats::cp932CopyCut(trackPath, sizeof trackPath, libraryFile ? block->path : "",
                          libraryFile ? strnlen(block->path, sizeof block->path) : 0);
    trackIsImageRange = range != nullptr;
    // Only after the opening: setVolume acts on a loaded track alone, and engine decides whether
    // the library or the mixer gets the value.
    setVolume(volume);
    panel.updatePanel(PanelEvent::Started, displayName, block, ::typeNameFor(formats, channelType));
    return 0;
}

// The added half second makes a later cut to whole seconds round to the nearest: 180.6 becomes
// 181.1, and 180.4 becomes 180.9.
double Player::lengthOf(uint32_t handle) {
    return double(BASS_ChannelBytes2Seconds(handle, BASS_ChannelGetLength(handle))) + 0.5;
}

uint32_t Player::setEndSync(uint32_t handle) {
    // The callback argument carries a message number, not a function's address: the library posts
    // that message instead of calling back.
    return BASS_ChannelSetSync(handle, kEndSyncType, 0, reinterpret_cast<SYNCPROC*>(uintptr_t(kEndOfTrackMessage)), 0);
}

bool Player::startChannel(uint32_t handle, FileInfoBlock& block) {
    block.length = lengthOf(handle);
    // Set before the play, so that even a very short track cannot end unnoticed. When the play
    // fails the sync is removed again, and the handle is still the caller's to free.
    endSync = setEndSync(handle);
    if (BASS_ChannelPlay(handle, TRUE)) return true;
    BASS_ChannelRemoveSync(handle, endSync);
    endSync = 0;
    return false;
}

int Player::openCdTrack(FileInfoBlock& block) {
    // Held from the creation to the start. Both outcomes run on to the release below; an early
    // return in between would block the next wait on cdLock for good.
    WaitForSingleObject(cdLock, INFINITE);
    const HSTREAM stream = BASS_CD_StreamCreate(DWORD(block.cdDrive), DWORD(block.cdTrack), 0);
    BASS_CHANNELINFO info;
    const bool started = stream && BASS_ChannelGetInfo(stream, &info) && startChannel(stream, block);
    if (started) {
        channel = stream;
        engine = kEngineStream;
        channelType = kTypeCdAudio;
    } else if (stream) {
        BASS_StreamFree(stream);
    }
    ReleaseSemaphore(cdLock, 1, nullptr);
    return started ? 0 : kTrackNotStarted;
}

int Player::openMidiSequencer(FileInfoBlock& block, HWND notifyWindow) {
    uint32_t lengthMs = 0;
    const uint32_t device = sequencer->start(block.path, notifyWindow, &lengthMs);
    if (!device) return kTrackNotStarted;
    block.length = (double(lengthMs) + 500) * 0.001;
    // kEngineNone together with kTypeMidi marks a sequencer track. MIDI rendered by a plug-in has
    // a library engine, which is why the other methods test usesLibrary before they look at
    // channelType.
    engine = kEngineNone;
    mciDevice = device;
    channelType = kTypeMidi;
    return 0;
}

bool Player::cutToRange(uint32_t handle, const BASS_CHANNELINFO& info, const TrackRange& range) {
    // Bytes of one sample across all channels, at 16 bits each. In stereo at 44100 Hz, a start of
    // 75 cue frames (one second) is 44100 samples, or byte 176400.
    const QWORD frameBytes = QWORD(info.chans) * 2;
    const QWORD start = formats::cueFramesToSamples(range.startFrame, info.freq) * frameBytes;
    const QWORD end = range.endFrame == formats::cueOpenEnd
                          ? kAllBits<QWORD>
                          : formats::cueFramesToSamples(range.endFrame, info.freq) * frameBytes;
    return setRange && setRange(handle, start, end) != FALSE;
}

int Player::openLibraryChannel(FileInfoBlock& block, const TrackRange* range) {
    const LibraryEngine* kind;
    const DWORD handle = createLibraryChannel(block.path, &kind);
    if (!handle) return kTrackNotStarted;
    BASS_CHANNELINFO info;
    // A track is a range of a stream: a module has no tracks to cut.
    if (!BASS_ChannelGetInfo(handle, &info) || (range && (kind->engine != kEngineStream || !cutToRange(handle, info, *range)))) {
        kind->release(handle);
        return kTrackNotStarted;
    }
    // Applied before the start, so that the first samples heard are already scaled. The member
    // takes the gain only once the channel plays; until then the handle belongs to this method,
    // which frees it on each failure.
    const LoudnessGain gain = applyLoudness(handle, block.path, range != nullptr);
    if (!startChannel(handle, block)) {
        kind->release(handle);
        return kTrackNotStarted;
    }
    loudness = gain;
    channel = handle;
    engine = kind->engine;
    channelType = storedChannelType(info.ctype);
    return 0;
}

void Player::freeTrack(bool stopFirst) {
    if (usesLibrary(engine)) {
        // Looked up before engine is cleared, since the right free call depends on it.
        const LibraryEngine& kind = libraryEngineOf(engine);
        engine = kEngineNone;
        // The sync goes before the channel stops. A message already posted is then dropped by
        // onEndSyncMessage, because endSync is 0.
        BASS_ChannelRemoveSync(channel, endSync);
        endSync = 0;
        if (stopFirst) BASS_ChannelStop(channel);
        kind.release(channel);
        channel = 0;
    } else if (channelType == kTypeMidi) {
        if (stopFirst) {
            sequencer->stop(mciDevice);
        } else {
            sequencer->close(mciDevice);
        }
    }
    showStopped();
}

// Clears what marks a track as loaded, so freeTrack must be done with mciDevice and channelType
// before it calls this.
void Player::showStopped() {
    // A thumb held when the track went is let go with it.
    seeking = false;
    mciDevice = 0;
    channelType = 0;
    trackPath[0] = '\0';
    lastPositionMs = 0;
    panel.updatePanel(PanelEvent::Stopped);
}

void Player::stop() {
    cancelQueued();
    freeTrack(true);
    // Told last, when the track is already gone, and also when none was loaded.
    if (events.stopped) events.stopped(events.owner);
}

void Player::releaseFinished() { freeTrack(false); }

// The owner may release the track or start another in this call, so the callers do nothing with
// the track afterwards.
void Player::trackEnded() {
    if (events.ended) events.ended(events.owner);
}

void Player::onEndSyncMessage(WPARAM sync) {
    if (usesLibrary(engine) && endSync != 0 && sync == endSync) trackEnded();
}

void Player::onSequencerNotify(WPARAM code, LPARAM device) {
    // MCI also notifies when a command is superseded or aborted; only the successful code means
    // that the track played to its end.
    if (code == MCI_NOTIFY_SUCCESSFUL && channelType == kTypeMidi && !usesLibrary(engine) && mciDevice != 0 &&
        uint32_t(device) == mciDevice) {
        trackEnded();
    }
}

void Player::pause() {
    if (nowPlaying.state != 1) return;
    if (usesLibrary(engine)) {
        BASS_ChannelPause(channel);
    } else if (channelType == kTypeMidi) {
        sequencer->pause(mciDevice);
    }
    panel.updatePanel(PanelEvent::Paused);
}

void Player::resume(const char* name, HWND notify) {
    if (nowPlaying.state != 2) return;
    if (!name) name = displayName;
    if (!notify) notify = notifyWindow;
    if (usesLibrary(engine)) {
        // FALSE continues from the paused position; TRUE, as in startChannel, would start the
        // track over.
        BASS_ChannelPlay(channel, FALSE);
    } else if (channelType == kTypeMidi) {
        sequencer->resume(mciDevice, notify);
    }
    panel.updatePanel(PanelEvent::Resumed, name);
}

void Player::setVolume(int position) {
    position = position < 0 ? 0 : position > 255 ? 255 : position;
    // Kept even with no track loaded: play() passes it back in once the next one is open.
    volume = position;
    if (channelType == 0) return;
    if (usesLibrary(engine)) {
        // Needs no scaling, as start-up sets the library's maximum to 255.
        BASS_SetVolume(DWORD(position));
    } else {
        setMixerVolume(position);
    }
}

void Player::seek(HWND repaintWindow, HWND notifyWindow, HWND seekBar, int code) {
    int position = int(SendMessageA(seekBar, TBM_GETPOS, 0, 0));
    SendMessageA(seekBar, TBM_CLEARSEL, FALSE, 0);
    SendMessageA(seekBar, TBM_SETSELEND, FALSE, position);
    InvalidateRect(repaintWindow, &panel.seekBarRect, TRUE);
    // Only a loaded track's thumb is held: with seeking set, the timer shows nothing.
    seeking = code == TB_THUMBTRACK && channelType != 0;
    if (channelType == 0) return;
    if (seeking) {
        // The time text follows the dragged thumb; the track moves when it is let go.
        updatePosition();
        return;
    }
    // Other scroll codes only refresh the display; the track moves on TB_ENDTRACK alone.
    if (code != TB_ENDTRACK) {
        updatePosition();
        return;
    }
    const int maximum = int(SendMessageA(seekBar, TBM_GETRANGEMAX, 0, 0));
    if (position < 0) position = 0;
    // Letting go at the far end counts as the end of the track, not as a seek.
    if (position >= maximum) {
        trackEnded();
        return;
    }
    // On a track too long for the bar a step is several seconds: at 2 seconds a step, position 50
    // seeks to 100.
    seekTo(double(position) * panel.secondsPerStep, notifyWindow);
}

void Player::seekTo(double seconds, HWND notifyWindow) {
    if (channelType == 0 || seconds < 0) return;
    if (usesLibrary(engine)) {
        const QWORD bytes = BASS_ChannelSeconds2Bytes(channel, float(seconds));
        // All bits set is the library's sign of a failed conversion; the track then goes back to
        // its start.
        BASS_ChannelSetPosition(channel, bytes == kAllBits<QWORD> ? 0 : bytes);
    } else if (channelType == kTypeMidi) {
        sequencer->seek(mciDevice, uint32_t(seconds * 1000), notifyWindow ? notifyWindow : this->notifyWindow);
    }
    // Before the update, because the bar steps at most once a tick and has to stand at the new
    // place first.
    panel.movedTo(seconds);
    updatePosition();
}

int32_t Player::positionMs() {
    // A sequencer track gives the value of the last updatePosition, not a fresh measurement; after
    // a stop it is 0.
    if (!usesLibrary(engine)) return lastPositionMs;
    return int32_t(double(BASS_ChannelBytes2Seconds(channel, BASS_ChannelGetPosition(channel))) * 1000);
}

void Player::updatePosition() {
    double s;
    if (usesLibrary(engine)) {
        s = BASS_ChannelBytes2Seconds(channel, BASS_ChannelGetPosition(channel));
        lastPositionMs = int32_t(s * 1000);
        panel.showOutputLost(outputLost(), displayName);
    } else {
        lastPositionMs = int32_t(sequencer->positionMs(mciDevice));
        s = lastPositionMs * 0.001;
    }
    panel.updatePosition(s);
    // Last, since it may call the owner, and for library tracks only, because the sequencer has no
    // channel a song could be queued behind.
    if (usesLibrary(engine)) offerQueue(s);
}
