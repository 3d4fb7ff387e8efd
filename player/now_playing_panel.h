// The now-playing panel: the child window in the right quarter of the main window that
// shows the loaded track's texts, both play modes and the walking figure, and the
// main window's status text, time text and seek bar, which follow the track. It shows;
// the Player decides. What lies beyond (the strip, the feed, the play control) hears
// of each event through the Player's views.
#pragma once

#include <windows.h>

#include <cstdint>

#include "components/sinku/file_info_block.h"
#include "player/now_playing.h"

class Player;
class Screen;

// Posted by the audio library to the panel window at the end of a track; wParam is the
// end sync's handle.
constexpr UINT kEndOfTrackMessage = WM_USER + 30;

class NowPlayingPanel {
public:
    // The window with its font and the figure; timer 2 (the figure's steps) runs until
    // release. 12 when the window cannot be made. The band texts go to screen.
    int create(HWND mainWnd, HINSTANCE instance, Player* owner, Screen& screen, HWND seekBar);
    void release();

    // The four events: the display name is used by started and resumed, the block and
    // the type name (null when the type has none) by started.
    void updatePanel(PanelEvent event, const char* displayName = nullptr, const FileInfoBlock* block = nullptr,
                     const char* typeName = nullptr);
    // The measured position in seconds: the seek bar steps at most once a tick, and the
    // time text shows the bar's time.
    void updatePosition(double seconds);
    // The track was moved to seconds: the bar stands there, and the updates step it on
    // from there.
    void movedTo(double seconds);
    // Whether the sound device is lost (the library keeps time on a silent one): the
    // status band says so while a track plays.
    void showOutputLost(bool lost, const char* displayName);
    // New play modes of the lists, shown at once.
    void showPlayModes(int8_t explorerMode, int8_t playlistMode);
    // A song that plays at a loudness gain says so for a few seconds in the hint, the
    // status text still at its start; the hint goes then, or when the song stops.
    void showLoudnessHint();
    void endLoudnessHint();
    void paint(HWND window);

    HWND window = nullptr;
    HFONT font = nullptr;
    RECT timeTextRect = {};
    RECT seekBarRect = {};
    // Whole seconds at which the seek bar was last stepped.
    int32_t positionShown = 0;
    // What one step of the seek bar stands for: 1 unless the track is longer than the
    // bar's range.
    int32_t secondsPerStep = 1;

private:
    void setSeekBarEnabled(bool enabled);
    void startPositionTimer();
    void stopPositionTimer();
    void tellViews(bool hasEvent, PanelEvent event, int playControl, const char* stripText);

    Player* owner_ = nullptr;
    bool outputLost_ = false;
    Screen* screen_ = nullptr;
    HWND seekBar_ = nullptr;
    uint32_t loudnessHint_ = 0;  // the number of the hint shown for the loaded song; 0: none
};
