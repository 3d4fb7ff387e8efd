// The data side of the now-playing panel: the play state and the now-playing block, the
// main window's status and time texts, the seek bar, and timer 1, which keeps the
// position display current while a track plays.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>

#include "app/main_window.h"
#include "engine/include/bass.h"
#include "formats/cp932.h"
#include "lists/list_panel.h"
#include "player/mci_sequencer.h"
#include "player/player.h"
#include "player/rates_text.h"
#include "settings/settings.h"

namespace {

// panelTimerProc compares the id it receives with this one, so SetTimer, KillTimer and the
// callback must all use it.
constexpr UINT_PTR kPositionTimer = 1;
constexpr UINT kTickMs = 250;
constexpr char kPlaceholder[] = "－－－－－";

// The array reference supplies the size, so a char pointer does not compile here and the limit
// handed on is the real one.
template <size_t N>
void copyCut(char (&out)[N], const char* text) {
    formats::cp932CopyCut(out, N, text, std::strlen(text));
}

// The status texts hold at most 63 bytes of the playing text.
void setPlayingStatus(const char* displayName) {
    // The whole text is built in a larger buffer first. snprintf cuts by bytes and could leave
    // half a double-byte character at the end, so shortening to the status text's size is left to
    // cp932CopyCut.
    char text[320];
    std::snprintf(text, sizeof text, "♪%s を再生中...", displayName ? displayName : "");
    formats::cp932CopyCut(mainWindow->statusText, 64, text, std::strlen(text));
}

// Keeps a position within 0 and the bar's current maximum: with a maximum of 180, 200 becomes 180
// and -1 becomes 0.
int clampToBar(HWND bar, int position) {
    const int maximum = int(SendMessageA(bar, TBM_GETRANGEMAX, 0, 0));
    return position < 0 ? 0 : position > maximum ? maximum : position;
}

}  // namespace

