// The playback object: the audio library's use, the now-playing panel window, the
// system mixer's speaker volume (the volume of MIDI through the MCI sequencer), the
// run-time type list, the tag library and the now-playing information. A track plays on
// one of three engines: a library stream (files and CD tracks), a library music
// (tracker modules) or the MCI sequencer (MIDI when no plug-in plays it).
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>

#include "components/sinku/file_info_block.h"
#include "engine/include/bass.h"
#include "player/format_table.h"
#include "player/loudness.h"
#include "player/now_playing.h"
#include "player/now_playing_panel.h"
#include "player/tag_library.h"
#include "player/tag_record.h"
#include "player/track_range.h"

class Player;
class Screen;

// What the panel just showed, for the views beyond it (the strip, the song feed and the
// play control): one of its four events, or a measured position.
struct PanelShown {
    const Player& player;
    bool hasEvent;
    PanelEvent event;
    // The command id of the play control to show; 0 leaves it as it is.
    int playControl;
    // The strip's new text; null leaves it as it is.
    const char* stripText;
};

// The shell keeps those views; viewer is its own.
struct PlayerViews {
    void* viewer;
    void (*shown)(void* viewer, const PanelShown& shown);
};

// How the Player tells its owner what happened to the loaded track.
struct PlayerEvents {
    void* owner;
    // stop() freed the track: the owner unties it from its lists.
    void (*stopped)(void* owner);
    // The track reached its end (or the seek bar was let go at its end); it is still
    // loaded, for the owner to release and go on.
    void (*ended)(void* owner);
    // The track is in its last seconds: the owner may name the song that follows
    // (queueNext) or take back one named before (cancelQueued). Asked on every position
    // update from then on, so that a change of the owner's order is followed.
    void (*nearEnd)(void* owner);
    // Whether the list of that view plays in random order (loudness mode auto takes the
    // track's gain then); null: never.
    bool (*shuffled)(void* owner, HWND view);
    // Every panel event and position, passed on to the views.
    PlayerViews views;
};

// What the Player is told at start-up instead of looking for it.
struct PlayerPlace {
    HWND mainWnd;              // the panel's parent
    HWND seekBar;              // follows the loaded track
    Screen* screen;            // the band texts and the back buffer the panel draws over
    const char* programDir;    // "bass_plugin" and the tag library are found here
    int volume;                // the volume bar's position
    const char* outputDevice;  // by its name; empty for the system's default
};

// The song opened ahead to follow the loaded track without a gap.
struct QueuedSong {
    uint32_t channel;  // 0: none, or the song at path cannot follow
    uint32_t endSync;
    uint8_t engine;
    uint32_t channelType;
    double length;
    LoudnessGain loudness;
    char path[512];
    uint64_t rangeStart;  // where its track starts in the image; kWholeFile for none
};

constexpr uint64_t kWholeFile = UINT64_MAX;
inline uint64_t rangeStartOf(const TrackRange* range) { return range ? range->startFrame : kWholeFile; }

class Player {
public:
    // engine values.
    static constexpr uint8_t kEngineNone = 0, kEngineStream = 1, kEngineMusic = 2;

    Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // 0, or 12 when the panel window, the audio library or the tag library cannot be
    // set up. A Player whose start-up failed is shut down like a started one.
    int startUp(HINSTANCE instance, const PlayerPlace& place);
    // The built-in types, then the plug-ins of "bass_plugin" in the program's folder.
    void loadPlugins();
    void shutDown();

    // 0 when the track plays, 13 otherwise (the player is then stopped). The display
    // name is what the status texts show; the notify window receives the MCI
    // sequencer's end of a MIDI track.
    // A range plays only that track of its image, as a song of its own; the library
    // must cut streams (playsRanges).
    int play(const char* displayName, FileInfoBlock* block, HWND notifyWindow, const TrackRange* range = nullptr);
    // Whether the audio library cuts streams to a range: an older one does not, and
    // images are then offered whole.
    bool playsRanges() const { return setRange != nullptr; }
    // Stops and frees the track and tells the owner (events.stopped).
    void stop();
    void pause();
    // A null name or window: those the track was started with.
    void resume(const char* displayName, HWND notifyWindow);
    // Frees a track that has ended; the list owner's playing state stays.
    void releaseFinished();
    // A volume bar position, clamped to 0-255; kept for the tracks to come.
    void setVolume(int position);
    // Follows the seek bar: code is the scroll code of the bar's message.
    void seek(HWND repaintWindow, HWND notifyWindow, HWND seekBar, int code);
    // Moves the loaded track to seconds from its start; a null window: the track's own.
    void seekTo(double seconds, HWND notifyWindow = nullptr);
    int32_t positionMs();
    // Measures the position and shows it on the panel.
    void updatePosition();

    // The end-of-track message the audio library posted to the panel (wParam is the
    // sync's handle), and the sequencer's notification to a list view. Each counts
    // only for the track loaded now: one that arrives late, after another track was
    // started, is dropped.
    void onEndSyncMessage(WPARAM sync);

