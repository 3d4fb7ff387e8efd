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
#include "player/format_table.h"
#include "player/tag_library.h"
#include "player/tag_record.h"

// The now-playing block, cleared as a whole (but the mode copies) when playback stops.
struct NowPlaying {
    int32_t lengthSeconds;
    int32_t state;  // 0 stopped, 1 playing, 2 paused
    int8_t explorerMode;
    int8_t playlistMode;
    char titleText[64];
    char artistText[64];
    char typeText[64];
    char ratesText[64];
    char lengthText[64];
    TagRecord tags;
};

enum class PanelEvent { Stopped, Paused, Resumed, Started };

class Player {
public:
    // engine values.
    static constexpr uint8_t kEngineNone = 0, kEngineStream = 1, kEngineMusic = 2;

    Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // 0, or 12 when the panel window, the audio library or the tag library cannot be
    // set up. A Player whose start-up failed is shut down like a started one.
    int startUp(HWND mainWnd, HINSTANCE instance);
    // The built-in types, then the plug-ins of "bass_plugin" in the program's folder.
    void loadPlugins();
    void shutDown();

    // 0 when the track plays, 13 otherwise (the player is then stopped). The display
    // name is what the status texts show; the notify window receives the MCI
    // sequencer's end of a MIDI track.
    int play(const char* displayName, FileInfoBlock* block, HWND notifyWindow);
    // Stops and frees the track and clears the list owner's playing state.
    void stop();
    void pause();
    void resume(const char* displayName, HWND notifyWindow);
    // Frees a track that has ended; the list owner's playing state stays.
    void releaseFinished();
    // A volume bar position, clamped to 0-255.
    void setVolume(int position);
    // Follows the seek bar: code is the scroll code of the bar's message.
    void seek(HWND repaintWindow, HWND notifyWindow, HWND seekBar, int code);
    int32_t positionMs();

    void updatePanel(PanelEvent event, const char* displayName = nullptr, const FileInfoBlock* block = nullptr,
                     const TagRecord* tags = nullptr);
    void updatePosition();

    bool findTypeByExtension(const char* path, uint32_t* channelType);
    // Seconds measured through the library: tracker modules, and MIDI while a plug-in
    // plays it. False for anything else; the caller then asks the file information.
    bool lengthForType(const char* path, uint32_t channelType, double* seconds);
    // The type by extension and, when the library can measure it, the length (seconds
    // left alone otherwise). False when the type is not known.
    bool findTypeAndLength(const char* path, uint32_t* channelType, double* seconds);
    // The CD drive whose letter is the path's first character (upper case only), and
    // its track count. The drive index is stored also when the drive has no disc.
    bool openCdDrive(const char* path, int32_t* drive, int32_t* tracks);
    // Whole seconds of a CD track.
    bool cdTrackLength(int32_t drive, int32_t track, uint32_t* seconds);

    HWND panelWindow;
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
    HFONT panelFont;
    uint32_t mciDevice;
    RECT timeTextRect;
    RECT seekBarRect;

private:
    void findMixerVolume();
    void setMixerVolume(int position);
    int openCdTrack(FileInfoBlock& block);
    int openMidiSequencer(FileInfoBlock& block, HWND notifyWindow);
    int openLibraryChannel(FileInfoBlock& block);
    // Starts a created channel: the length into the block, the end sync, the play.
    bool startChannel(uint32_t handle, FileInfoBlock& block);
    // The shared first step of stop and releaseFinished.
    void freeTrack(bool stopFirst);
    void setSeekBarEnabled(bool enabled);
};

extern Player* player;

// Module values, reset when a Player is constructed.
extern int32_t positionShown;   // whole seconds at which the seek bar was last stepped
extern int32_t lastPositionMs;  // the last position measured
extern bool midiViaPlugin;      // a plug-in plays MIDI, not the MCI sequencer
extern bool seeking;            // the seek bar's thumb is being dragged

// Posted by the audio library to the panel window at the end of a track.
constexpr UINT kEndOfTrackMessage = WM_USER + 30;

// The list owner's advance at the end of a track (also a seek to the bar's end).
void advanceAtEndOfTrack();

// The panel window's procedure, and the panel's timer procedure.
LRESULT CALLBACK panelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void CALLBACK panelTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