// Flips WS_DISABLED in the style directly instead of calling EnableWindow. Windows caches part of
// the style data, so the SetWindowPos call with SWP_FRAMECHANGED follows to make the change take
// effect; its other flags leave size, position, order and activation alone.
void Player::setSeekBarEnabled(bool enabled) {
    HWND bar = mainWindow->seekBar;
    const LONG_PTR style = GetWindowLongPtrA(bar, GWL_STYLE);
    SetWindowLongPtrA(bar, GWL_STYLE, enabled ? style & ~LONG_PTR(WS_DISABLED) : style | WS_DISABLED);
    SetWindowPos(bar, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Brings the now-playing block, the bar, the timer and the texts to the state the event names,
// then repaints the main window. Started needs a display name, a block and tags that are not null;
// Resumed accepts a null name and shows an empty one.
void Player::updatePanel(PanelEvent event, const char* displayName, const FileInfoBlock* block, const TagRecord* tags) {
    NowPlaying& n = nowPlaying;
    // Both play modes are refreshed on every event, whatever the track does.
    n.explorerMode = settings->MP;
    n.playlistMode = settings->PP;
    HWND bar = mainWindow->seekBar;

    switch (event) {
    case PanelEvent::Stopped: {
        mciDevice = 0;
        channelType = 0;
        n.state = 0;
        positionShown = 0;
        lastPositionMs = 0;
        copyCut(mainWindow->timeText, "--:--/--:--");
        // Without a track the bar gets a neutral range; Started replaces it with the track's
        // seconds.
        SendMessageA(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 255));
        SendMessageA(bar, TBM_SETPOS, TRUE, 0);
        SendMessageA(bar, TBM_CLEARTICS, TRUE, 0);
        setSeekBarEnabled(false);
        KillTimer(panelWindow, kPositionTimer);
        copyCut(mainWindow->statusText, "♪停止中...");
        // The assignment below clears the whole block, so the two play modes are carried across it
        // by hand.
        const int8_t explorerMode = n.explorerMode, playlistMode = n.playlistMode;
        n = NowPlaying();
        n.explorerMode = explorerMode;
        n.playlistMode = playlistMode;
        // The placeholders go in after the reset, which would wipe them. Started overwrites only
        // the texts it has values for, so these stay visible for the rest.
        copyCut(n.titleText, kPlaceholder);
        copyCut(n.artistText, kPlaceholder);
        copyCut(n.typeText, kPlaceholder);
        copyCut(n.ratesText, "－－/－－");
        copyCut(n.lengthText, "--:--");
        break;
    }
    case PanelEvent::Paused:
        // resume() acts only in state 2, and pause() only in state 1.
        n.state = 2;
        KillTimer(panelWindow, kPositionTimer);
        copyCut(mainWindow->statusText, "♪一時停止中...");
        break;
    case PanelEvent::Resumed:
        n.state = 1;
        // Setting a timer that already exists for this window and id replaces it, so a second one
        // never runs beside it.
        SetTimer(panelWindow, kPositionTimer, kTickMs, panelTimerProc);
        setPlayingStatus(displayName);
        break;
    case PanelEvent::Started: {
        n.state = 1;
        char baseName[64];
        const size_t nameLength = std::strlen(displayName);
        // Only the last dot counts: "song.v2.mp3" gives "song.v2", and a name without a dot is
        // taken whole.
        const ptrdiff_t dot = formats::cp932FindLast(displayName, nameLength, '.');
        formats::cp932CopyCut(baseName, sizeof baseName, displayName, dot < 0 ? nameLength : size_t(dot));

        const int seconds = int(block->length);
        // One bar step is one second, which updatePosition() relies on when it prints the bar's
        // position as time. The redraw is left to the TBM_SETPOS that follows.
        SendMessageA(bar, TBM_SETRANGE, FALSE, MAKELPARAM(0, seconds));
        SendMessageA(bar, TBM_SETPOS, TRUE, 0);
        SendMessageA(bar, TBM_CLEARTICS, TRUE, 0);
        setSeekBarEnabled(true);
        SetTimer(panelWindow, kPositionTimer, kTickMs, panelTimerProc);

        copyCut(n.titleText, isBlankText(tags->title) ? baseName : tags->title);
        // A blank artist leaves the placeholder standing, as do an unknown type and rates that
        // cannot be read.
        if (!isBlankText(tags->artist)) copyCut(n.artistText, tags->artist);
        if (const char* type = ::typeNameFor(formats, channelType)) copyCut(n.typeText, type);
        formatRatesText(block->formatText, sizeof block->formatText, n.ratesText);
        n.lengthSeconds = seconds;
        // 245 seconds give "04:05"; from 100 minutes on the minutes simply take more digits.
        std::snprintf(n.lengthText, sizeof n.lengthText, "%02d:%02d", seconds / 60, seconds % 60);
        setPlayingStatus(displayName);
        std::snprintf(mainWindow->timeText, sizeof mainWindow->timeText, "00:00/%02d:%02d", seconds / 60,
                      seconds % 60);
        break;
    }
    }
    InvalidateRect(mainWindow->mainWnd, nullptr, TRUE);
}

void Player::updatePosition() {
    double s;
    int32_t ms;
    if (engine == kEngineStream || engine == kEngineMusic) {
        s = BASS_ChannelBytes2Seconds(channel, BASS_ChannelGetPosition(channel));
        ms = int32_t(s * 1000);
    } else {
        ms = int32_t(sequencerPositionMs(mciDevice));
        s = ms * 0.001;
    }
    // Recorded before the check below, so the measured value is current even when the display is
    // left as it was.
    lastPositionMs = ms;
    if (int(s) > nowPlaying.lengthSeconds) return;

    HWND bar = mainWindow->seekBar;
    int b = clampToBar(bar, int(SendMessageA(bar, TBM_GETPOS, 0, 0)));
    // positionShown holds the last whole second taken over. With 10 there, 10.9 s changes nothing,
    // while 11.02 s moves the bar one step and stores 11. If the measured time jumps to 40, the
    // bar still moves one step, but 40 is stored and later ticks count from there.
    if (s - positionShown > 1.0) {
        // One step per tick at most: the time shown is the bar's, not the measured one.
        SendMessageA(bar, TBM_SETPOS, TRUE, b + 1);
        SendMessageA(bar, TBM_CLEARSEL, FALSE, 0);
        // Read back because the bar itself stops at its maximum, where a step has no effect.
        b = clampToBar(bar, int(SendMessageA(bar, TBM_GETPOS, 0, 0)));
        SendMessageA(bar, TBM_SETSELEND, FALSE, b);
        InvalidateRect(mainWindow->mainWnd, &seekBarRect, TRUE);
        positionShown = int32_t(s);
    } else if (s < positionShown) {
        // After a jump backwards the base follows the measured time; otherwise the bar would stand
        // still until the old second was passed again.
        positionShown = int32_t(s);
    }
    const int elapsed = b > 0 ? b : 0;
    const int total = nowPlaying.lengthSeconds;
    std::snprintf(mainWindow->timeText, sizeof mainWindow->timeText, "%02d:%02d/%02d:%02d", elapsed / 60,
                  elapsed % 60, total / 60, total % 60);
    InvalidateRect(mainWindow->mainWnd, &timeTextRect, TRUE);
}

void advanceAtEndOfTrack() {
    if (listPanel) listPanel->advanceAtEnd();
}

// The end sync posts this message to the panel window, so moving on to the next track happens in
// the window's thread and not in the library's callback.
LRESULT CALLBACK panelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kEndOfTrackMessage) {
        advanceAtEndOfTrack();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void CALLBACK panelTimerProc(HWND, UINT, UINT_PTR id, DWORD) {
    // While the thumb is dragged the timer leaves the bar alone, so it does not pull the thumb
    // from under the user.
    if (id == kPositionTimer && !seeking && player) player->updatePosition();
}