    // Gapless playback. The song of block (a library file) is opened and queued to start
    // on the sample after the loaded track's last; play() with the same path then takes
    // it over. False when it cannot follow that way (another rate or channel count, a CD
    // track, MIDI through the sequencer, an audio library without the call): the track
    // change is then made as always. A song already named stays queued. With a range,
    // the song is that track of its image: the next track of the same image follows
    // without a gap too.
    bool queueNext(const FileInfoBlock& block, const TrackRange* range = nullptr);
    // Whether the song of path (and range) was named last (queued or found unable to follow).
    bool isQueued(const char* path, const TrackRange* range = nullptr) const;
    void cancelQueued();
    // New loudness settings (or a new play mode, which auto follows): the loaded track and
    // the queued song take their gains afresh, and the hint tells the loaded track's.
    void applyLoudnessSettings();
    void onSequencerNotify(WPARAM code, LPARAM device);
    bool isPaused() const { return nowPlaying.state == 2; }

    bool findTypeByExtension(const char* path, uint32_t* channelType);
    // Seconds measured through the library: tracker modules, and MIDI while a plug-in
    // plays it. False for anything else; the caller then asks the file information.
    bool lengthForType(const char* path, uint32_t channelType, double* seconds);
    // The type by extension and, when the library can measure it, the length (seconds
    // left alone otherwise). False when the type is not known. The extension is that of
    // typeName when given: the long name of a file the path names by its short name,
    // whose extension may be cut to three letters.
    bool findTypeAndLength(const char* path, uint32_t* channelType, double* seconds, const char* typeName = nullptr);
    // The CD drive whose letter is the path's first character (upper case only), and
    // its track count. The drive index is stored also when the drive has no disc.
    bool openCdDrive(const char* path, int32_t* drive, int32_t* tracks);
    // Whole seconds of a CD track.
    bool cdTrackLength(int32_t drive, int32_t track, uint32_t* seconds);

    PlayerEvents events;
    NowPlayingPanel panel;
    HANDLE cdLock;
    HMIXER mixer;
    uint32_t mixerControlId;
    uint32_t mixerChannels;
    uint32_t* mixerValues;
    FormatList formats;
    uint32_t channel;
    uint32_t endSync;
    uint8_t engine;
    TagLibrary tagLibrary;
    NowPlaying nowPlaying;
    uint32_t channelType;
    uint32_t mciDevice;
    // What resume uses when its caller no longer knows the track (its row left the list).
    char displayName[260];
    HWND notifyWindow;
    QueuedSong queued;
    BASS_CHANNELPLAYAFTER_PROC* playAfter;  // null: the audio library cannot queue
    BASS_CHANNELSETRANGE_PROC* setRange;    // null: the audio library cannot cut streams
    BASS_CHANNELSETGAIN_PROC* setGain;      // null: the audio library cannot scale a channel
    // The loaded track's loudness gain; 1.0 when none was applied.
    LoudnessGain loudness;
    // The loaded library track's file, for new loudness settings; empty for none.
    char trackPath[512];
    bool trackIsImageRange;
    char programDir[260];
    int32_t volume;

private:
    void findMixerVolume();
    void setMixerVolume(int position);
    int openCdTrack(FileInfoBlock& block);
    int openMidiSequencer(FileInfoBlock& block, HWND notifyWindow);
    int openLibraryChannel(FileInfoBlock& block, const TrackRange* range);
    // Cuts a created stream to the range; false when it cannot be.
    bool cutToRange(uint32_t handle, const BASS_CHANNELINFO& info, const TrackRange& range);
    // Starts a created channel: the length into the block, the end sync, the play.
    bool startChannel(uint32_t handle, FileInfoBlock& block);
    static double lengthOf(uint32_t handle);
    static uint32_t setEndSync(uint32_t handle);
    void findLaterCalls();
    // Scales a channel of the song at path by its loudness gain, the way the settings ask
    // (1.0 when they ask for none). An image's track takes the image's values as its
    // album's: what the image calls its track is the whole image.
    LoudnessGain applyLoudness(uint32_t handle, const char* path, bool imageTrack);
    // In the last seconds of a playing track: asks the owner for the next song.
    void offerQueue(double position);
    // The queued song becomes the loaded track when block and range name it; otherwise it goes.
    bool takeQueued(FileInfoBlock& block, const TrackRange* range);
    // The shared first step of stop and releaseFinished; the stopped state follows.
    void freeTrack(bool stopFirst);
    void showStopped();
    void trackEnded();
};

extern Player* player;

// Module values, reset when a Player is constructed.
extern int32_t lastPositionMs;  // the last position measured
extern bool midiViaPlugin;      // a plug-in plays MIDI where the MCI sequencer cannot, and measures it
extern bool seeking;            // the seek bar's thumb is being dragged

